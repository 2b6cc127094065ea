#include "earlier/EarlierDiskette.h"

#include "core/ClsRunSql.h"
#include "earlier/EarlierFileLayout.h"
#include "export/DbfFieldLookup.h"
#include "export/DbfValue.h"
#include "export/clsDbfRecordset.h"
#include "platform/Windows1256.h"

#include <QFile>
#include <cmath>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;
using Reason = ListFileFailure::Reason;

namespace Earlier {
namespace {

const QString HeaderSql =
    u"SELECT Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, Mon_TRooz, "
    u"Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, Mon_BimB, Mon_BimH FROM QKar_Mon WHERE ID = ?"_s;
// A list without rows still gives one record of the join, without a person.
const QString RowsSql =
    u"SELECT Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, "
    u"Per_BDate, Per_Sex, Per_Nat, Per_JobName, Wor_SDate, Wor_EDate, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
    u"Wor_TotM, Wor_TotH, Wor_BimK, Per_Job FROM QKar_Work WHERE ID = ? AND Per_ID IS NOT NULL "
    u"ORDER BY Wor_Radif, Per_ID"_s;

const QString Man = u"مرد"_s;
const QString Woman = u"زن"_s;
const QString Iranian = u"ايراني"_s;
const QString NotIranian = u"غيرايراني"_s;

// One value of a record under its field's name: a text as stored, or a number (a missing one is 0).
struct Slot
{
    QByteArray field;
    QVariant value;
    bool number = false;
};
using Record = std::vector<Slot>;

Slot text(const char* field, const QVariant& value)
{
    return {field, value.isNull() ? QString() : value.toString(), false};
}

Slot number(const char* field, const QVariant& value)
{
    return {field, value.isNull() ? 0.0 : value.toDouble(), true};
}

// A four-digit year goes out as its last two digits; a two-digit one as it is.
QString listYear(const QVariant& yy)
{
    const QString year = yy.toString();
    return year.size() > 2 ? year.mid(2) : year;
}

Record headerRecord(const Recordset& h)
{
    const auto f = [&h](int i) { return h.value(0, i); };
    return {text("DSK_ID", f(0)),        text("DSK_NAME", f(1)),    text("DSK_FARM", f(2)),
            text("DSK_ADRS", f(3)),      number("DSK_KIND", 0),     text("DSK_YY", listYear(f(4))),
            text("DSK_MM", f(5)),        text("DSK_LISTNO", f(6)),  text("DSK_DISC", QString()),
            text("DSK_JOB", QString()),  number("DSK_NUM", f(7)),   number("DSK_TDD", f(8)),
            number("DSK_TROOZ", f(9)),   number("DSK_TMAH", f(10)), number("DSK_TMAZ", f(11)),
            number("DSK_TMASH", f(12)),  number("DSK_TTOTL", f(13)), number("DSK_TBIME", f(14)),
            number("DSK_TKOSO", f(15)),  number("DSK_BIC", f(16)),  number("DSK_RATE", 23),
            number("DSK_PRATE", 0),      number("DSK_BIMH", f(17))};
}

Record rowRecord(const Recordset& rows, int row)
{
    const auto f = [&rows, row](int i) { return rows.value(row, i); };
    return {text("DSW_ID", f(0)),      text("DSW_YY", listYear(f(1))),
            text("DSW_MM", f(2)),      text("DSW_LISTNO", f(3)),
            text("DSW_ID1", f(4)),     text("DSW_FNAME", f(5)),
            text("DSW_LNAME", f(6)),   text("DSW_DNAME", f(7)),
            text("DSW_IDNO", f(8)),    text("DSW_IDPLC", f(9)),
            text("DSW_IDATE", QString()), text("DSW_BDATE", f(10)),
            text("DSW_SEX", f(11).toInt() == 1 ? Man : Woman),
            text("DSW_NAT", f(12).toInt() == 1 ? Iranian : NotIranian),
            text("DSW_OCP", f(13)),    text("DSW_SDATE", f(14)),
            text("DSW_EDATE", f(15)),  number("DSW_DD", f(16)),
            number("DSW_ROOZ", f(17)), number("DSW_MAH", f(18)),
            number("DSW_MAZ", f(19)),  number("DSW_MASH", f(20)),
            number("DSW_TOTL", f(21)), number("DSW_BIME", f(22)),
            number("DSW_PRATE", 0),    text("DSW_JOB", f(23))};
}

QString personOf(const Recordset& rows, int row)
{
    const QString name = (rows.value(row, 5).toString() + u' ' + rows.value(row, 6).toString()).trimmed();
    return name + u" ("_s + rows.value(row, 4).toString() + u')';
}

// A number as a line prints it: a blank or a minus sign before the digits, a blank after them.
QString printForm(double value)
{
    const QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    return (value < 0 ? u"-"_s : u" "_s) + digits + u' ';
}

QString lineText(const Slot& slot)
{
    return slot.number ? printForm(slot.value.toDouble()) : slot.value.toString();
}

// The value as the field takes it: a text's bytes in the code page, a number as a number.
QVariant fieldValue(const DbfField& field, const Slot& slot)
{
    if (field.type == 'C')
        return Windows1256::fromText(lineText(slot));
    return slot.value;
}

DbfField fieldOf(const QByteArray& name, char type, int length, int decimals)
{
    DbfField field;
    field.storedName = name;
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    return field;
}

DbfField fieldAt(const clsDbfRecordset& table, qint16 index)
{
    return fieldOf(table.getFieldName(index).toLatin1(), table.getFieldType(index).toLatin1().at(0),
                   table.getFieldLen(index), table.getFieldDecLen(index));
}

// The fields of a template, or of the layout for the text form, found by name as the matcher finds them.
class Fields
{
public:
    bool open(const QString& path) { return m_table.OpenDbf(path, true); }
    void useLayout(const std::vector<DbfFieldDef>& layout)
    {
        for (const DbfFieldDef& def : layout)
            m_layout.push_back(fieldOf(def.name, def.type, def.length, def.decimals));
    }
    std::optional<DbfField> find(const QByteArray& name) const
    {
        if (!m_table.isOpen()) {
            for (const DbfField& field : m_layout)
                if (field.name == name)
                    return field;
            return std::nullopt;
        }
        const qint16 index = Ret_FldIdx(m_table, QString::fromLatin1(name));
        return index < 0 ? std::nullopt : std::optional(fieldAt(m_table, index));
    }

private:
    clsDbfRecordset m_table;
    std::vector<DbfField> m_layout;
};

std::optional<ListFileFailure> check(const Record& record, const Fields& fields, bool isDbf, const QString& person)
{
    for (const Slot& slot : record) {
        const QString field = QString::fromLatin1(slot.field);
        const std::optional<DbfField> target = fields.find(slot.field);
        if (!target)
            return ListFileFailure{Reason::NoField, field, person};
        if (!slot.number) {
            const QString value = slot.value.toString();
            if (Windows1256::toText(Windows1256::fromText(value)) != value)
                return ListFileFailure{Reason::NotInCodePage, field, person};
            if (!isDbf && (value.contains(u',') || value.contains(u'\r') || value.contains(u'\n')))
                return ListFileFailure{Reason::LineBreaker, field, person};
        }
        if (!DbfValue::encode(*target, fieldValue(*target, slot)))
            return ListFileFailure{Reason::DoesNotFit, field, person};
    }
    return std::nullopt;
}

// The header line's three empty values stand where the dBASE form has the diskette and job texts; a row line has
// no issue date, so the birth date stands eleventh.
QByteArray textLine(const Record& record, bool header)
{
    QStringList values;
    for (int i = 0; i < int(record.size()); ++i) {
        if (header && i == 8) {
            values << QString() << QString() << QString();
            continue;
        }
        if ((header && i == 9) || (!header && i == 10))
            continue;
        values << lineText(record[i]);
    }
    return Windows1256::fromText(values.join(u',') + u"\r\n"_s);
}

bool fillTable(const QString& path, const std::vector<Record>& records)
{
    clsDbfRecordset table;
    if (!table.OpenDbf(path))
        return false;
    for (const Record& record : records) {
        table.addnew();
        for (const Slot& slot : record) {
            const qint16 index = Ret_FldIdx(table, QString::fromLatin1(slot.field));
            if (index < 0 || !table.setFieldValue(index, fieldValue(fieldAt(table, index), slot)).isValid())
                return false;
        }
        if (!table.Update())
            return false;
    }
    return table.dbfClose();
}

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

DisketteResult WriteDisketteFiles(ClsRunSql& run, double id, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook)
{
    const QString karTemplate = EarlierFileLayout::DskKarTemplate(dataFolder);
    const QString worTemplate = EarlierFileLayout::DskWorTemplate(dataFolder);
    const WholeFile::Guard guard{dataFolder, {karTemplate, worTemplate}};
    if (const WholeFile::Result refused = WholeFile::check({targets.header, targets.rows}, guard); !refused.written())
        return DisketteOutcome(refused, targets);

    Recordset header, rows;
    if (!run.RunMySql(header, HeaderSql, {id}) || header.RecordCount() == 0 || !run.RunMySql(rows, RowsSql, {id}))
        return {Outcome::SourceFailed, {}, {}};
    if (rows.RecordCount() == 0)
        return {Outcome::NoRows, {}, {}};

    const Record headerValues = headerRecord(header);
    std::vector<Record> rowValues;
    for (int row = 0; row < rows.RecordCount(); ++row)
        rowValues.push_back(rowRecord(rows, row));

    Fields karFields, worFields;
    if (isDbf) {
        for (auto [fields, path] : {std::pair{&karFields, &karTemplate}, {&worFields, &worTemplate}})
            if (!fields->open(*path))
                return {Outcome::BadTemplate, *path, {}};
    } else {
        karFields.useLayout(EarlierFileLayout::DskKarFields());
        worFields.useLayout(EarlierFileLayout::DskWorFields());
    }
    const auto refuse = [&](const ListFileFailure& failure, const QString& path) -> DisketteResult {
        if (failure.reason == Reason::NoField)
            return {Outcome::BadTemplate, path, failure};
        return {Outcome::ValueRefused, {}, failure};
    };
    if (const auto failure = check(headerValues, karFields, isDbf, {}))
        return refuse(*failure, karTemplate);
    for (int row = 0; row < int(rowValues.size()); ++row)
        if (const auto failure = check(rowValues[row], worFields, isDbf, personOf(rows, row)))
            return refuse(*failure, worTemplate);

    std::vector<WholeFile::Piece> pieces{{targets.header, {}}, {targets.rows, {}}};
    if (isDbf) {
        bool read = false;
        pieces[0].bytes = readAll(karTemplate, &read);
        if (read)
            pieces[1].bytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
        pieces[0].finish = [&](const QString& path) { return fillTable(path, {headerValues}); };
        pieces[1].finish = [&](const QString& path) { return fillTable(path, rowValues); };
    } else {
        pieces[0].bytes = textLine(headerValues, true);
        for (const Record& record : rowValues)
            pieces[1].bytes += textLine(record, false);
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}

} // namespace Earlier
