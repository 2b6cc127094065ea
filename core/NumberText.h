#pragma once

#include <QString>
#include <QVariant>

// Numbers as the boxes of the list windows read and write them.

// The number a text starts with (blanks before it skipped, a sign and one decimal point allowed); 0 for an
// empty or non-numeric text.
double LeadingNumber(const QString& text);
// A computed number written back into a box: plain decimal text of at most 15 significant digits, never an
// exponent form ("0.00005", not "5e-05"), "0" for zero.
QString PlainNumberText(double value);
// Whether a value is held as a number of any width (text that reads as a number is not).
bool IsNumber(const QVariant& value);
// A column's value as a box shows it: empty without a value, numbers in their plain text, texts as stored.
QString ColumnText(const QVariant& value);
