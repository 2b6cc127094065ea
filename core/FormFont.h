#pragma once

#include <QString>

// The interface font every window takes in its load; start-up sets these from the "Font" settings.
extern QString FormFontName; // 20 characters: the name followed by spaces
extern quint8 FormFontSize;
extern bool FormFontBold;
