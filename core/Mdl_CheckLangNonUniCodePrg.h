#pragma once

class frmMain;

// Opens the instruction window inside the main window when the system's language for non-Unicode
// programs is not Persian.
void CheckNonUnicodeLanguage(frmMain& main);
