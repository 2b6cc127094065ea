#pragma once

#include <QString>

class QLineEdit;

// Zero-filling of codes, a decimal typing filter and whole numbers in Persian words. Keeps no state.
class clsNumber
{
public:
    // Drops the key (code 0, with a beep) unless it is Backspace, a digit, or the first "." or "-" of the text.
    void ChkValueDouble(const QLineEdit& objCheck, int& KeyAscii, int intDecLen = 0) const;
    // A code shorter than the width gets zeros in front; an empty, blank or long enough code comes back as given.
    QString GetCod(const QString& strCodText, int intTextLen) const;
    // The rounded value in words; negative values keep their sign, 0 is the word for zero.
    QString NLToF(double dblBum) const;
};

extern const clsNumber GlobalNumber;
