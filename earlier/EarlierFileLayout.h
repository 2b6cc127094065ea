#pragma once

#include "platform/DbfTable.h"

#include <QString>
#include <vector>

// The earlier edition's two list file tables. They carry the list files' fields under the same names and widths,
// in the order the reader takes them by position, with the earlier edition's own after them; the three dates are
// ten characters wide, as it writes them whole. Its templates stand apart from this edition's, in a folder of
// their own inside the data folder, because both programs share that folder.
namespace EarlierFileLayout {

inline constexpr auto Folder = u"earlier";

const std::vector<DbfFieldDef>& DskKarFields(); // 23 fields
const std::vector<DbfFieldDef>& DskWorFields(); // 26 fields

// The templates' paths under a data folder.
QString DskKarTemplate(const QString& dataFolder);
QString DskWorTemplate(const QString& dataFolder);

} // namespace EarlierFileLayout
