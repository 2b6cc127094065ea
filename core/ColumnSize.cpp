/*
 * Answers width questions from two fixed tables: a hash of code columns keyed by table and column,
 * and an ordered list of support columns searched by name. Both lookups ignore case and give 0 for
 * an unknown name.
 */
#include "core/ColumnSize.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
QString key(const QString& table, const QString& column)
{
    // Stored and requested names pass through here alike, so " Tab_Job " with "JOB_CODE" finds
    // "tab_job.job_code".
    return table.trimmed().toLower() + u'.' + column.trimmed().toLower();
}

const QHash<QString, int>& sizes()
{
    // Built once, on the first call.
    static const QHash<QString, int> table = {
        {key(u"Tab_Job"_s, u"Job_Code"_s), 6}, {key(u"City"_s, u"Code"_s), 4},
        {key(u"Country"_s, u"Code"_s), 4},     {key(u"Field"_s, u"Code"_s), 4},
        {key(u"Education"_s, u"Code"_s), 2},   {key(u"Kar_Spec"_s, u"Kar_Code"_s), 10},
        {key(u"Kar_Spec"_s, u"Kar_pym"_s), 3}, {key(u"Bim_Spec"_s, u"Per_Bim"_s), 10},
    };
    return table;
}

// SupportColumns hands these out in this order, so moving an entry changes what its callers see;
// Bim_pers stays last.
const ColumnWidth Support[] = {
    {u"risuID", 10},       {u"risuLname", 40},   {u"risuFname", 40},    {u"risuDname", 40},   {u"SexCode", 1},
    {u"NationCode", 1},    {u"risuBdate", 8},    {u"risuIDno", 15},     {u"risuSerial1", 4},  {u"risuSerial2", 6},
    {u"risuIDcode", 4},    {u"risuIDplc", 50},   {u"BirthCityCode", 4}, {u"risuNatCode", 10}, {u"risuADRS", 199},
    {u"risuADRSpost", 15}, {u"risuADRStel", 20}, {u"telCODE", 7},       {u"CellPhoneNO", 11}, {u"bornCountry", 4},
    {u"emailADRS", 50},    {u"Language1", 11},   {u"otherLANG", 50},    {u"AmountStudy", 2},  {u"FieldStudy", 4},
    {u"CFFname1", 50},     {u"CFLname1", 100},   {u"CFFname2", 50},     {u"CFLname2", 100},   {u"CFcell1", 11},
    {u"CFcell2", 11},      {u"CFcityCode1", 7},  {u"CFcityCode2", 7},   {u"CFtel1", 20},      {u"CFtel2", 20},
    {u"CFadrs1", 190},     {u"CFadrs2", 190},    {u"Bim_pers", 10},
};
} // namespace

int DefinedSize(const QString& table, const QString& column)
{
    return sizes().value(key(table, column), 0);
}

std::span<const ColumnWidth> SupportColumns()
{
    // The span refers to the static array and stays valid for the whole run.
    return Support;
}

int SupportWidth(const QString& column)
{
    // Unlike DefinedSize, the name is not trimmed: "SexCode " with a trailing space gives 0.
    for (const ColumnWidth& c : Support)
        if (column.compare(QStringView(c.name), Qt::CaseInsensitive) == 0)
            return c.width;
    return 0;
}
