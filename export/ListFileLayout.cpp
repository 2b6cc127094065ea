/*
 * Holds the column layout of the two list files' dBASE tables as name, type letter, width and
 * decimals. Each table is built on the first call and the same constant vector is handed out from
 * then on, so a returned reference stays valid. A field's place in its vector is also its index in
 * the record.
 */
#include "export/ListFileLayout.h"

namespace ListFileLayout {
namespace {

DbfFieldDef c(const char* name, int length)
{
    return {name, 'C', length, 0};
}

// Numeric without decimals: n("DSK_RATE", 5) gives {"DSK_RATE", 'N', 5, 0}.
DbfFieldDef n(const char* name, int length)
{
    return {name, 'N', length, 0};
}

} // namespace

// DskKarSetOrder names these 25 fields by index, 0 to 24, so a field added or moved here must be
// changed there too.
const std::vector<DbfFieldDef>& DskKarFields()
{
    // clang-format off
    static const std::vector<DbfFieldDef> fields = {
        c("DSK_ID", 10),     c("DSK_NAME", 100),  c("DSK_FARM", 100),  c("DSK_ADRS", 100), n("DSK_KIND", 1),
        n("DSK_YY", 2),      n("DSK_MM", 2),      c("DSK_LISTNO", 12), c("DSK_DISC", 100), n("DSK_NUM", 5),
        n("DSK_TDD", 6),     n("DSK_TROOZ", 12),  n("DSK_TMAH", 12),   n("DSK_TMAZ", 12),  n("DSK_TMASH", 12),
        n("DSK_TTOTL", 12),  n("DSK_TBIME", 12),  n("DSK_TKOSO", 12),  n("DSK_BIC", 12),   n("DSK_RATE", 5),
        n("DSK_PRATE", 2),   n("DSK_BIMH", 12),   c("MON_PYM", 3),     n("DSK_INC", 12),   n("DSK_SPOUSE", 12),
    };
    // clang-format on
    return fields;
}

const std::vector<DbfFieldDef>& DskWorFields()
{
    // clang-format off
    static const std::vector<DbfFieldDef> fields = {
        c("DSW_ID", 10),    n("DSW_YY", 2),     n("DSW_MM", 2),      c("DSW_LISTNO", 12), c("DSW_ID1", 10),
        c("DSW_FNAME", 100), c("DSW_LNAME", 100), c("DSW_DNAME", 100), c("DSW_IDNO", 15),  c("DSW_IDPLC", 100),
        c("DSW_IDATE", 8),  c("DSW_BDATE", 8),  c("DSW_SEX", 3),     c("DSW_NAT", 10),    c("DSW_OCP", 100),
        c("DSW_SDATE", 8),  c("DSW_EDATE", 8),  n("DSW_DD", 2),      n("DSW_ROOZ", 12),   n("DSW_MAH", 12),
        n("DSW_MAZ", 12),   n("DSW_MASH", 12),  n("DSW_TOTL", 12),   n("DSW_BIME", 12),   n("DSW_PRATE", 2),
        c("DSW_JOB", 6),    c("PER_NATCOD", 10), n("DSW_INC", 12),   n("DSW_SPOUSE", 12),
    };
    // clang-format on
    return fields;
}

} // namespace ListFileLayout
