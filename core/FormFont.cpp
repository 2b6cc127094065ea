/*
 * Holds the shared interface font; unset, controls keep family and size but lose bold.
 */
#include "core/FormFont.h"

QString FormFontName;
quint8 FormFontSize = 0;
bool FormFontBold = false;
