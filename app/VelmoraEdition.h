#pragma once

#include "core/Edition.h"

// The program's edition as its main() runs it: the profile with the windows of every folder plugged in.
Edition VelmoraEdition();
