/*
 * Copies employees, workshops, list headers and list rows from table files into the working
 * database, and checks the fields of a fifth file, the wages, without copying it. All five files
 * are opened and checked before the first write. The steps then run in a fixed order, because
 * headers look up workshops, and rows look up workshops, lists and employees; a last pass
 * renumbers the rows of the lists that were reached and rewrites their headers. A bad record is
 * mostly skipped and counted in the report, while a failed write or a missing workshop ends the
 * run with false, leaving the rollback to the caller.
 */
#include "import/TableTransfer.h"

#include "core/ClsRunSql.h"
#include "core/LongOperation.h"
#include "export/clsDbfRecordset.h"
#include "import/ImportRecord.h"
#include "import/ImportTarget.h"
#include "import/InputFile.h"
#include "import/ListFileAmounts.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using Kind = ImportOutcome::Kind;

namespace {

const QString Employees = u"افراد"_s;
const QString Supports = u"اطلاعات هويتي تکميلي"_s;
const QString Workshops = u"کارگاه ها"_s;
const QString Headers = u"ليست هاي ماهانه"_s;
const QString Rows = u"ريز کارکرد"_s;
// Doubles as the contract row of a workshop's first row, so it must stay exactly ContractWidth
// characters long.
const QString NoContract = u"000"_s;
const QString NoJobCode = u"000000"_s;
const QString NoJobName = u"نامشخص"_s;
const QString MissingWorkshop = u"کارگاهي با کد %1 در فايل هويتي کارگاه ها و بانک اطلاعاتي يافت نشد"_s;

// The order matters: where several jobs share a description, loadState keeps the first one read,
// the one with the lowest code.
const QString JobsSql = u"SELECT Job_Code, Job_Desc FROM Tab_Job ORDER BY Job_Code"_s;
const QString ListsSql = u"SELECT ID, Mon_Kar_ID, Mon_YY, Mon_MM, Mon_Seq, MonPym FROM Kar_Mon"_s;
const QString ListRowsSql = u"SELECT Per_ID, Wor_Radif FROM Kar_Work WHERE ID = ?"_s;

// Twelve columns, read by position into an array of twelve in finish; a column added here needs
// the array and its loop bound changed too.
const QString TotalsSql = u"SELECT Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, "
                          "Mon_BimF, Mon_BimB, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon WHERE ID = ?"_s;

// The amounts each list record carries, by the field that holds each and the member it fills.
template <typename Record> struct Amount
{
    // Used twice: to read the record and, as the column name, to ask ListFileRefusal whether the
    // number fits.
    QString field;
    QVariant Record::*member;
};
template <typename Record> using Amounts = QList<Amount<Record>>;
using H = ImportedListHeader;
// MON_DISK and MON_Bimh are not in this table; headersStep reads them one by one with the same
// check.
const Amounts<H> HeaderAmounts = {
    {u"MON_BIMEH"_s, &H::Mon_Bimeh}, {u"MON_TDD"_s, &H::Mon_Tdd},   {u"MON_TROOZ"_s, &H::Mon_TRooz},
    {u"MON_TMAH"_s, &H::Mon_TMah},   {u"MON_TMAZ"_s, &H::Mon_TMaz}, {u"MON_TMASH"_s, &H::Mon_TMash},
    {u"MON_TTOTL"_s, &H::Mon_TTotl}, {u"MON_BIMK"_s, &H::Mon_BimK}, {u"MON_BIMF"_s, &H::Mon_BimF},
    {u"MON_BIMB"_s, &H::Mon_BimB},
};
using R = ImportedListRow;
const Amounts<R> RowAmounts = {
    {u"WOR_DAYS"_s, &R::Wor_Days}, {u"WOR_WAGE"_s, &R::Wor_Wage}, {u"WOR_TOTW"_s, &R::Wor_TotW},
    {u"WOR_RMAZ"_s, &R::Wor_RMaz}, {u"WOR_TOTE"_s, &R::Wor_TotE}, {u"WOR_TOTM"_s, &R::Wor_TotM},
    {u"WOR_TOTH"_s, &R::Wor_TotH}, {u"WOR_BIMK"_s, &R::Wor_BimK},
};
// Builds the field check from the same table the copy uses, so an amount added there is also
// looked for in the file.
template <typename Record> QStringList fieldsOf(const Amounts<Record>& amounts)
{
    QStringList fields;
    for (const Amount<Record>& amount : amounts)
        fields << amount.field;
    return fields;
}

// What each step reads of its file; the keys, and the fields the previous program always wrote, must be there.
const InputFields WorkshopFields = {{u"KAR_CODE"_s, u"KAR_MANG"_s},
                                    {u"KAR_NAME1"_s, u"KAR_ADRS"_s, u"KAR_RATE"_s, u"KAR_UPDATE"_s, u"KAR_OPNO"_s}};
const InputFields EmployeeFields = {{u"per_Bim"_s, u"per_LNAME"_s, u"per_FNAME"_s},
                                    {u"per_Pers"_s,   u"per_Dname"_s,  u"per_IDNO"_s, u"per_IDPL1"_s,  u"per_IDPL2"_s,
                                     u"per_BDATE"_s,  u"per_BPL"_s,    u"per_SEX"_s,  u"per_STAT"_s,   u"per_ST_DAT"_s,
                                     u"per_NAT"_s,    u"per_NDATE"_s,  u"per_BODY"_s, u"per_ODATE"_s,  u"per_KNW"_s,
                                     u"per_TYPE"_s,   u"per_JOB"_s,    u"per_OPNO"_s, u"per_UPDATE"_s, u"FLAGKIND"_s,
                                     u"per_NATCOD"_s, u"per_JOBCODE"_s}};
const InputFields WageFields = {{u"per_WAGE"_s, u"per_RMAZ"_s}, {}};
const InputFields HeaderFields = {{u"MON_KAR"_s, u"MON_PYM"_s, u"MON_YY"_s, u"MON_MM"_s, u"MON_SEQ"_s},
                                  fieldsOf(HeaderAmounts) + QStringList{u"MON_TYPE"_s, u"MON_STEP"_s, u"MON_LTYPE"_s,
                                                                        u"MON_DISK"_s, u"MON_OPNO"_s, u"MON_UPDATE"_s,
                                                                        u"MON_Bimh"_s}};
const InputFields RowFields = {{u"WOR_KAR"_s, u"WOR_PYM"_s, u"WOR_YY"_s, u"WOR_MM"_s, u"WOR_SEQ"_s, u"WOR_BIM"_s},
                               fieldsOf(RowAmounts) + QStringList{u"WOR_SDATE"_s, u"WOR_EDATE"_s, u"WOR_FLAG"_s,
                                                                  u"WOR_OPNO"_s, u"WOR_UDATE"_s, u"WOR_JOBCOD"_s,
                                                                  u"WOR_JOBNAME"_s}};

// Widths the working database holds these columns to; a longer value is refused, never cut.
constexpr int CodeWidth = 10, ContractWidth = 3, RateWidth = 2, IdNoWidth = 15, DateWidth = 10, JobWidth = 6,
              PeriodWidth = 2, ListTypeWidth = 1;

// A list's natural key.
struct ListNaturalKey
{
    // The row id of the workshop in the working database, not its code.
    qlonglong workshop = 0;
    QString yy, mm, seq, pym;
    bool operator==(const ListNaturalKey&) const = default;
};
// Must cover the same members as operator==, or equal keys could land in different buckets and a
// list would not be found.
size_t qHash(const ListNaturalKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.workshop, key.yy, key.mm, key.seq, key.pym);
}

// The rows a list had before this run, and the number above which this run's rows go.
struct ListRowsState
{
    // Also takes in the persons this run adds, so a second record for the same person in the same
    // list is skipped.
    QSet<qlonglong> persons;
    // Highest row number found when the list was first reached; it stays fixed while rows are
    // added.
    qlonglong base = 0;
};

// A contract row fills its column; an empty or shorter code is the workshop's first row.
QString contractRow(const QString& value)
{
    // Only a value of exactly three characters is kept: "012" stays "012", while "", "12" and
    // "0123" all become "000".
    return value.size() == ContractWidth ? value : NoContract;
}

// Each step returns false when the transfer ends; the outcome then says why, and the caller's long operation rolls
// everything back.
class Transfer
{
public:
    // Keeps references to the outcome and to the report inside it, so the outcome must outlive
    // this object.
    Transfer(ClsRunSql& run, LongOperation& operation, QProgressBar* tableBar, QProgressBar* allBar,
             ImportOutcome& outcome)
        : m_run(run)
        , m_operation(operation)
        , m_tableBar(tableBar)
        , m_allBar(allBar)
        , m_outcome(outcome)
        , m_report(outcome.report)
        , m_target(run)
    {}

    bool run(const TransferFiles& files);

private:
    bool open(clsDbfRecordset& rs, const QString& path);
    bool requireFields(const clsDbfRecordset& rs, const InputFields& fields, int box);
    bool loadState();
    bool employeesStep(clsDbfRecordset& rs);
    bool workshopsStep(clsDbfRecordset& rs);
    bool headersStep(clsDbfRecordset& rs);
    bool rowsStep(clsDbfRecordset& rs);
    bool finish();
    // The workshop row of the code and contract row; 0 when the code has no row at all.
    std::optional<qlonglong> workshopFor(const QString& code, const QString& pym);
    // Null only when the query for the list's present rows failed.
    ListRowsState* listRows(qlonglong list);
    // An amount read for a list column; false (counted) when it is text or one no list file could carry.
    bool amount(const ImportRecord& record, const QString& field, QVariant& into, const QString& table);
    template <typename Record>
    bool amounts(const ImportRecord& record, const Amounts<Record>& fields, Record& into, const QString& table);
    void beginStep(const clsDbfRecordset& rs);
    void tick(qint32 i);

    ClsRunSql& m_run;
    LongOperation& m_operation;
    QProgressBar* m_tableBar;
    QProgressBar* m_allBar;
    ImportOutcome& m_outcome;
    ImportReport& m_report;
    ImportTarget m_target;

    // Job description to job code, for employee records that carry a job name but no code.
    QHash<QString, QString> m_jobByDesc;
    // Why an employee was refused, by insurance number with its "00" prefix, so that the person's
    // list rows are reported with the same reason instead of as not found.
    QHash<QString, SkipReason> m_refusedBim;
    // Row ids of the lists that were in the database at the start and of those headersStep adds;
    // rowsStep finds its list here.
    QHash<ListNaturalKey, qlonglong> m_lists;
    // The lists rowsStep reached, with their state. finish works through these only, so a list
    // whose header came without any matching row keeps the totals it was imported with.
    QMap<qlonglong, ListRowsState> m_touched;
};

bool Transfer::open(clsDbfRecordset& rs, const QString& path)
{
    m_outcome.refusal = OpenInput(rs, path);
    if (m_outcome.refusal)
        m_outcome.kind = Kind::Refused;
    return !m_outcome.refusal;
}

// The box number tells the caller which of the chosen files was at fault.
bool Transfer::requireFields(const clsDbfRecordset& rs, const InputFields& fields, int box)
{
    m_outcome.refusal = CheckFields(rs, fields);
    if (!m_outcome.refusal)
        return true;
    m_outcome.kind = Kind::Refused;
    m_outcome.invalidFile = box;
    return false;
}

// Must run after any emptying of the tables, or the maps would name rows that are gone and new
// records would be skipped as already present.
bool Transfer::loadState()
{
    Recordset rs;
    if (!m_target.load() || !m_run.RunMySql(rs, JobsSql))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString desc = rs.Fields(1).toString();
        if (!m_jobByDesc.contains(desc))
            m_jobByDesc.insert(desc, rs.Fields(0).toString());
    }
    if (!m_run.RunMySql(rs, ListsSql))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const ListNaturalKey key{rs.Fields(1).toLongLong(), rs.Fields(2).toString(), rs.Fields(3).toString(),
                                 rs.Fields(4).toString(), rs.Fields(5).toString()};
        // Should two stored lists share a natural key, the first one read receives the imported
        // rows.
        if (!m_lists.contains(key))
            m_lists.insert(key, rs.Fields(0).toLongLong());
    }
    return true;
}

// The range is the full record count, deleted records included, because the loops tick for those
// as well.
void Transfer::beginStep(const clsDbfRecordset& rs)
{
    m_operation.setRange(m_tableBar, rs.getRecordCount());
}

// Called once per record before any test can skip it; a tick placed after a continue would leave
// both bars short of their ends.
void Transfer::tick(qint32 i)
{
    m_operation.yield();
    m_operation.setValue(m_tableBar, i);
    m_operation.step(m_allBar);
}

// On refusal the target is left untouched and one skip is counted, so callers must drop the record
// without counting it again.
bool Transfer::amount(const ImportRecord& record, const QString& field, QVariant& into, const QString& table)
{
    const std::optional<QVariant> number = NumberOf(record.text(field, u"N"_s));
    if (!number) {
        m_report.skip(table, SkipReason::NotANumber);
        return false;
    }
    // The previous program's fields are named as the columns they fill.
    if (const auto refused = ListFileRefusal(field, *number)) {
        m_report.skip(table, *refused);
        return false;
    }
    into = *number;
    return true;
}

template <typename Record>
bool Transfer::amounts(const ImportRecord& record, const Amounts<Record>& fields, Record& into, const QString& table)
{
    // all_of stops at the first refused amount, so a record with several bad amounts counts as one
    // skip. The members filled before that point don't matter, since the caller drops the whole
    // record.
    return std::all_of(fields.begin(), fields.end(), [&](const Amount<Record>& field) {
        return amount(record, field.field, into.*field.member, table);
    });
}

bool Transfer::employeesStep(clsDbfRecordset& rs)
{
    beginStep(rs);
    const ImportRecord r(rs, m_report);
    m_report.table(Employees);
    const qint32 count = rs.getRecordCount();
    // The file moves on in the loop header, so each continue below also advances to the next
    // record and i stays in step with it.
    for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
        tick(i);
        if (r.deleted()) {
            m_report.skip(Employees, SkipReason::Deleted);
            continue;
        }
        const QString key = r.text(u"per_Bim"_s);
        if (key.isEmpty()) {
            m_report.skip(Employees, SkipReason::EmptyKey);
            continue;
        }
        // The stored number is the file's with two zeros in front. "12345678" becomes
        // "0012345678", exactly the ten characters of CodeWidth; a nine-character number would
        // come to eleven and be refused as too long. rowsStep must build it the same way to find
        // the person.
        const QString bim = u"00"_s + key;
        const QString pers = r.text(u"per_Pers"_s);
        const QString fname = r.conv(u"per_Fname"_s, 15), lname = r.conv(u"per_Lname"_s, 22),
                      dname = r.conv(u"per_Dname"_s, 15);
        const QString idNo = r.text(u"per_IDNO"_s), bdate = Date6(r.text(u"per_BDATE"_s));
        const QString sex = r.text(u"per_SEX"_s), nat = r.text(u"per_NAT"_s), natCod = r.text(u"per_NATCOD"_s);
        QString job = r.text(u"per_JOBCODE"_s);
        QString jobName = r.conv(u"per_JOB"_s);
        // A code in the file is taken as it is, along with the file's job name. Only without one
        // is the code looked up by description.
        if (job.isEmpty()) {
            job = m_jobByDesc.value(jobName, NoJobCode);
            // The second test tells a description that is unknown from one the job table itself
            // lists under "000000"; the latter keeps its name.
            if (job == NoJobCode && !m_jobByDesc.contains(jobName))
                jobName = NoJobName;
        }
        // The employee row takes these two as numbers, the identity row further down takes the
        // file's text.
        const std::optional<QVariant> sexNumber = NumberOf(sex), natNumber = NumberOf(nat);

        // One reason per record, the first that applies. A person already in the database is
        // therefore reported as present even when other fields are too long or not numeric.
        std::optional<SkipReason> refused;
        if (m_target.employee(bim))
            refused = SkipReason::AlreadyPresent;
        else if (bim.size() > CodeWidth || pers.size() > CodeWidth || idNo.size() > IdNoWidth ||
                 natCod.size() > CodeWidth || bdate.size() > DateWidth || job.size() > JobWidth)
            refused = SkipReason::TooLong;
        else if (!sexNumber || !natNumber)
            refused = SkipReason::NotANumber;
        else if (m_target.numbersTaken(pers, natCod))
            refused = SkipReason::UniqueKey;
        if (refused) {
            m_report.skip(Employees, *refused);
            // A person already present is no obstacle to the list rows, which find the existing
            // employee, so there is no reason to remember.
            if (*refused != SkipReason::AlreadyPresent)
                m_refusedBim.insert(bim, *refused);
            continue;
        }

        // Designated initialisers have to follow the order in which the struct declares its
        // members.
        const ImportedEmployee employee{.Per_Bim = bim,
                                        .Per_Pers = pers,
                                        .Per_FName = fname,
                                        .Per_LName = lname,
                                        .Per_DName = dname,
                                        .Per_IdNo = idNo,
                                        .Per_IdPl1 = r.conv(u"per_IDPL1"_s, 30),
                                        .Per_IdPl2 = r.conv(u"per_IDPL2"_s, 18),
                                        .Per_BDate = bdate,
                                        .Per_BPL = r.text(u"per_BPL"_s),
                                        .Per_Sex = *sexNumber,
                                        .Per_Stat = r.text(u"per_STAT"_s),
                                        .Per_St_Dat = r.text(u"per_ST_DAT"_s),
                                        .Per_Nat = *natNumber,
                                        .Per_NDate = Date6s(r.text(u"per_NDATE"_s)),
                                        .Per_Body = r.text(u"per_BODY"_s),
                                        .Per_ODate = Date6s(r.text(u"per_ODATE"_s)),
                                        .Per_Knw = r.text(u"per_KNW"_s),
                                        .Per_Type = r.text(u"per_TYPE"_s),
                                        .Per_Job = job,
                                        .Per_OpNo = r.conv(u"per_OPNO"_s, 4),
                                        .Per_UpDate = r.conv(u"per_UPDATE"_s, 10),
                                        .Per_FlagKind = r.text(u"FLAGKIND"_s),
                                        .Per_JobName = jobName,
                                        .Per_NatCod = natCod};
        if (!m_target.addEmployee(employee))
            return false;
        m_report.imported(Employees);
        // The row is already in at this point: an impossible date is only counted, for the clerk
        // to look at, and does not keep the employee out.
        if (!bdate.isEmpty() && !IsPersianDate(bdate))
            ++m_report.impossibleBirthDates;

        // The identity row the employee window expects; one that is there already, photo included, stays.
        if (!m_target.hasIdentity(bim)) {
            // The birth date goes in here without slashes and at most eight characters long:
            // "1360/05/12" is stored as "13600512".
            const ImportedIdentity identity{.risuID = bim,
                                            .risuFname = fname,
                                            .risuLname = lname,
                                            .risuDname = dname,
                                            .risuIDno = idNo,
                                            .risuBdate = QString(bdate).remove(u'/').left(8),
                                            .SexCode = sex,
                                            .NationCode = nat,
                                            .risuNatCode = natCod,
                                            .Bim_pers = pers};
            if (!m_target.addIdentity(identity))
                return false;
            m_report.imported(Supports);
        }
    }
    return true;
}

bool Transfer::workshopsStep(clsDbfRecordset& rs)
{
    beginStep(rs);
    const ImportRecord r(rs, m_report);
    m_report.table(Workshops);
    const qint32 count = rs.getRecordCount();
    for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
        tick(i);
        if (r.deleted()) {
            m_report.skip(Workshops, SkipReason::Deleted);
            continue;
        }
        const QString code = r.text(u"KAR_CODE"_s);
        if (code.isEmpty()) {
            m_report.skip(Workshops, SkipReason::EmptyKey);
            continue;
        }
        const QString rate = r.text(u"KAR_RATE"_s, u"N"_s);
        // Only the first row is looked for and added here, as the file has no contract field. Rows
        // for other contracts come into being in headersStep, when a list asks for them.
        if (m_target.workshop(code, NoContract)) {
            m_report.skip(Workshops, SkipReason::AlreadyPresent);
            continue;
        }
        if (code.size() > CodeWidth || rate.size() > RateWidth) {
            m_report.skip(Workshops, SkipReason::TooLong);
            continue;
        }
        const ImportedWorkshop workshop{.Kar_Code = code,
                                        .Kar_pym = NoContract,
                                        .Kar_Name = r.conv(u"KAR_NAME1"_s, 30),
                                        .Kar_Mang = r.conv(u"KAR_MANG"_s, 30),
                                        .Kar_Adrs = r.conv(u"KAR_ADRS"_s, 40),
                                        .Kar_Rate = rate,
                                        .KAR_UPDATE = r.conv(u"KAR_UPDATE"_s, 10),
                                        .KAR_OPNO = r.conv(u"KAR_OPNO"_s, 4)};
        if (!m_target.addWorkshop(workshop))
            return false;
        m_report.imported(Workshops);
    }
    return true;
}

// A missing contract row is added as a copy of the code's first row.
std::optional<qlonglong> Transfer::workshopFor(const QString& code, const QString& pym)
{
    if (const std::optional<qlonglong> found = m_target.workshop(code, pym))
        return found;
    const ImportedWorkshop* first = m_target.firstWorkshop(code);
    if (!first)
        return 0;
    // A copy, so that changing the contract row leaves the first row as it was.
    ImportedWorkshop copy = *first;
    copy.Kar_Code = code;
    copy.Kar_pym = pym;
    return m_target.addWorkshop(copy);
}

bool Transfer::headersStep(clsDbfRecordset& rs)
{
    beginStep(rs);
    const ImportRecord r(rs, m_report);
    m_report.table(Headers);
    const qint32 count = rs.getRecordCount();
    for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
        tick(i);
        if (r.deleted()) {
            m_report.skip(Headers, SkipReason::Deleted);
            continue;
        }
        const QString code = r.text(u"MON_KAR"_s);
        if (code.isEmpty()) {
            m_report.skip(Headers, SkipReason::EmptyKey);
            continue;
        }
        const QString pym = contractRow(r.text(u"MON_PYM"_s));
        // This comes before the checks on the list itself, so a header that is skipped further
        // down may still have added its contract row.
        const std::optional<qlonglong> workshop = workshopFor(code, pym);
        if (!workshop)
            return false;
        // Unlike other bad records this ends the whole transfer instead of skipping one header,
        // and names the code in the message.
        if (*workshop == 0) {
            m_outcome.kind = Kind::MissingWorkshop;
            m_outcome.detail = MissingWorkshop.arg(code);
            return false;
        }
        // Compared as text: month "1" and month "01" make two different lists. rowsStep builds its
        // key from its own fields in the same way, so both files must write a period alike.
        const ListNaturalKey key{*workshop, r.text(u"MON_YY"_s), r.text(u"MON_MM"_s), r.text(u"MON_SEQ"_s), pym};
        // The stored header wins over the file's, but the list stays open to rowsStep, which can
        // still add persons it lacks.
        if (m_lists.contains(key)) {
            m_report.skip(Headers, SkipReason::AlreadyPresent);
            continue;
        }
        ImportedListHeader header;
        header.Mon_Kar_ID = *workshop;
        header.MonPym = pym;
        header.Mon_YY = key.yy;
        header.Mon_MM = key.mm;
        header.Mon_Seq = key.seq;
        header.Mon_Type = r.text(u"MON_TYPE"_s);
        header.Mon_Step = r.text(u"MON_STEP"_s);
        header.Mon_LType = r.text(u"MON_LTYPE"_s);
        // Year, month and sequence may have two characters each, so a sequence of "100" is
        // refused. The rows of a header skipped here are later reported as not found, unless the
        // list was already known.
        if (key.yy.size() > PeriodWidth || key.mm.size() > PeriodWidth || key.seq.size() > PeriodWidth ||
            header.Mon_LType.toString().size() > ListTypeWidth) {
            m_report.skip(Headers, SkipReason::TooLong);
            continue;
        }
        // The || reads the second amount only if the table's amounts all passed, which keeps the
        // skip count at one per record.
        if (!amounts(r, HeaderAmounts, header, Headers) || !amount(r, u"MON_DISK"_s, header.Mon_Disk, Headers))
            continue;
        header.Mon_OpNo = r.conv(u"MON_OPNO"_s, 4);
        header.Mon_UpDate = r.conv(u"MON_UPDATE"_s, 10);
        if (!amount(r, u"MON_Bimh"_s, header.Mon_BimH, Headers))
            continue;
        const std::optional<ListKey> list = ListStore(m_run).addImportedHeader(header);
        if (!list)
            return false;
        // Registers the new list at once: rows can find it, and a repeated header further down the
        // file is skipped as already present.
        m_lists.insert(key, list->id());
        m_report.imported(Headers);
    }
    return true;
}

// Reads a list's present rows on first use and answers from m_touched after that. The base must be
// taken before this run adds anything to the list, which holds because rowsStep calls this ahead
// of each insert.
ListRowsState* Transfer::listRows(qlonglong list)
{
    auto found = m_touched.find(list);
    if (found != m_touched.end())
        return &*found;
    Recordset rs;
    if (!m_run.RunMySql(rs, ListRowsSql, {list}))
        return nullptr;
    ListRowsState state;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        state.persons.insert(rs.Fields(0).toLongLong());
        // A list without rows keeps base 0, so its first numbers come from the file position
        // alone.
        state.base = std::max(state.base, rs.Fields(1).toLongLong());
    }
    return &*m_touched.insert(list, state);
}

bool Transfer::rowsStep(clsDbfRecordset& rs)
{
    beginStep(rs);
    const ImportRecord r(rs, m_report);
    m_report.table(Rows);
    const qint32 count = rs.getRecordCount();
    for (qint32 i = 1; i <= count; ++i, rs.moveNext()) {
        tick(i);
        if (r.deleted()) {
            m_report.skip(Rows, SkipReason::Deleted);
            continue;
        }
        const QString code = r.text(u"WOR_KAR"_s);
        if (code.isEmpty()) {
            m_report.skip(Rows, SkipReason::EmptyKey);
            continue;
        }
        const QString pym = contractRow(r.text(u"WOR_PYM"_s));
        // Looks up only. A row never creates a contract row, since a list it could belong to would
        // already have needed one.
        const std::optional<qlonglong> workshop = m_target.workshop(code, pym);
        const auto list =
            !workshop
                ? m_lists.constEnd()
                : m_lists.constFind({*workshop, r.text(u"WOR_YY"_s), r.text(u"WOR_MM"_s), r.text(u"WOR_SEQ"_s), pym});
        if (list == m_lists.constEnd()) {
            m_report.skip(Rows, SkipReason::NotFound);
            continue;
        }
        const QString bim = u"00"_s + r.text(u"WOR_BIM"_s);
        const ImportTarget::Employee* person = m_target.employee(bim);
        if (!person) {
            // Falls back to not found when the number was in neither the database nor the employee
            // file.
            m_report.skip(Rows, m_refusedBim.value(bim, SkipReason::NotFound));
            continue;
        }
        ListRowsState* state = listRows(*list);
        if (!state)
            return false;
        // A person appears once per list; the row that is already there stays and the file's is
        // dropped.
        if (state->persons.contains(person->id)) {
            m_report.skip(Rows, SkipReason::AlreadyPresent);
            continue;
        }
        QString jobCode = r.text(u"WOR_JOBCOD"_s), jobName = r.text(u"WOR_JOBNAME"_s);
        // Code and name are taken as a pair: if the file lacks either one, both come from the
        // employee, so that they can't contradict each other.
        if (jobCode.isEmpty() || jobName.isEmpty()) {
            jobCode = person->job;
            jobName = person->jobName;
        }
        ImportedListRow row;
        row.ID = ListKey(*list);
        row.Per_ID = person->id;
        row.Wor_Pym = pym;
        if (!amounts(r, RowAmounts, row, Rows))
            continue;
        row.Wor_SDate = Date6(r.text(u"WOR_SDATE"_s));
        row.Wor_EDate = Date6(r.text(u"WOR_EDATE"_s));
        row.WOR_FLAG = r.text(u"WOR_FLAG"_s);
        row.WOR_OPNO = r.conv(u"WOR_OPNO"_s, 4);
        row.WOR_UPDATE = r.conv(u"WOR_UDATE"_s, 10);
        // i is the position in the whole file, not within the list. With base 12, records 5 and 9
        // of the file get 17 and 21: after the old rows and in file order, with gaps that finish
        // closes by renumbering.
        row.Wor_Radif = state->base + i;
        row.Wor_JobCod = jobCode;
        row.Wor_JobName = jobName;
        if (!ListStore(m_run).addImportedRows({row}))
            return false;
        // Only after the insert: a record dropped for a bad amount leaves the person free for a
        // later record of the same list.
        state->persons.insert(person->id);
        m_report.imported(Rows);
    }
    return true;
}

// Needs all rows to be in place. For each list reached, the totals are read before and after the
// header is rewritten, and a difference counts as a corrected header; that includes a stored list
// whose totals changed because this run added rows.
bool Transfer::finish()
{
    if (!ListStore(m_run).fillEmptyContractRows())
        return false;
    const auto totals = [this](qlonglong list) -> std::optional<std::array<double, 12>> {
        Recordset rs;
        if (!m_run.RunMySql(rs, TotalsSql, {list}))
            return std::nullopt;
        // Starts at zero, so a list without a result row gives twelve zeros; no value at all means
        // the query failed.
        std::array<double, 12> values{};
        for (int i = 0; !rs.Eof() && i < 12; ++i)
            values[i] = rs.Fields(i).toDouble();
        return values;
    };
    for (auto it = m_touched.constBegin(); it != m_touched.constEnd(); ++it) {
        m_operation.yield();
        // This run's rows were numbered after the list's own: renumbering keeps those and follows file order.
        if (!ListStore(m_run).renumberRows(::ListKey(it.key())))
            return false;
        const auto before = totals(it.key());
        // If the earlier totals could not be read, the || ends the run before the header is
        // touched.
        if (!before || !RewriteListHeader(m_run, ::ListKey(it.key())))
            return false;
        const auto after = totals(it.key());
        if (!after)
            return false;
        // Compared exactly, without a tolerance: both sides come from the same columns, so an
        // unchanged header gives equal values.
        if (*after != *before)
            ++m_report.correctedHeaders;
    }
    return true;
}

bool Transfer::run(const TransferFiles& files)
{
    clsDbfRecordset workshops, employees, wages, headers, rows;
    // Stops at the first file that won't open, with its refusal already in the outcome.
    if (!open(workshops, files.workshops) || !open(employees, files.employees) || !open(wages, files.wages) ||
        !open(headers, files.headers) || !open(rows, files.rows))
        return false;
    // When several files lack fields, this order decides which one is named: wages first,
    // employees last.
    if (!requireFields(wages, WageFields, TransferFiles::Wages) ||
        !requireFields(workshops, WorkshopFields, TransferFiles::Workshops) ||
        !requireFields(rows, RowFields, TransferFiles::Rows) ||
        !requireFields(headers, HeaderFields, TransferFiles::Headers) ||
        !requireFields(employees, EmployeeFields, TransferFiles::Employees))
        return false;
    // The steps read from the current record and only move forward, so each file should stand at
    // its first record. In an empty file there is nowhere to move, and its loop runs zero times.
    for (clsDbfRecordset* rs : {&employees, &wages, &rows, &workshops, &headers}) {
        if (!rs->Bof() && !rs->Eof())
            rs->moveFirst();
    }
    // After all checks, so that an unsuitable file is refused before anything is deleted, and
    // before loadState, so that the maps are filled from the emptied tables.
    if (files.emptyFirst && !m_target.emptyAll())
        return false;
    // The wage file is checked, never walked: counting its records would leave the bar short of its end.
    m_operation.setRange(m_allBar, qint64(workshops.getRecordCount()) + employees.getRecordCount() +
                                       headers.getRecordCount() + rows.getRecordCount());
    // The && chain ends at the first step that fails. Employees come before rows so that both the
    // new persons and the refusal reasons are known by then; workshops come before headers, which
    // would otherwise stop at a missing code.
    return loadState() && employeesStep(employees) && workshopsStep(workshops) && headersStep(headers) &&
           rowsStep(rows) && finish();
}

} // namespace

// Success shows only in the returned kind. Any other kind may follow rows already written, so the
// caller must then let its operation roll back.
ImportOutcome TransferTablesFrom(ClsRunSql& run, LongOperation& operation, QProgressBar* tableBar, QProgressBar* allBar,
                                 const TransferFiles& files)
{
    ImportOutcome outcome;
    Transfer transfer(run, operation, tableBar, allBar, outcome);
    try {
        // On false the kind is left alone: either a step has set it or it still has its initial
        // value.
        if (transfer.run(files))
            outcome.kind = Kind::Done;
    } catch (const UnreadableRecord& unreadable) {
        // Reading a record can throw in the middle of a step, which skips the remaining steps; the
        // refusal carried by the exception becomes the outcome's.
        outcome.kind = Kind::Refused;
        outcome.refusal = unreadable.refusal;
    }
    return outcome;
}
