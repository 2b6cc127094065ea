#pragma once

#include <QString>

// What makes the toolkit read as a Persian program: its own texts (standard buttons, the file chooser) in
// Persian, everything laid out right to left, and a font with Persian glyphs where a named one is missing.

// Call once the application object exists. False when the toolkit's Persian texts could not be loaded; the
// layout is right to left in either case.
bool UsePersianInterface();

// The fonts the windows name (Tahoma, MS Sans Serif) are not on this platform. One with Persian glyphs takes
// their place, chosen for widths close to the ones the windows were laid out for.
void SubstituteMissingFont(const QString& family);
