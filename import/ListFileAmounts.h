#pragma once

#include "import/ImportReport.h"

#include <QString>
#include <QVariant>
#include <optional>

struct ListFileField;

// What a list file can carry of an amount that a transfer reads for a list: the export refuses a list whose amount
// is negative, no whole number a double holds exactly (2^53 or more) or wider than its field of DSKKAR00 or
// DSKWOR00, so such a value is refused where it comes in, not months later when the list is handed over.
// column is the Kar_Mon or Kar_Work column the value is for, in any letter case; a column no list file takes has no
// limit here. The reason to count the refused row under, or nothing when the value is carried.
std::optional<SkipReason> ListFileRefusal(const QString& column, const QVariant& number);
// The same, for a transfer that asks of many values of one column: the field is found once, nothing when no list
// file takes the column.
const ListFileField* ListFileFieldOf(const QString& column);
std::optional<SkipReason> ListFileRefusal(const ListFileField* field, const QVariant& number);
