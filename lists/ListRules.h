#pragma once

// What the two editions do differently in the list windows: Current is Velmora's, Earlier is Dursen's (no
// recomputation, no checks, unrounded shares). A window passes the rules of the edition it runs in.
enum class ListRules { Current, Earlier };
