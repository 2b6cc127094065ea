#pragma once

#include "core/Edition.h"

// The earlier edition as its program runs it: its profile with its own windows, report and list file writer
// plugged in.
Edition EarlierEdition();
