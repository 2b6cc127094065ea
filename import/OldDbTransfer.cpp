#include "import/OldDbTransfer.h"

#include "core/ClsRunSql.h"
#include "core/ColumnSql.h"
#include "core/LongOperation.h"
#include "core/NumberText.h"
#include "core/Recordset.h"
#include "core/SqlExecutor.h"
#include "core/Transaction.h"
#include "import/ImportTarget.h"
#include "import/ListFileAmounts.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString Employees = u"مشخصات افراد"_s;
const QString Identities = u"اطلاعات هويتي افراد"_s;
const QString Wages = u"دستمزد افراد"_s;
const QString Workshops = u"کارگاه ها"_s;
const QString Lists = u"ليست هاي ماهانه"_s;
const QString Rows = u"ريز کارکرد ليست ها"_s;

// A source column and the member of the row it fills: a text, or an amount a list file may have to carry.
template <typename Row> struct SourceColumn
{
    QString name;
    QVariant Row::*member;
    bool amount = false;
};
template <typename Row> using SourceColumns = QList<SourceColumn<Row>>;

// A wage row as the migration reads and writes it; the working database names its columns as the source does.
struct Wage
{
    QVariant Per_YY, Per_MM, Per_Wage, Per_RMaz, per_opno, per_Update;
};

using E = ImportedEmployee;
const SourceColumns<E> EmployeeColumns = {
    {u"per_BIM"_s, &E::Per_Bim},       {u"per_Pers"_s, &E::Per_Pers},         {u"per_Fname"_s, &E::Per_FName},
    {u"per_Lname"_s, &E::Per_LName},   {u"per_Dname"_s, &E::Per_DName},       {u"per_IDno"_s, &E::Per_IdNo},
    {u"per_IDpl1"_s, &E::Per_IdPl1},   {u"per_IDPL2"_s, &E::Per_IdPl2},       {u"per_Bdate"_s, &E::Per_BDate},
    {u"per_BPL"_s, &E::Per_BPL},       {u"per_sex"_s, &E::Per_Sex, true},     {u"per_stat"_s, &E::Per_Stat},
    {u"per_st_dat"_s, &E::Per_St_Dat}, {u"per_nat"_s, &E::Per_Nat, true},     {u"per_Ndate"_s, &E::Per_NDate},
    {u"per_Body"_s, &E::Per_Body},     {u"per_Odate"_s, &E::Per_ODate},       {u"per_knw"_s, &E::Per_Knw},
    {u"per_Type"_s, &E::Per_Type},     {u"per_job"_s, &E::Per_Job},           {u"per_opno"_s, &E::Per_OpNo},
    {u"per_update"_s, &E::Per_UpDate}, {u"per_flagkind"_s, &E::Per_FlagKind}, {u"per_jobname"_s, &E::Per_JobName},
    {u"per_natcod"_s, &E::Per_NatCod},
};
// What an identity row takes of the employee's columns, with his amounts: they alone can refuse him, so an identity
// read from these is refused as the employee would be.
const SourceColumns<E> IdentityColumns = [] {
    const QVariant E::*taken[] = {&E::Per_Bim,   &E::Per_Pers, &E::Per_FName, &E::Per_LName,
                                  &E::Per_DName, &E::Per_IdNo, &E::Per_BDate, &E::Per_NatCod};
    SourceColumns<E> columns;
    for (const SourceColumn<E>& column : EmployeeColumns) {
        if (column.amount || std::find(std::begin(taken), std::end(taken), column.member) != std::end(taken))
            columns << column;
    }
    return columns;
}();
const SourceColumns<Wage> WageColumns = {
    {u"Per_YY"_s, &Wage::Per_YY},           {u"Per_MM"_s, &Wage::Per_MM},     {u"Per_Wage"_s, &Wage::Per_Wage, true},
    {u"Per_Rmaz"_s, &Wage::Per_RMaz, true}, {u"Per_opno"_s, &Wage::per_opno}, {u"Per_update"_s, &Wage::per_Update},
};
using W = ImportedWorkshop;
const SourceColumns<W> WorkshopColumns = {
    {u"Kar_code"_s, &W::Kar_Code},     {u"kar_pym"_s, &W::Kar_pym},   {u"Kar_Name"_s, &W::Kar_Name},
    {u"Kar_Mang"_s, &W::Kar_Mang},     {u"Kar_Adrs"_s, &W::Kar_Adrs}, {u"Kar_Rate"_s, &W::Kar_Rate},
    {u"Kar_update"_s, &W::KAR_UPDATE}, {u"Kar_opno"_s, &W::KAR_OPNO},
};
using H = ImportedListHeader;
const SourceColumns<H> HeaderColumns = {
    {u"monPym"_s, &H::MonPym},
    {u"Mon_YY"_s, &H::Mon_YY},
    {u"Mon_MM"_s, &H::Mon_MM},
    {u"Mon_seq"_s, &H::Mon_Seq},
    {u"Mon_Bimeh"_s, &H::Mon_Bimeh, true},
    {u"Mon_Tdd"_s, &H::Mon_Tdd, true},
    {u"Mon_Trooz"_s, &H::Mon_TRooz, true},
    {u"Mon_TMah"_s, &H::Mon_TMah, true},
    {u"Mon_Tmaz"_s, &H::Mon_TMaz, true},
    {u"Mon_Tmash"_s, &H::Mon_TMash, true},
    {u"Mon_Ttotl"_s, &H::Mon_TTotl, true},
    {u"Mon_bimK"_s, &H::Mon_BimK, true},
    {u"Mon_bimF"_s, &H::Mon_BimF, true},
    {u"Mon_bimB"_s, &H::Mon_BimB, true},
    {u"Mon_Type"_s, &H::Mon_Type},
    {u"Mon_step"_s, &H::Mon_Step},
    {u"Mon_Ltype"_s, &H::Mon_LType},
    {u"Mon_disk"_s, &H::Mon_Disk, true},
    {u"Mon_opno"_s, &H::Mon_OpNo},
    {u"Mon_update"_s, &H::Mon_UpDate},
    {u"Mon_bimH"_s, &H::Mon_BimH, true},
};
using R = ImportedListRow;
const SourceColumns<R> RowColumns = {
    {u"wor_Days"_s, &R::Wor_Days, true}, {u"wor_wage"_s, &R::Wor_Wage, true},   {u"wor_totw"_s, &R::Wor_TotW, true},
    {u"wor_rmaz"_s, &R::Wor_RMaz, true}, {u"wor_totE"_s, &R::Wor_TotE, true},   {u"wor_totM"_s, &R::Wor_TotM, true},
    {u"wor_totH"_s, &R::Wor_TotH, true}, {u"wor_bimK"_s, &R::Wor_BimK, true},   {u"wor_sdate"_s, &R::Wor_SDate},
    {u"wor_edate"_s, &R::Wor_EDate},     {u"wor_flag"_s, &R::WOR_FLAG},         {u"wor_opno"_s, &R::WOR_OPNO},
    {u"wor_update"_s, &R::WOR_UPDATE},   {u"wor_radif"_s, &R::Wor_Radif, true}, {u"wor_jobCod"_s, &R::Wor_JobCod},
    {u"wor_jobName"_s, &R::Wor_JobName},
};

template <typename Row> QStringList namesOf(const SourceColumns<Row>& columns)
{
    QStringList names;
    for (const SourceColumn<Row>& column : columns)
        names << column.name;
    return names;
}

// A table of the source: its keys and the columns its rows fill, and the order of its rows, if not as stored. A
// source that lacks one is not read at all.
struct SourceTable
{
    QString name;
    QStringList columns;
    QString order;
    QString sql() const
    {
        const QString select = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + name;
        return order.isEmpty() ? select : select + u" ORDER BY "_s + order;
    }
};

const SourceTable EmployeeTable{u"Bim_spec"_s, QStringList{u"Per_ID"_s} + namesOf(EmployeeColumns), u"Per_ID"_s};
const SourceTable WageTable{u"Bim_Wage"_s, QStringList{u"Per_ID"_s} + namesOf(WageColumns),
                            u"Per_ID, Per_YY, Per_MM"_s};
const SourceTable WorkshopTable{u"Kar_spec"_s, QStringList{u"Kar_ID"_s} + namesOf(WorkshopColumns), u"Kar_ID"_s};
const SourceTable HeaderTable{u"Kar_Mon"_s, QStringList{u"ID"_s, u"Mon_Kar_ID"_s} + namesOf(HeaderColumns), u"ID"_s};
// Read as stored and ordered as the rows are placed: ordered by its keys, each row would be looked up through the
// index one at a time.
const SourceTable RowTable{u"Kar_Work"_s, QStringList{u"ID"_s, u"Per_ID"_s} + namesOf(RowColumns), {}};

// Why the source could not be read, naming the file or the table.
const QString SourceNotOpened = u"بانک اطلاعات قبلي %1 باز نشد."_s;
const QString TableMissing = u"جدول %1 در بانک اطلاعات قبلي نيست."_s;
const QString ColumnMissing = u"جدول %1 بانک اطلاعات قبلي ستون %2 را ندارد."_s;
const QString TableNotRead = u"جدول %1 بانک اطلاعات قبلي خوانده نشد."_s;
// Lists the notice names.
const QString ListWithoutKey = u"ليست %1 سال، ماه يا شماره ندارد و با رديف هايش منتقل نشد"_s;
const QString ListMerged = u"ليست %1 دو بار در بانک اطلاعات قبلي بود و رديف هاي هر دو در يک ليست منتقل شد"_s;
const QString ListNaming = u"کارگاه %1 رديف پيمان %2 سال %3 ماه %4 شماره %5"_s;
const QString NoValue = u"(خالي)"_s;

// Why the working database did not take what the migration wrote; the data layer has said what the engine said.
const QString TableNotWritten = u"«%1» در بانک اطلاعات جاري نوشته نشد."_s;
const QString WorkingNotReady = u"بانک اطلاعات جاري براي انتقال آماده نشد."_s;

const QString WageSql = ColumnSql::Insert(u"Bim_Wage"_s, QStringList{u"Per_ID"_s} + namesOf(WageColumns));
// List rows go in groups: one statement per row would cost more than the rows themselves. Any failure stops the
// whole migration, so a group fails no differently from a row.
constexpr int RowsPerInsert = 64;

// A source table read whole. Its columns are found by name once a table, not once a cell.
struct Table
{
    Recordset rows;
    int size() const { return rows.RecordCount(); }
    int column(const QString& name) const { return rows.FieldIndex(name); }
};

// A row of a source table; its cells become values only when asked for.
struct Record
{
    const Table* table;
    int row;
    QVariant value(int column) const { return table->rows.value(row, column); }
    Recordset::Kind kind(int column) const { return table->rows.kind(row, column); }
    // A key as a whole number, read without a value where it is stored as one.
    qlonglong key(int column) const
    {
        return kind(column) == Recordset::Kind::Integer ? table->rows.integer(row, column) : value(column).toLongLong();
    }
};

// The rows of a table, each with the columns its pass reads.
struct RowsOf
{
    struct Iterator
    {
        const Table* table;
        int row;
        Record operator*() const { return {table, row}; }
        Iterator& operator++()
        {
            ++row;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return row != other.row; }
    };
    const Table& table;
    Iterator begin() const { return {&table, 0}; }
    Iterator end() const { return {&table, table.size()}; }
};

// A column table with each column's place in the source table and the list-file field its amounts go to.
template <typename Row> struct Placed
{
    const SourceColumns<Row>& columns;
    std::vector<int> places;
    std::vector<const ListFileField*> fields;
    Placed(const Table& table, const SourceColumns<Row>& of)
        : columns(of)
    {
        for (const SourceColumn<Row>& column : of) {
            places.push_back(table.column(column.name));
            fields.push_back(column.amount ? ListFileFieldOf(column.name) : nullptr);
        }
    }
};

struct Source
{
    Table employees, wages, workshops, headers, rows;
};

// The reason in the clerk's words, then the engine's text where it has one.
QString failure(const QString& reason, const QString& engine = {})
{
    return engine.trimmed().isEmpty() ? reason : reason + u"\r\n"_s + engine.trimmed();
}

std::optional<QString> readTable(QSqlDatabase db, const SourceTable& table, Table& into)
{
    const QStringList tables = db.tables(QSql::Tables);
    if (!tables.contains(table.name, Qt::CaseInsensitive))
        return TableMissing.arg(table.name);
    const QSqlRecord columns = db.record(table.name);
    for (const QString& column : table.columns) {
        if (!columns.contains(column))
            return ColumnMissing.arg(table.name, column);
    }
    const SqlOutcome outcome = LoadRecordset(db, table.sql(), {}, into.rows, nullptr);
    if (!outcome.ok)
        return failure(TableNotRead.arg(table.name), outcome.error.text());
    return std::nullopt;
}

// Read in one read transaction, so the source sees one state; it is never written.
std::optional<QString> readTables(QSqlDatabase db, const QString& path, Source& source)
{
    Transaction reading(db);
    if (!reading.began())
        return failure(SourceNotOpened.arg(QDir::toNativeSeparators(path)), db.lastError().text());
    // A file that is no database opens all the same; its first read tells.
    QSqlQuery first(db);
    if (!first.exec(u"SELECT count(*) FROM sqlite_master"_s))
        return failure(SourceNotOpened.arg(QDir::toNativeSeparators(path)), first.lastError().text());
    for (auto [table, into] : {std::pair{&EmployeeTable, &source.employees},
                               {&WageTable, &source.wages},
                               {&WorkshopTable, &source.workshops},
                               {&HeaderTable, &source.headers},
                               {&RowTable, &source.rows}}) {
        if (std::optional<QString> failed = readTable(db, *table, *into))
            return failed;
    }
    return std::nullopt;
}

// Opened for reading only.
std::optional<QString> readSource(const QString& path, Source& source)
{
    const QString name = u"old-source-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QString> failed;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!QFileInfo(path).isFile() || !db.open()) {
            failed = failure(SourceNotOpened.arg(QDir::toNativeSeparators(path)), db.lastError().text());
        } else {
            failed = readTables(db, path, source);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failed;
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A control character in a text becomes a blank: a line break in a name would break the text form of the list
// files. True when one did.
bool blankControls(QString& text)
{
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    // Looked for before the text is written to, so a text without one stays shared, as almost all are.
    if (std::none_of(text.cbegin(), text.cend(), control))
        return false;
    std::replace_if(text.begin(), text.end(), control, u' ');
    return true;
}

// A key as its row is written: what the migration looks up is what it wrote.
QString keyText(const QVariant& value)
{
    QString key = text(value);
    blankControls(key);
    return key;
}

// A list as the clerk knows it: workshop, contract row, year, month and number, a missing one said so.
QString listName(const QString& code, const QString& pym, const QVariant& year, const QVariant& month,
                 const QVariant& number)
{
    const auto shown = [](const QVariant& value) { return value.isNull() ? NoValue : value.toString(); };
    return ListNaming.arg(code, pym, shown(year), shown(month), shown(number));
}

// A contract row is three characters; any other is taken as the first one.
QString contractRow(const QVariant& value)
{
    const QString pym = text(value);
    return pym.size() == 3 ? pym : u"000"_s;
}

// "1383" is kept as "83", so migrated lists number, export and compare like the others.
QString twoDigitYear(const QString& year)
{
    return year.size() == 4 ? year.right(2) : year;
}

class Transfer
{
public:
    Transfer(ClsRunSql& working, OldDbProgress progress, ImportOutcome& outcome)
        : m_run(working)
        , m_progress(progress)
        , m_outcome(outcome)
        , m_report(outcome.report)
        , m_target(working)
    {}

    bool run(const Source& source, bool emptyFirst);

private:
    // A value as its column takes it: missing stays missing, numeric text becomes a number, a control character
    // in a text becomes a blank. Nothing when text stands where a number belongs.
    std::optional<QVariant> number(const QVariant& value) const;
    QVariant textValue(const QVariant& value);
    QVariant textValue(QString text);
    // The record's columns into the row, each as text or number; false when one is not a number or is an amount
    // no list file can carry, with the reason in m_refused.
    template <typename Row> bool read(const Record& record, const Placed<Row>& columns, Row& into);

    // An old employee as the rows that name him find him once the employees are copied: his new key, or why his
    // rows are not copied (refused by a unique number, or not there).
    struct Person
    {
        qlonglong id = 0;
        std::optional<SkipReason> refused;
    };
    Person personOf(qlonglong oldPerson);

    bool loadWorking(bool emptyFirst);
    bool employees(const Source& source);
    bool identities(const Source& source);
    bool wages(const Source& source);
    bool workshops(const Source& source);
    bool headers(const Source& source);
    bool rows(const Source& source);
    bool finish();

    void begin(qint64 records);
    void next();

    ClsRunSql& m_run;
    OldDbProgress m_progress;
    ImportOutcome& m_outcome;
    ImportReport& m_report;
    ImportTarget m_target;
    qint64 m_position = 0;
    SkipReason m_refused = SkipReason::NotANumber; // why read() gave nothing

    // The working database's wages and lists as they stand, and what this run adds to them.
    QSet<QString> m_wagePeriods;           // new Per_ID, year cut, month
    QSet<QString> m_listKeys;              // new Kar_ID, year cut, month, number: lists there before the run
    QHash<QString, qlonglong> m_listByKey; // the same key: lists this run made

    // Old keys to new ones.
    QHash<qlonglong, QString> m_oldBim;          // old Per_ID to its insurance number
    QHash<qlonglong, Person> m_personOf;         // old Per_ID as personOf() found him
    QSet<qlonglong> m_refusedEmployees;          // old Per_ID
    QHash<qlonglong, QString> m_oldWorkshopCode; // old Kar_ID to its code
    QHash<qlonglong, qlonglong> m_listByOld;     // old list ID to new
    QHash<qlonglong, QString> m_listRow;         // new list ID to its contract row
    QHash<qlonglong, SkipReason> m_listRefusal;  // old list ID not copied, and why
    QList<qlonglong> m_filledLists;
    QHash<qlonglong, int> m_rowsInList; // new list ID to the rows it has received
};

std::optional<QVariant> Transfer::number(const QVariant& value) const
{
    if (value.isNull())
        return QVariant();
    if (IsNumber(value))
        return value;
    const QString digits = value.toString().trimmed();
    if (digits.isEmpty())
        return QVariant();
    bool ok = false;
    if (const qlonglong whole = digits.toLongLong(&ok); ok)
        return whole;
    if (const double real = digits.toDouble(&ok); ok && std::isfinite(real))
        return real;
    return std::nullopt;
}

QVariant Transfer::textValue(const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    return textValue(value.toString());
}

QVariant Transfer::textValue(QString text)
{
    if (blankControls(text))
        ++m_report.controlTexts;
    return text;
}

template <typename Row> bool Transfer::read(const Record& record, const Placed<Row>& placed, Row& into)
{
    // Texts and whole numbers, as nearly every cell is stored, are taken from the cell without a value between.
    using Kind = Recordset::Kind;
    const Recordset& cells = record.table->rows;
    for (qsizetype i = 0; i < placed.columns.size(); ++i) {
        const SourceColumn<Row>& column = placed.columns[i];
        const int place = placed.places[size_t(i)];
        const Kind kind = cells.kind(record.row, place);
        if (!column.amount) {
            into.*column.member = kind == Kind::Text ? textValue(QString::fromUtf8(cells.bytes(record.row, place)))
                                                     : textValue(record.value(place));
            continue;
        }
        std::optional<QVariant> value =
            kind == Kind::Integer ? QVariant(qlonglong(cells.integer(record.row, place))) : number(record.value(place));
        if (!value) {
            m_refused = SkipReason::NotANumber;
            return false;
        }
        if (const std::optional<SkipReason> refused = ListFileRefusal(placed.fields[size_t(i)], *value)) {
            m_refused = *refused;
            return false;
        }
        into.*column.member = std::move(*value);
    }
    return true;
}

Transfer::Person Transfer::personOf(qlonglong oldPerson)
{
    // Each of a list's rows asks: his insurance number is looked up once, not once a row.
    auto found = m_personOf.constFind(oldPerson);
    if (found == m_personOf.cend()) {
        Person person{0, SkipReason::UniqueKey};
        if (!m_refusedEmployees.contains(oldPerson)) {
            const auto bim = m_oldBim.constFind(oldPerson);
            const ImportTarget::Employee* employee = bim == m_oldBim.cend() ? nullptr : m_target.employee(*bim);
            person = employee ? Person{employee->id, std::nullopt} : Person{0, SkipReason::NotFound};
        }
        found = m_personOf.insert(oldPerson, person);
    }
    return *found;
}

void Transfer::begin(qint64 records)
{
    m_position = 0;
    m_progress.operation.setRange(m_progress.table, records);
}

void Transfer::next()
{
    m_progress.operation.setValue(m_progress.table, ++m_position);
    m_progress.operation.step(m_progress.whole);
    m_progress.operation.yield();
}

bool Transfer::loadWorking(bool emptyFirst)
{
    if ((emptyFirst && !m_target.emptyAll()) || !m_target.load())
        return false;
    Recordset rs;
    if (!m_run.RunMySql(rs, u"SELECT Per_ID, Per_YY, Per_MM FROM Bim_Wage"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        m_wagePeriods.insert(text(rs.Fields(0)) + u'|' + twoDigitYear(text(rs.Fields(1))) + u'|' + text(rs.Fields(2)));
    if (!m_run.RunMySql(rs, u"SELECT Mon_Kar_ID, Mon_YY, Mon_MM, Mon_Seq FROM Kar_Mon"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        m_listKeys.insert(text(rs.Fields(0)) + u'|' + twoDigitYear(text(rs.Fields(1))) + u'|' + text(rs.Fields(2)) +
                          u'|' + text(rs.Fields(3)));
    }
    return true;
}

bool Transfer::employees(const Source& source)
{
    const Table& table = source.employees;
    const int oldKey = table.column(u"Per_ID"_s), bimColumn = table.column(u"per_BIM"_s),
              persColumn = table.column(u"per_Pers"_s), natCodColumn = table.column(u"per_natcod"_s);
    const Placed<ImportedEmployee> columns(table, EmployeeColumns);
    begin(table.size());
    for (const Record& record : RowsOf{table}) {
        next();
        const qlonglong oldId = record.value(oldKey).toLongLong();
        const QString bim = keyText(record.value(bimColumn));
        const QString pers = keyText(record.value(persColumn));
        const QString natCod = keyText(record.value(natCodColumn));
        m_oldBim.insert(oldId, bim);
        if (bim.isEmpty()) {
            m_report.skip(Employees, SkipReason::EmptyKey);
            continue;
        }
        if (m_target.employee(bim)) {
            m_report.skip(Employees, SkipReason::AlreadyPresent);
            continue;
        }
        // The refusal is decided here, since a failed statement would end the whole transaction on the server.
        if (m_target.numbersTaken(pers, natCod)) {
            m_refusedEmployees.insert(oldId);
            m_report.skip(Employees, SkipReason::UniqueKey);
            continue;
        }
        ImportedEmployee employee;
        if (!read(record, columns, employee)) {
            m_refusedEmployees.insert(oldId);
            m_report.skip(Employees, m_refused);
            continue;
        }
        if (!m_target.addEmployee(employee))
            return false;
        m_report.imported(Employees);
    }
    return true;
}

// Only employees that have no identity row get one; rows already there, photos included, are never touched.
bool Transfer::identities(const Source& source)
{
    const Table& table = source.employees;
    const int oldKey = table.column(u"Per_ID"_s), bimColumn = table.column(u"per_BIM"_s);
    const Placed<ImportedEmployee> columns(table, IdentityColumns);
    // The employees' texts were counted once already, as they were copied.
    const int countedTexts = m_report.controlTexts;
    begin(table.size());
    for (const Record& record : RowsOf{table}) {
        next();
        const QString bim = keyText(record.value(bimColumn));
        if (bim.isEmpty() || m_refusedEmployees.contains(record.value(oldKey).toLongLong()) ||
            !m_target.employee(bim)) {
            continue;
        }
        if (m_target.hasIdentity(bim)) {
            m_report.skip(Identities, SkipReason::AlreadyPresent);
            continue;
        }
        ImportedEmployee e;
        if (!read(record, columns, e)) {
            m_report.skip(Identities, m_refused);
            continue;
        }
        const QVariant birth = e.Per_BDate.isNull() ? e.Per_BDate : e.Per_BDate.toString().remove(u'/').left(8);
        const ImportedIdentity identity{.risuID = e.Per_Bim,
                                        .risuFname = e.Per_FName,
                                        .risuLname = e.Per_LName,
                                        .risuDname = e.Per_DName,
                                        .risuIDno = e.Per_IdNo,
                                        .risuBdate = birth,
                                        .SexCode = e.Per_Sex,
                                        .NationCode = e.Per_Nat,
                                        .risuNatCode = e.Per_NatCod,
                                        .Bim_pers = e.Per_Pers};
        if (!m_target.addIdentity(identity))
            return false;
        m_report.imported(Identities);
    }
    m_report.controlTexts = countedTexts;
    return true;
}

bool Transfer::wages(const Source& source)
{
    const Table& table = source.wages;
    const int personColumn = table.column(u"Per_ID"_s), yearColumn = table.column(u"Per_YY"_s),
              monthColumn = table.column(u"Per_MM"_s);
    const Placed<Wage> columns(table, WageColumns);
    begin(table.size());
    for (const Record& record : RowsOf{table}) {
        next();
        const Person person = personOf(record.value(personColumn).toLongLong());
        if (person.refused == SkipReason::UniqueKey) {
            m_report.skip(Wages, SkipReason::UniqueKey);
            continue;
        }
        if (record.value(personColumn).isNull() || person.refused) {
            m_report.skip(Wages, SkipReason::NotFound);
            continue;
        }
        const QString year = twoDigitYear(text(record.value(yearColumn)));
        const QString period = QString::number(person.id) + u'|' + year + u'|' + text(record.value(monthColumn));
        if (m_wagePeriods.contains(period)) {
            m_report.skip(Wages, SkipReason::AlreadyPresent);
            continue;
        }
        Wage wage;
        if (!read(record, columns, wage)) {
            m_report.skip(Wages, m_refused);
            continue;
        }
        if (!wage.Per_YY.isNull())
            wage.Per_YY = year;
        QVariantList params{person.id};
        for (const SourceColumn<Wage>& column : WageColumns)
            params << wage.*column.member;
        if (!m_run.IDU(WageSql, params))
            return false;
        m_wagePeriods.insert(period);
        m_report.imported(Wages);
    }
    return true;
}

// One working row per contract row that the workshop row's lists use; two old rows of one code and contract row
// become the one working row the first made.
bool Transfer::workshops(const Source& source)
{
    const Table& headerTable = source.headers;
    const int headerWorkshop = headerTable.column(u"Mon_Kar_ID"_s), headerRow = headerTable.column(u"monPym"_s);
    QHash<qlonglong, QStringList> rowsOfWorkshop;
    for (const Record& header : RowsOf{headerTable}) {
        QStringList& used = rowsOfWorkshop[header.value(headerWorkshop).toLongLong()];
        const QString pym = contractRow(header.value(headerRow));
        if (!used.contains(pym))
            used << pym;
    }
    const Table& table = source.workshops;
    const int oldKey = table.column(u"Kar_ID"_s), codeColumn = table.column(u"Kar_code"_s);
    const Placed<ImportedWorkshop> columns(table, WorkshopColumns);
    begin(table.size());
    for (const Record& record : RowsOf{table}) {
        next();
        const qlonglong oldId = record.value(oldKey).toLongLong();
        const QString code = keyText(record.value(codeColumn));
        m_oldWorkshopCode.insert(oldId, code);
        for (const QString& pym : rowsOfWorkshop.value(oldId)) {
            if (m_target.workshop(code, pym)) {
                m_report.skip(Workshops, SkipReason::AlreadyPresent);
                continue;
            }
            ImportedWorkshop workshop;
            read(record, columns, workshop);
            workshop.Kar_pym = pym;
            if (!m_target.addWorkshop(workshop))
                return false;
            m_report.imported(Workshops);
        }
    }
    return true;
}

bool Transfer::headers(const Source& source)
{
    const Table& table = source.headers;
    const int oldKey = table.column(u"ID"_s), workshopColumn = table.column(u"Mon_Kar_ID"_s),
              rowColumn = table.column(u"monPym"_s), yearColumn = table.column(u"Mon_YY"_s),
              monthColumn = table.column(u"Mon_MM"_s), numberColumn = table.column(u"Mon_seq"_s);
    const Placed<ImportedListHeader> columns(table, HeaderColumns);
    begin(table.size());
    for (const Record& record : RowsOf{table}) {
        next();
        const qlonglong oldId = record.value(oldKey).toLongLong();
        const qlonglong oldWorkshop = record.value(workshopColumn).toLongLong();
        const QString pym = contractRow(record.value(rowColumn));
        if (!m_oldWorkshopCode.contains(oldWorkshop)) {
            m_listRefusal.insert(oldId, SkipReason::NotFound);
            m_report.skip(Lists, SkipReason::NotFound);
            continue;
        }
        const QString code = m_oldWorkshopCode.value(oldWorkshop);
        const QVariant yearCell = record.value(yearColumn), monthCell = record.value(monthColumn),
                       numberCell = record.value(numberColumn);
        // A list without its period or number can be neither found nor sent; the clerk is told which it was.
        if (yearCell.isNull() || monthCell.isNull() || numberCell.isNull()) {
            m_listRefusal.insert(oldId, SkipReason::EmptyKey);
            m_report.skip(Lists, SkipReason::EmptyKey);
            m_report.notes << ListWithoutKey.arg(listName(code, pym, yearCell, monthCell, numberCell));
            continue;
        }
        const qlonglong workshop = m_target.workshop(code, pym).value_or(0);
        const QString year = twoDigitYear(text(yearCell));
        const QString month = text(monthCell);
        const QString number = text(numberCell);
        const QString key = QString::number(workshop) + u'|' + year + u'|' + month + u'|' + number;
        // The earlier edition let one list be entered twice: both copies' rows go to the one working list.
        if (const auto first = m_listByKey.constFind(key); first != m_listByKey.cend()) {
            m_listByOld.insert(oldId, *first);
            m_report.notes << ListMerged.arg(listName(code, pym, year, month, number));
            continue;
        }
        if (m_listKeys.contains(key)) {
            m_listRefusal.insert(oldId, SkipReason::AlreadyPresent);
            m_report.skip(Lists, SkipReason::AlreadyPresent);
            continue;
        }
        ImportedListHeader header;
        if (!read(record, columns, header)) {
            m_listRefusal.insert(oldId, m_refused);
            m_report.skip(Lists, m_refused);
            continue;
        }
        header.Mon_Kar_ID = workshop;
        header.MonPym = pym;
        header.Mon_YY = year;
        const std::optional<ListKey> list = ListStore(m_run).addImportedHeader(header);
        if (!list)
            return false;
        const qlonglong newId = list->id();
        m_listByKey.insert(key, newId);
        m_listByOld.insert(oldId, newId);
        m_listRow.insert(newId, pym);
        m_report.imported(Lists);
    }
    return true;
}

// Two cells of a column as the source database orders them: missing first, then numbers by value, then texts and
// then blobs by their bytes. Negative, zero or positive.
int compareCells(const Recordset& rows, int field, int a, int b)
{
    using Kind = Recordset::Kind;
    const auto rank = [](Kind kind) {
        return kind == Kind::Null ? 0 : kind == Kind::Integer || kind == Kind::Real ? 1 : kind == Kind::Text ? 2 : 3;
    };
    const Kind first = rows.kind(a, field), second = rows.kind(b, field);
    if (rank(first) != rank(second))
        return rank(first) - rank(second);
    if (first == Kind::Null)
        return 0;
    if (first == Kind::Integer && second == Kind::Integer) {
        const qint64 x = rows.integer(a, field), y = rows.integer(b, field);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (first == Kind::Real && second == Kind::Real) {
        const double x = rows.real(a, field), y = rows.real(b, field);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (rank(first) == 1) {
        // A whole number against a real, exactly as the database compares them beyond 2^53.
        const bool whole = first == Kind::Integer;
        const qint64 i = rows.integer(whole ? a : b, field);
        const double r = rows.real(whole ? b : a, field);
        int order = 0;
        if (r < -9223372036854775808.0)
            order = 1;
        else if (r >= 9223372036854775808.0)
            order = -1;
        else if (const qint64 truncated = qint64(r); i != truncated)
            order = i < truncated ? -1 : 1;
        else
            order = double(i) < r ? -1 : double(i) > r ? 1 : 0;
        return whole ? order : -order;
    }
    const QByteArrayView x = rows.bytes(a, field), y = rows.bytes(b, field);
    const qsizetype common = std::min(x.size(), y.size());
    if (const int order = common == 0 ? 0 : std::memcmp(x.data(), y.data(), size_t(common)); order != 0)
        return order;
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

// Each list's rows go in the order of their old row numbers, the rows of a list entered twice together; numbering
// them afresh then keeps that order. Rows of one number keep the order of their old list and employee keys, then
// the order they are stored in.
bool Transfer::rows(const Source& source)
{
    const Table& table = source.rows;
    const int listColumn = table.column(u"ID"_s), personColumn = table.column(u"Per_ID"_s),
              radifColumn = table.column(u"wor_radif"_s);
    const Placed<ImportedListRow> columns(table, RowColumns);
    // By the list each row goes to, so the rows of a list entered twice are numbered together.
    struct Entry
    {
        qlonglong list;
        double radif;
        Record record;
    };
    QList<Entry> ordered;
    ordered.reserve(table.size());
    for (const Record& record : RowsOf{table}) {
        const std::optional<QVariant> n = record.kind(radifColumn) == Recordset::Kind::Integer
                                              ? QVariant(record.key(radifColumn))
                                              : number(record.value(radifColumn));
        ordered.append({m_listByOld.value(record.key(listColumn), 0),
                        n && !n->isNull() ? n->toDouble() : std::numeric_limits<double>::infinity(), record});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Entry& a, const Entry& b) {
        if (a.list != b.list || a.radif != b.radif)
            return a.list != b.list ? a.list < b.list : a.radif < b.radif;
        const int byList = compareCells(table.rows, listColumn, a.record.row, b.record.row);
        return byList != 0 ? byList < 0 : compareCells(table.rows, personColumn, a.record.row, b.record.row) < 0;
    });
    // The employees the current list has received: a list's rows come together.
    qlonglong placedList = 0;
    QSet<qlonglong> placed;
    std::vector<ImportedListRow> batch;
    batch.reserve(RowsPerInsert);
    const auto insertRows = [&] {
        const bool inserted = ListStore(m_run).addImportedRows(batch);
        batch.clear();
        return inserted;
    };
    // What an old list's key finds, looked up again only when a row is of another old list than the row before.
    struct OldList
    {
        qlonglong key = 0;
        std::optional<SkipReason> refused;
        qlonglong list = 0;
        QString pym;
    };
    std::optional<OldList> oldList;
    begin(ordered.size());
    for (const Entry& entry : std::as_const(ordered)) {
        const Record record = entry.record;
        next();
        if (const qlonglong key = record.key(listColumn); !oldList || oldList->key != key) {
            const qlonglong list = m_listByOld.value(key);
            oldList = OldList{key, std::nullopt, list, m_listRow.value(list)};
            if (m_listRefusal.contains(key) || !m_listByOld.contains(key))
                oldList->refused = m_listRefusal.value(key, SkipReason::NotFound);
        }
        if (oldList->refused) {
            m_report.skip(Rows, *oldList->refused);
            continue;
        }
        const Person person = personOf(record.key(personColumn));
        if (person.refused) {
            m_report.skip(Rows, *person.refused);
            continue;
        }
        const qlonglong list = oldList->list;
        if (list != placedList) {
            placed.clear();
            placedList = list;
        }
        if (placed.contains(person.id)) {
            m_report.skip(Rows, SkipReason::AlreadyPresent);
            continue;
        }
        ImportedListRow row;
        row.ID = ListKey(list);
        row.Per_ID = person.id;
        row.Wor_Pym = oldList->pym;
        if (!read(record, columns, row)) {
            m_report.skip(Rows, m_refused);
            continue;
        }
        // A migrated list is new and its rows come in the order of their old numbers, so numbering them as they
        // are inserted is the renumbering.
        row.Wor_Radif = ++m_rowsInList[list];
        batch.push_back(std::move(row));
        if (batch.size() == RowsPerInsert && !insertRows())
            return false;
        placed.insert(person.id);
        if (m_filledLists.isEmpty() || m_filledLists.last() != list)
            m_filledLists << list;
        m_report.imported(Rows);
    }
    return insertRows();
}

// Only the lists that received rows get their totals from their rows; lists that were there before keep theirs.
bool Transfer::finish()
{
    for (const qlonglong list : std::as_const(m_filledLists)) {
        if (!UpdateListTotals(m_run, ListKey(list)))
            return false;
    }
    return true;
}

bool Transfer::run(const Source& source, bool emptyFirst)
{
    m_progress.operation.setRange(m_progress.whole, qint64(source.employees.size()) * 2 + source.wages.size() +
                                                        source.workshops.size() + source.headers.size() +
                                                        source.rows.size());
    // The first step that fails names what it was writing.
    const auto step = [this](const QString& failure, bool ok) {
        if (!ok)
            m_outcome.detail = failure;
        return ok;
    };
    return step(WorkingNotReady, loadWorking(emptyFirst)) && step(TableNotWritten.arg(Employees), employees(source)) &&
           step(TableNotWritten.arg(Identities), identities(source)) &&
           step(TableNotWritten.arg(Wages), wages(source)) && step(TableNotWritten.arg(Workshops), workshops(source)) &&
           step(TableNotWritten.arg(Lists), headers(source)) && step(TableNotWritten.arg(Rows), rows(source)) &&
           step(TableNotWritten.arg(Lists), finish());
}

} // namespace

ImportOutcome TransferOldDb(ClsRunSql& working, const QString& sourcePath, bool emptyFirst, OldDbProgress progress)
{
    ImportOutcome outcome;
    Source source;
    if (const std::optional<QString> failure = readSource(sourcePath, source)) {
        outcome.kind = ImportOutcome::Kind::Refused;
        outcome.detail = *failure;
        return outcome;
    }
    Transfer transfer(working, progress, outcome);
    if (transfer.run(source, emptyFirst))
        outcome.kind = ImportOutcome::Kind::Done;
    return outcome;
}
