#pragma once

// Whether the system's language for non-Unicode programs is Persian; where it is not, the main window opens the
// instruction window.
bool NonUnicodeLanguageIsPersian();
