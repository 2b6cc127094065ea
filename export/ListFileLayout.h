#pragma once

#include "platform/DbfTable.h"

#include <QString>
#include <array>
#include <vector>

// The two list files' dBASE tables, field by field in their physical order: the templates are written from these.
namespace ListFileLayout {

inline constexpr auto DskKarTemplate = u"DSKKAR00.DBF";
inline constexpr auto DskWorTemplate = u"DSKWOR00.DBF";

const std::vector<DbfFieldDef>& DskKarFields();
const std::vector<DbfFieldDef>& DskWorFields();

// The header record is filled in this order, the contract row last; a row record in field order.
inline constexpr std::array<int, 25> DskKarSetOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 22};

} // namespace ListFileLayout
