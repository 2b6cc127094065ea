#include "import/OldDbTransfer.h"

#include "core/ClsRunSql.h"
#include "core/LongOperation.h"
#include "core/NumberText.h"
#include "core/Recordset.h"
#include "core/SqlExecutor.h"
#include "core/Transaction.h"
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
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Employees = u"مشخصات افراد"_s;
const QString Identities = u"اطلاعات هويتي افراد"_s;
const QString Wages = u"دستمزد افراد"_s;
const QString Workshops = u"کارگاه ها"_s;
const QString Lists = u"ليست هاي ماهانه"_s;
const QString Rows = u"ريز کارکرد ليست ها"_s;

// A table of the source: the columns read, in the order the inserts take them, and the order of its rows. A source
// that lacks one is not read at all.
struct SourceTable
{
    QString name;
    QStringList columns;
    QString order;
    QString sql() const { return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + name + u" ORDER BY "_s + order; }
};

const SourceTable EmployeeTable{u"Bim_spec"_s,
                                {u"Per_ID"_s,    u"per_BIM"_s,  u"per_Pers"_s,   u"per_Fname"_s,    u"per_Lname"_s,
                                 u"per_Dname"_s, u"per_IDno"_s, u"per_IDpl1"_s,  u"per_IDPL2"_s,    u"per_Bdate"_s,
                                 u"per_BPL"_s,   u"per_sex"_s,  u"per_stat"_s,   u"per_st_dat"_s,   u"per_nat"_s,
                                 u"per_Ndate"_s, u"per_Body"_s, u"per_Odate"_s,  u"per_knw"_s,      u"per_Type"_s,
                                 u"per_job"_s,   u"per_opno"_s, u"per_update"_s, u"per_flagkind"_s, u"per_jobname"_s,
                                 u"per_natcod"_s},
                                u"Per_ID"_s};
const SourceTable WageTable{
    u"Bim_Wage"_s,
    {u"Per_ID"_s, u"Per_YY"_s, u"Per_MM"_s, u"Per_Wage"_s, u"Per_Rmaz"_s, u"Per_opno"_s, u"Per_update"_s},
    u"Per_ID, Per_YY, Per_MM"_s};
const SourceTable WorkshopTable{u"Kar_spec"_s,
                                {u"Kar_ID"_s, u"Kar_code"_s, u"kar_pym"_s, u"Kar_Name"_s, u"Kar_Mang"_s, u"Kar_Adrs"_s,
                                 u"Kar_Rate"_s, u"Kar_update"_s, u"Kar_opno"_s},
                                u"Kar_ID"_s};
const SourceTable HeaderTable{u"Kar_Mon"_s,
                              {u"ID"_s,       u"Mon_Kar_ID"_s, u"monPym"_s,    u"Mon_YY"_s,    u"Mon_MM"_s,
                               u"Mon_seq"_s,  u"Mon_Bimeh"_s,  u"Mon_Tdd"_s,   u"Mon_Trooz"_s, u"Mon_TMah"_s,
                               u"Mon_Tmaz"_s, u"Mon_Tmash"_s,  u"Mon_Ttotl"_s, u"Mon_bimK"_s,  u"Mon_bimF"_s,
                               u"Mon_bimB"_s, u"Mon_Type"_s,   u"Mon_step"_s,  u"Mon_Ltype"_s, u"Mon_disk"_s,
                               u"Mon_opno"_s, u"Mon_update"_s, u"Mon_bimH"_s},
                              u"ID"_s};
const SourceTable RowTable{u"Kar_Work"_s,
                           {u"ID"_s, u"Per_ID"_s, u"wor_Days"_s, u"wor_wage"_s, u"wor_totw"_s, u"wor_rmaz"_s,
                            u"wor_totE"_s, u"wor_totM"_s, u"wor_totH"_s, u"wor_bimK"_s, u"wor_sdate"_s, u"wor_edate"_s,
                            u"wor_flag"_s, u"wor_opno"_s, u"wor_update"_s, u"wor_radif"_s, u"wor_jobCod"_s,
                            u"wor_jobName"_s},
                           u"ID, Per_ID"_s};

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

const QString InsertEmployee =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, per_IDPL2, "
    "Per_BDate, per_BPL, Per_Sex, per_STAT, per_ST_DAT, Per_Nat, per_NDATE, per_BODY, per_ODATE, per_KNW, per_TYPE, "
    "Per_Job, per_OPNO, per_UPDATE, per_FLAGKIND, Per_JobName, Per_NatCod) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString InsertIdentity =
    u"INSERT INTO Support (risuID, risuFname, risuLname, risuDname, risuIDno, risuBdate, SexCode, NationCode, "
    "risuNatCode, Bim_PERS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString InsertWage = u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz, per_opno, per_Update) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
const QString InsertWorkshop = u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, "
                               "KAR_UPDATE, KAR_OPNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
// List rows go in groups: one statement per row would cost more than the rows themselves. Any failure stops the
// whole migration, so a group fails no differently from a row.
constexpr int RowsPerInsert = 64;

// Where Wor_Radif stands among a row's values: after list, person and contract row, columns 2 to 17 of the source
// query.
constexpr int RowNumberParameter = 3 + 15 - 2;

// The lists go between the wages and the workshops they refer to.
const QString EmptyWagesSql = u"DELETE FROM Bim_Wage"_s;
const QStringList EmptyingSql = {u"DELETE FROM Kar_Spec"_s, u"DELETE FROM Support"_s, u"DELETE FROM Bim_Spec"_s};

// A row of a source table; its cells become values only when asked for.
struct Record
{
    const Recordset* table;
    int row;
    QVariant value(int field) const { return table->value(row, field); }
};

// A source table read whole, with its columns in the order of its query.
struct Table
{
    struct Iterator
    {
        const Recordset* table;
        int row;
        Record operator*() const { return {table, row}; }
        Iterator& operator++()
        {
            ++row;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return row != other.row; }
    };
    Recordset rows;
    int size() const { return rows.RecordCount(); }
    Iterator begin() const { return {&rows, 0}; }
    Iterator end() const { return {&rows, size()}; }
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
    Transfer(ClsRunSql& working, OldDbProgress progress, ImportReport& report)
        : m_run(working)
        , m_progress(progress)
        , m_report(report)
    {}

    bool run(const Source& source, bool emptyFirst);
    const QString& failure() const { return m_failure; }

private:
    // A value as its column takes it: missing stays missing, numeric text becomes a number, a control character
    // in a text becomes a blank. Nothing when text stands where a number belongs.
    std::optional<QVariant> number(const QVariant& value) const;
    QVariant textValue(const QVariant& value);
    // The record's columns at those positions, each as text or number; nothing when one is not a number or is an
    // amount no list file can carry, with the reason in m_refused.
    std::optional<QVariantList> values(const Record& record, std::initializer_list<int> columns,
                                       std::initializer_list<int> numbers, QVariantList leading = {});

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
    std::optional<qlonglong> keyOf(const QString& sql, const QVariantList& params);

    ClsRunSql& m_run;
    OldDbProgress m_progress;
    ImportReport& m_report;
    qint64 m_position = 0;
    QString m_failure;
    SkipReason m_refused = SkipReason::NotANumber; // why values() gave nothing

    // The working database as it stands, and what this run adds to it.
    QHash<QString, qlonglong> m_employeeByBim;
    QHash<QString, QString> m_bimByPers, m_bimByNatCod;
    QSet<QString> m_identities;
    QSet<QString> m_wagePeriods; // new Per_ID, year cut, month
    QHash<QString, qlonglong> m_workshopByCodeRow;
    QSet<QString> m_listKeys;              // new Kar_ID, year cut, month, number: lists there before the run
    QHash<QString, qlonglong> m_listByKey; // the same key: lists this run made

    // Old keys to new ones.
    QHash<qlonglong, QString> m_oldBim;          // old Per_ID to its insurance number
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
    QString result = value.toString();
    bool replaced = false;
    for (QChar& c : result) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = u' ';
            replaced = true;
        }
    }
    if (replaced)
        ++m_report.controlTexts;
    return result;
}

std::optional<QVariantList> Transfer::values(const Record& record, std::initializer_list<int> columns,
                                             std::initializer_list<int> numbers, QVariantList leading)
{
    QVariantList result = std::move(leading);
    result.reserve(result.size() + int(columns.size()));
    for (int column : columns) {
        if (std::find(numbers.begin(), numbers.end(), column) != numbers.end()) {
            const std::optional<QVariant> value = number(record.value(column));
            if (!value) {
                m_refused = SkipReason::NotANumber;
                return std::nullopt;
            }
            if (const std::optional<SkipReason> refused = ListFileRefusal(record.table->FieldName(column), *value)) {
                m_refused = *refused;
                return std::nullopt;
            }
            result << *value;
        } else {
            result << textValue(record.value(column));
        }
    }
    return result;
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

std::optional<qlonglong> Transfer::keyOf(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    if (!m_run.RunMySql(rs, sql, params) || rs.RecordCount() == 0)
        return std::nullopt;
    return rs.Fields(0).toLongLong();
}

bool Transfer::loadWorking(bool emptyFirst)
{
    if (emptyFirst) {
        if (!m_run.IDU(EmptyWagesSql) || !ListStore(m_run).removeAllLists())
            return false;
        for (const QString& sql : EmptyingSql) {
            if (!m_run.IDU(sql))
                return false;
        }
    }
    Recordset rs;
    if (!m_run.RunMySql(rs, u"SELECT Per_ID, Per_Bim, Per_Pers, Per_NatCod FROM Bim_Spec"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString bim = text(rs.Fields(1));
        m_employeeByBim.insert(bim, rs.Fields(0).toLongLong());
        if (!text(rs.Fields(2)).isEmpty())
            m_bimByPers.insert(text(rs.Fields(2)), bim);
        if (!text(rs.Fields(3)).isEmpty())
            m_bimByNatCod.insert(text(rs.Fields(3)), bim);
    }
    if (!m_run.RunMySql(rs, u"SELECT risuID FROM Support"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        m_identities.insert(text(rs.Fields(0)));
    if (!m_run.RunMySql(rs, u"SELECT Per_ID, Per_YY, Per_MM FROM Bim_Wage"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        m_wagePeriods.insert(text(rs.Fields(0)) + u'|' + twoDigitYear(text(rs.Fields(1))) + u'|' + text(rs.Fields(2)));
    if (!m_run.RunMySql(rs, u"SELECT Kar_ID, Kar_Code, Kar_pym FROM Kar_Spec"_s))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        m_workshopByCodeRow.insert(text(rs.Fields(1)) + u'|' + text(rs.Fields(2)), rs.Fields(0).toLongLong());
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
    begin(source.employees.size());
    for (const Record& record : source.employees) {
        next();
        const qlonglong oldId = record.value(0).toLongLong();
        const QString bim = text(record.value(1));
        const QString pers = text(record.value(2));
        const QString natCod = text(record.value(25));
        m_oldBim.insert(oldId, bim);
        if (bim.isEmpty()) {
            m_report.skip(Employees, SkipReason::EmptyKey);
            continue;
        }
        if (m_employeeByBim.contains(bim)) {
            m_report.skip(Employees, SkipReason::AlreadyPresent);
            continue;
        }
        // The working database keeps personnel numbers and national codes unique; the refusal is decided here,
        // since a failed statement would end the whole transaction on the server.
        if ((!pers.isEmpty() && m_bimByPers.value(pers, bim) != bim) ||
            (!natCod.isEmpty() && m_bimByNatCod.value(natCod, bim) != bim)) {
            m_refusedEmployees.insert(oldId);
            m_report.skip(Employees, SkipReason::UniqueKey);
            continue;
        }
        const std::optional<QVariantList> params =
            values(record, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
                   {11, 14});
        if (!params) {
            m_refusedEmployees.insert(oldId);
            m_report.skip(Employees, m_refused);
            continue;
        }
        if (!m_run.IDU(InsertEmployee, *params))
            return false;
        const std::optional<qlonglong> newId = keyOf(u"SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = ?"_s, {bim});
        if (!newId)
            return false;
        m_employeeByBim.insert(bim, *newId);
        if (!pers.isEmpty())
            m_bimByPers.insert(pers, bim);
        if (!natCod.isEmpty())
            m_bimByNatCod.insert(natCod, bim);
        m_report.imported(Employees);
    }
    return true;
}

// Only employees that have no identity row get one; rows already there, photos included, are never touched.
bool Transfer::identities(const Source& source)
{
    // The employees' texts were counted once already, as they were copied.
    const int countedTexts = m_report.controlTexts;
    begin(source.employees.size());
    for (const Record& record : source.employees) {
        next();
        const QString bim = text(record.value(1));
        if (bim.isEmpty() || m_refusedEmployees.contains(record.value(0).toLongLong()) ||
            !m_employeeByBim.contains(bim)) {
            continue;
        }
        if (m_identities.contains(bim)) {
            m_report.skip(Identities, SkipReason::AlreadyPresent);
            continue;
        }
        std::optional<QVariantList> params = values(record, {1, 3, 4, 5, 6, 9, 11, 14, 25, 2}, {11, 14});
        if (!params) {
            m_report.skip(Identities, m_refused);
            continue;
        }
        if (!(*params)[5].isNull())
            (*params)[5] = (*params)[5].toString().remove(u'/').left(8);
        if (!m_run.IDU(InsertIdentity, *params))
            return false;
        m_identities.insert(bim);
        m_report.imported(Identities);
    }
    m_report.controlTexts = countedTexts;
    return true;
}

bool Transfer::wages(const Source& source)
{
    begin(source.wages.size());
    for (const Record& record : source.wages) {
        next();
        const qlonglong oldPerson = record.value(0).toLongLong();
        if (m_refusedEmployees.contains(oldPerson)) {
            m_report.skip(Wages, SkipReason::UniqueKey);
            continue;
        }
        const auto person = m_employeeByBim.constFind(m_oldBim.value(oldPerson));
        if (record.value(0).isNull() || !m_oldBim.contains(oldPerson) || person == m_employeeByBim.cend()) {
            m_report.skip(Wages, SkipReason::NotFound);
            continue;
        }
        const QString year = twoDigitYear(text(record.value(1)));
        const QString period = QString::number(*person) + u'|' + year + u'|' + text(record.value(2));
        if (m_wagePeriods.contains(period)) {
            m_report.skip(Wages, SkipReason::AlreadyPresent);
            continue;
        }
        std::optional<QVariantList> params = values(record, {1, 2, 3, 4, 5, 6}, {3, 4});
        if (!params) {
            m_report.skip(Wages, m_refused);
            continue;
        }
        if (!(*params)[0].isNull())
            (*params)[0] = year;
        params->prepend(*person);
        if (!m_run.IDU(InsertWage, *params))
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
    QHash<qlonglong, QStringList> rowsOfWorkshop;
    for (const Record& header : source.headers) {
        QStringList& used = rowsOfWorkshop[header.value(1).toLongLong()];
        const QString pym = contractRow(header.value(2));
        if (!used.contains(pym))
            used << pym;
    }
    begin(source.workshops.size());
    for (const Record& record : source.workshops) {
        next();
        const qlonglong oldId = record.value(0).toLongLong();
        const QString code = text(record.value(1));
        m_oldWorkshopCode.insert(oldId, code);
        for (const QString& pym : rowsOfWorkshop.value(oldId)) {
            const QString key = code + u'|' + pym;
            if (m_workshopByCodeRow.contains(key)) {
                m_report.skip(Workshops, SkipReason::AlreadyPresent);
                continue;
            }
            std::optional<QVariantList> params = values(record, {1, 2, 3, 4, 5, 6, 7, 8}, {});
            (*params)[1] = pym;
            if (!m_run.IDU(InsertWorkshop, *params))
                return false;
            const std::optional<qlonglong> newId =
                keyOf(u"SELECT Kar_ID FROM Kar_Spec WHERE Kar_Code = ? AND Kar_pym = ?"_s, {code, pym});
            if (!newId)
                return false;
            m_workshopByCodeRow.insert(key, *newId);
            m_report.imported(Workshops);
        }
    }
    return true;
}

bool Transfer::headers(const Source& source)
{
    begin(source.headers.size());
    for (const Record& record : source.headers) {
        next();
        const qlonglong oldId = record.value(0).toLongLong();
        const qlonglong oldWorkshop = record.value(1).toLongLong();
        const QString pym = contractRow(record.value(2));
        if (!m_oldWorkshopCode.contains(oldWorkshop)) {
            m_listRefusal.insert(oldId, SkipReason::NotFound);
            m_report.skip(Lists, SkipReason::NotFound);
            continue;
        }
        const QString code = m_oldWorkshopCode.value(oldWorkshop);
        // A list without its period or number can be neither found nor sent; the clerk is told which it was.
        if (record.value(3).isNull() || record.value(4).isNull() || record.value(5).isNull()) {
            m_listRefusal.insert(oldId, SkipReason::EmptyKey);
            m_report.skip(Lists, SkipReason::EmptyKey);
            m_report.notes << ListWithoutKey.arg(
                listName(code, pym, record.value(3), record.value(4), record.value(5)));
            continue;
        }
        const qlonglong workshop = m_workshopByCodeRow.value(code + u'|' + pym);
        const QString year = twoDigitYear(text(record.value(3)));
        const QString month = text(record.value(4));
        const QString number = text(record.value(5));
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
        std::optional<QVariantList> params =
            values(record, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
                   {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 22});
        if (!params) {
            m_listRefusal.insert(oldId, m_refused);
            m_report.skip(Lists, m_refused);
            continue;
        }
        (*params)[0] = pym;
        if (!(*params)[1].isNull())
            (*params)[1] = year;
        params->prepend(workshop);
        const std::optional<ListKey> list = ListStore(m_run).addImportedHeader(*params);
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

// Each list's rows go in the order of their old row numbers, the rows of a list entered twice together; numbering
// them afresh then keeps that order.
bool Transfer::rows(const Source& source)
{
    // By the list each row goes to, so the rows of a list entered twice are numbered together.
    struct Placed
    {
        qlonglong list;
        double radif;
        Record record;
    };
    QList<Placed> ordered;
    ordered.reserve(source.rows.size());
    for (const Record& record : source.rows) {
        const std::optional<QVariant> n = number(record.value(15));
        ordered.append({m_listByOld.value(record.value(0).toLongLong(), 0),
                        n && !n->isNull() ? n->toDouble() : std::numeric_limits<double>::infinity(), record});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Placed& a, const Placed& b) {
        return a.list != b.list ? a.list < b.list : a.radif < b.radif;
    });
    QSet<std::pair<qlonglong, qlonglong>> placed;
    QVariantList batch;
    int batchRows = 0;
    const auto insertRows = [&] {
        if (batchRows == 0)
            return true;
        const bool inserted = ListStore(m_run).addImportedRows(batch, batchRows);
        batch.clear();
        batchRows = 0;
        return inserted;
    };
    begin(ordered.size());
    for (const Placed& entry : std::as_const(ordered)) {
        const Record record = entry.record;
        next();
        const qlonglong oldList = record.value(0).toLongLong();
        const qlonglong oldPerson = record.value(1).toLongLong();
        if (m_listRefusal.contains(oldList) || !m_listByOld.contains(oldList)) {
            m_report.skip(Rows, m_listRefusal.value(oldList, SkipReason::NotFound));
            continue;
        }
        if (m_refusedEmployees.contains(oldPerson)) {
            m_report.skip(Rows, SkipReason::UniqueKey);
            continue;
        }
        const auto person = m_employeeByBim.constFind(m_oldBim.value(oldPerson));
        if (!m_oldBim.contains(oldPerson) || person == m_employeeByBim.cend()) {
            m_report.skip(Rows, SkipReason::NotFound);
            continue;
        }
        const qlonglong list = m_listByOld.value(oldList);
        const std::pair pair{list, *person};
        if (placed.contains(pair)) {
            m_report.skip(Rows, SkipReason::AlreadyPresent);
            continue;
        }
        std::optional<QVariantList> params =
            values(record, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {2, 3, 4, 5, 6, 7, 8, 9, 15},
                   {list, *person, m_listRow.value(list)});
        if (!params) {
            m_report.skip(Rows, m_refused);
            continue;
        }
        // A migrated list is new and its rows come in the order of their old numbers, so numbering them as they
        // are inserted is the renumbering.
        (*params)[RowNumberParameter] = ++m_rowsInList[list];
        batch.append(*params);
        if (++batchRows == RowsPerInsert && !insertRows())
            return false;
        placed.insert(pair);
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
            m_failure = failure;
        return ok;
    };
    return step(WorkingNotReady, loadWorking(emptyFirst)) && step(TableNotWritten.arg(Employees), employees(source)) &&
           step(TableNotWritten.arg(Identities), identities(source)) &&
           step(TableNotWritten.arg(Wages), wages(source)) && step(TableNotWritten.arg(Workshops), workshops(source)) &&
           step(TableNotWritten.arg(Lists), headers(source)) && step(TableNotWritten.arg(Rows), rows(source)) &&
           step(TableNotWritten.arg(Lists), finish());
}

} // namespace

OldDbOutcome TransferOldDb(ClsRunSql& working, const QString& sourcePath, bool emptyFirst, OldDbProgress progress)
{
    OldDbOutcome outcome;
    Source source;
    if (const std::optional<QString> failure = readSource(sourcePath, source)) {
        outcome.failure = *failure;
        return outcome;
    }
    Transfer transfer(working, progress, outcome.report);
    outcome.ok = transfer.run(source, emptyFirst);
    if (!outcome.ok)
        outcome.failure = transfer.failure();
    return outcome;
}
