#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// The form helpers of the main module that windows of every subsystem call.

// Gives every control of the window the interface font of FormFont.h; the window's own font stays.
void SetFormFont(QWidget& window);

// The interface font of FormFont.h as a control gets it; its own font where FormFont.h leaves something unset.
QFont FormFontFor(const QWidget& control);

// A sunken label that shows a stored value, numbers at its right as in every Persian form.
QLabel* StoredValueLabel(QWidget* parent, int minimumWidth);

// A window of fixed size keeps its design size unless what it holds needs more at the font it now has.
void FitFixedSize(QWidget& window, QSize design);

// Enter and Down move the focus to the next input, Up to the previous one; the key itself still reaches the
// input, and the move happens after it, as a Tab keystroke would. Key codes are Qt::Key values.
void FocusNextOnKey(int KeyCode, Qt::KeyboardModifiers Shift = Qt::NoModifier);

// Typing filters over a character code: a dropped key gets code 0. Persian and Arabic-Indic digits count as
// digits and come back as ASCII digits, Farsi yeh as Arabic yeh.
void DigitsOnlyKeyPress(int& KeyAscii);
// The wage and rate boxes: nothing but 0-9 passes, not even Backspace.
void DigitsStrictKeyPress(int& KeyAscii);

// Typed and pasted text is folded into the Windows-1256 repertoire the stored data uses.
void FoldTypedChar(int& KeyAscii);
QString FoldTypedText(const QString& text);
