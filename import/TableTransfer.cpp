#include "import/TableTransfer.h"

#include "core/ClsRunSql.h"
#include "core/LongOperation.h"
#include "export/clsDbfRecordset.h"
#include "import/ImportRecord.h"
#include "import/InputFile.h"
#include "import/ListFileAmounts.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <array>

using namespace Qt::StringLiterals;
using Kind = ImportOutcome::Kind;

namespace {

const QString Employees = u"افراد"_s;
const QString Supports = u"اطلاعات هويتي تکميلي"_s;
const QString Workshops = u"کارگاه ها"_s;
const QString Headers = u"ليست هاي ماهانه"_s;
const QString Rows = u"ريز کارکرد"_s;
const QString NoContract = u"000"_s;
const QString NoJobCode = u"000000"_s;
const QString NoJobName = u"نامشخص"_s;

// The lists go between the wages and the workshops they refer to.
const QString EmptyWagesSql = u"DELETE FROM Bim_Wage"_s;
const QStringList EmptySql = {u"DELETE FROM Kar_Spec"_s, u"DELETE FROM Support"_s, u"DELETE FROM Bim_Spec"_s};
const QString JobsSql = u"SELECT Job_Code, Job_Desc FROM Tab_Job ORDER BY Job_Code"_s;
const QString EmployeesSql =
    u"SELECT Per_ID, Per_Bim, Per_Pers, Per_NatCod, Per_Job, Per_JobName FROM Bim_Spec ORDER BY Per_ID"_s;
const QString SupportsSql = u"SELECT risuID FROM Support WHERE risuID IS NOT NULL"_s;
const QString WorkshopsSql = u"SELECT Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, KAR_UPDATE, "
                             "KAR_OPNO FROM Kar_Spec ORDER BY Kar_ID"_s;
const QString ListsSql = u"SELECT ID, Mon_Kar_ID, Mon_YY, Mon_MM, Mon_Seq, MonPym FROM Kar_Mon"_s;
const QString ListRowsSql = u"SELECT Per_ID, Wor_Radif FROM Kar_Work WHERE ID = ?"_s;

const QString EmployeeSql =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, per_IDPL2, "
    "Per_BDate, per_BPL, Per_Sex, per_STAT, per_ST_DAT, Per_Nat, per_NDATE, per_BODY, per_ODATE, per_KNW, per_TYPE, "
    "Per_Job, per_OPNO, per_UPDATE, per_FLAGKIND, Per_JobName, Per_NatCod) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString EmployeeIdSql = u"SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = ?"_s;
const QString SupportSql = u"INSERT INTO Support (risuID, risuFname, risuLname, risuDname, risuIDno, risuBdate, "
                           "SexCode, NationCode, risuNatCode, Bim_pers) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString WorkshopSql = u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, "
                            "KAR_UPDATE, KAR_OPNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString WorkshopIdSql = u"SELECT Kar_ID FROM Kar_Spec WHERE Kar_Code = ? AND Kar_pym = ?"_s;
const QString TotalsSql = u"SELECT Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, "
                          "Mon_BimF, Mon_BimB, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon WHERE ID = ?"_s;

const QStringList HeaderNumbers = {u"MON_BIMEH"_s, u"MON_TDD"_s,   u"MON_TROOZ"_s, u"MON_TMAH"_s, u"MON_TMAZ"_s,
                                   u"MON_TMASH"_s, u"MON_TTOTL"_s, u"MON_BIMK"_s,  u"MON_BIMF"_s, u"MON_BIMB"_s};
const QStringList RowNumbers = {u"WOR_DAYS"_s, u"WOR_WAGE"_s, u"WOR_TOTW"_s, u"WOR_RMAZ"_s,
                                u"WOR_TOTE"_s, u"WOR_TOTM"_s, u"WOR_TOTH"_s, u"WOR_BIMK"_s};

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
                                  HeaderNumbers + QStringList{u"MON_TYPE"_s, u"MON_STEP"_s, u"MON_LTYPE"_s,
                                                              u"MON_DISK"_s, u"MON_OPNO"_s, u"MON_UPDATE"_s,
                                                              u"MON_Bimh"_s}};
const InputFields RowFields = {{u"WOR_KAR"_s, u"WOR_PYM"_s, u"WOR_YY"_s, u"WOR_MM"_s, u"WOR_SEQ"_s, u"WOR_BIM"_s},
                               RowNumbers + QStringList{u"WOR_SDATE"_s, u"WOR_EDATE"_s, u"WOR_FLAG"_s, u"WOR_OPNO"_s,
                                                        u"WOR_UDATE"_s, u"WOR_JOBCOD"_s, u"WOR_JOBNAME"_s}};

// Widths the working database holds these columns to; a longer value is refused, never cut.
constexpr int CodeWidth = 10, ContractWidth = 3, RateWidth = 2, IdNoWidth = 15, DateWidth = 10, JobWidth = 6,
              PeriodWidth = 2, ListTypeWidth = 1;

// A list's natural key.
struct ListNaturalKey
{
    qlonglong workshop = 0;
    QString yy, mm, seq, pym;
    bool operator==(const ListNaturalKey&) const = default;
};
size_t qHash(const ListNaturalKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.workshop, key.yy, key.mm, key.seq, key.pym);
}

struct Employee
{
    qlonglong id = 0;
    QString job, jobName;
};

struct Workshop
{
    qlonglong id = 0;
    QVariantList copied; // Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, KAR_UPDATE, KAR_OPNO
};

// The rows a list had before this run, and the number above which this run's rows go.
struct ListRowsState
{
    QSet<qlonglong> persons;
    qlonglong base = 0;
};

// A contract row fills its column; an empty or shorter code is the workshop's first row.
QString contractRow(const QString& value)
{
    return value.size() == ContractWidth ? value : NoContract;
}

// Ends the transfer; the caller's long operation then rolls everything back.
struct Stop
{
    explicit Stop(Kind why = Kind::Failed, QString about = {}, std::optional<InputRefusal> file = {}, int inBox = -1)
        : kind(why)
        , detail(std::move(about))
        , refusal(std::move(file))
        , box(inBox)
    {}
    Kind kind;
    QString detail;
    std::optional<InputRefusal> refusal;
    int box;
};

class Transfer
{
public:
    Transfer(ClsRunSql& run, LongOperation& operation, QProgressBar* tableBar, QProgressBar* allBar,
             ImportReport& report)
        : m_run(run)
        , m_operation(operation)
        , m_tableBar(tableBar)
        , m_allBar(allBar)
        , m_report(report)
    {}

    void run(const TransferFiles& files);

private:
    void open(clsDbfRecordset& rs, const QString& path);
    void requireFields(const clsDbfRecordset& rs, const InputFields& fields, int box);
    void exec(const QString& sql, const QVariantList& params = {});
    Recordset query(const QString& sql, const QVariantList& params = {});
    void loadState();
    void employeesStep(clsDbfRecordset& rs);
    void workshopsStep(clsDbfRecordset& rs);
    void headersStep(clsDbfRecordset& rs);
    void rowsStep(clsDbfRecordset& rs);
    void finish();
    qlonglong workshopFor(const QString& code, const QString& pym);
    ListRowsState& listRows(qlonglong list);
    // Numbers read for numeric columns; false (counted) when one is text or one no list file could carry.
    bool numbers(const ImportRecord& record, const QStringList& fields, QVariantList& into, const QString& table);
    void beginStep(const clsDbfRecordset& rs);
    void tick(qint32 i);

    ClsRunSql& m_run;
    LongOperation& m_operation;
    QProgressBar* m_tableBar;
    QProgressBar* m_allBar;
    ImportReport& m_report;

    QHash<QString, QString> m_jobByDesc;
    QHash<QString, qlonglong> m_employeeByBim, m_employeeByPers, m_employeeByNatCod;
    QHash<qlonglong, Employee> m_employees;
    QHash<QString, SkipReason> m_refusedBim;
    QSet<QString> m_supports;
    QHash<QString, Workshop> m_workshops;     // by code + '|' + contract row
    QHash<QString, Workshop> m_firstWorkshop; // by code: the one with the lowest Kar_ID
    QHash<ListNaturalKey, qlonglong> m_lists;
    QMap<qlonglong, ListRowsState> m_touched;
};

void Transfer::open(clsDbfRecordset& rs, const QString& path)
{
    if (const auto refusal = OpenInput(rs, path))
        throw Stop{Kind::Refused, {}, refusal};
}

void Transfer::requireFields(const clsDbfRecordset& rs, const InputFields& fields, int box)
{
    if (const auto refusal = CheckFields(rs, fields))
        throw Stop{Kind::Refused, {}, refusal, box};
}

void Transfer::exec(const QString& sql, const QVariantList& params)
{
    // Refusals are decided before a statement runs: one that fails is the storage's or the connection's failure,
    // which the data layer has reported.
    if (!m_run.IDU(sql, params))
        throw Stop{Kind::Failed, {}};
}

Recordset Transfer::query(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    if (!m_run.RunMySql(rs, sql, params))
        throw Stop{Kind::Failed, {}};
    return rs;
}

void Transfer::loadState()
{
    for (Recordset rs = query(JobsSql); !rs.Eof(); rs.MoveNext()) {
        const QString desc = rs.Fields(1).toString();
        if (!m_jobByDesc.contains(desc))
            m_jobByDesc.insert(desc, rs.Fields(0).toString());
    }
    for (Recordset rs = query(EmployeesSql); !rs.Eof(); rs.MoveNext()) {
        const qlonglong id = rs.Fields(0).toLongLong();
        m_employeeByBim.insert(rs.Fields(1).toString(), id);
        if (!rs.Fields(2).toString().isEmpty())
            m_employeeByPers.insert(rs.Fields(2).toString(), id);
        if (!rs.Fields(3).toString().isEmpty())
            m_employeeByNatCod.insert(rs.Fields(3).toString(), id);
        m_employees.insert(id, {id, rs.Fields(4).toString(), rs.Fields(5).toString()});
    }
    for (Recordset rs = query(SupportsSql); !rs.Eof(); rs.MoveNext())
        m_supports.insert(rs.Fields(0).toString());
    for (Recordset rs = query(WorkshopsSql); !rs.Eof(); rs.MoveNext()) {
        Workshop workshop{rs.Fields(0).toLongLong(), {}};
        for (int i = 3; i <= 8; ++i)
            workshop.copied << rs.Fields(i);
        const QString code = rs.Fields(1).toString();
        m_workshops.insert(code + u'|' + rs.Fields(2).toString(), workshop);
        if (!m_firstWorkshop.contains(code))
            m_firstWorkshop.insert(code, workshop);
    }
    for (Recordset rs = query(ListsSql); !rs.Eof(); rs.MoveNext()) {
        const ListNaturalKey key{rs.Fields(1).toLongLong(), rs.Fields(2).toString(), rs.Fields(3).toString(),
                                 rs.Fields(4).toString(), rs.Fields(5).toString()};
        if (!m_lists.contains(key))
            m_lists.insert(key, rs.Fields(0).toLongLong());
    }
}

void Transfer::beginStep(const clsDbfRecordset& rs)
{
    m_operation.setRange(m_tableBar, rs.getRecordCount());
}

void Transfer::tick(qint32 i)
{
    m_operation.yield();
    m_operation.setValue(m_tableBar, i);
    m_operation.step(m_allBar);
}

bool Transfer::numbers(const ImportRecord& record, const QStringList& fields, QVariantList& into, const QString& table)
{
    for (const QString& field : fields) {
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
        into << *number;
    }
    return true;
}

void Transfer::employeesStep(clsDbfRecordset& rs)
{
    beginStep(rs);
    const ImportRecord r(rs, m_report);
    m_report.table(Employees);
    const qint32 count = rs.getRecordCount();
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
        const QString bim = u"00"_s + key;
        const QString pers = r.text(u"per_Pers"_s);
        const QString fname = r.conv(u"per_Fname"_s, 15), lname = r.conv(u"per_Lname"_s, 22),
                      dname = r.conv(u"per_Dname"_s, 15);
        const QString idNo = r.text(u"per_IDNO"_s), bdate = Date6(r.text(u"per_BDATE"_s));
        const QString sex = r.text(u"per_SEX"_s), nat = r.text(u"per_NAT"_s), natCod = r.text(u"per_NATCOD"_s);
        QString job = r.text(u"per_JOBCODE"_s);
        QString jobName = r.conv(u"per_JOB"_s);
        if (job.isEmpty()) {
            job = m_jobByDesc.value(jobName, NoJobCode);
            if (job == NoJobCode && !m_jobByDesc.contains(jobName))
                jobName = NoJobName;
        }
        const std::optional<QVariant> sexNumber = NumberOf(sex), natNumber = NumberOf(nat);

        std::optional<SkipReason> refused;
        if (m_employeeByBim.contains(bim))
            refused = SkipReason::AlreadyPresent;
        else if (bim.size() > CodeWidth || pers.size() > CodeWidth || idNo.size() > IdNoWidth ||
                 natCod.size() > CodeWidth || bdate.size() > DateWidth || job.size() > JobWidth)
            refused = SkipReason::TooLong;
        else if (!sexNumber || !natNumber)
            refused = SkipReason::NotANumber;
        else if ((!pers.isEmpty() && m_employeeByPers.contains(pers)) ||
                 (!natCod.isEmpty() && m_employeeByNatCod.contains(natCod)))
            refused = SkipReason::UniqueKey;
        if (refused) {
            m_report.skip(Employees, *refused);
            if (*refused != SkipReason::AlreadyPresent)
                m_refusedBim.insert(bim, *refused);
            continue;
        }

        exec(EmployeeSql, {bim,
                           pers,
                           fname,
                           lname,
                           dname,
                           idNo,
                           r.conv(u"per_IDPL1"_s, 30),
                           r.conv(u"per_IDPL2"_s, 18),
                           bdate,
                           r.text(u"per_BPL"_s),
                           *sexNumber,
                           r.text(u"per_STAT"_s),
                           r.text(u"per_ST_DAT"_s),
                           *natNumber,
                           Date6s(r.text(u"per_NDATE"_s)),
                           r.text(u"per_BODY"_s),
                           Date6s(r.text(u"per_ODATE"_s)),
                           r.text(u"per_KNW"_s),
                           r.text(u"per_TYPE"_s),
                           job,
                           r.conv(u"per_OPNO"_s, 4),
                           r.conv(u"per_UPDATE"_s, 10),
                           r.text(u"FLAGKIND"_s),
                           jobName,
                           natCod});
        Recordset idRs = query(EmployeeIdSql, {bim});
        if (idRs.Eof())
            throw Stop{Kind::Failed, {}};
        const qlonglong id = idRs.Fields(0).toLongLong();
        m_employeeByBim.insert(bim, id);
        if (!pers.isEmpty())
            m_employeeByPers.insert(pers, id);
        if (!natCod.isEmpty())
            m_employeeByNatCod.insert(natCod, id);
        m_employees.insert(id, {id, job, jobName});
        m_report.imported(Employees);
        if (!bdate.isEmpty() && !IsPersianDate(bdate))
            ++m_report.impossibleBirthDates;

        // The identity row the employee window expects; one that is there already, photo included, stays.
        if (!m_supports.contains(bim)) {
            exec(SupportSql,
                 {bim, fname, lname, dname, idNo, QString(bdate).remove(u'/').left(8), sex, nat, natCod, pers});
            m_supports.insert(bim);
            m_report.imported(Supports);
        }
    }
}

void Transfer::workshopsStep(clsDbfRecordset& rs)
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
        if (m_workshops.contains(code + u'|' + NoContract)) {
            m_report.skip(Workshops, SkipReason::AlreadyPresent);
            continue;
        }
        if (code.size() > CodeWidth || rate.size() > RateWidth) {
            m_report.skip(Workshops, SkipReason::TooLong);
            continue;
        }
        const QVariantList copied = {r.conv(u"KAR_NAME1"_s, 30),  r.conv(u"KAR_MANG"_s, 30),
                                     r.conv(u"KAR_ADRS"_s, 40),   rate,
                                     r.conv(u"KAR_UPDATE"_s, 10), r.conv(u"KAR_OPNO"_s, 4)};
        exec(WorkshopSql, QVariantList{code, NoContract} + copied);
        Recordset idRs = query(WorkshopIdSql, {code, NoContract});
        if (idRs.Eof())
            throw Stop{Kind::Failed, {}};
        const Workshop workshop{idRs.Fields(0).toLongLong(), copied};
        m_workshops.insert(code + u'|' + NoContract, workshop);
        if (!m_firstWorkshop.contains(code))
            m_firstWorkshop.insert(code, workshop);
        m_report.imported(Workshops);
    }
}

// The workshop row of the code and contract row; a missing contract row is added as a copy of the code's first
// row. 0 when the code has no row at all.
qlonglong Transfer::workshopFor(const QString& code, const QString& pym)
{
    const auto found = m_workshops.constFind(code + u'|' + pym);
    if (found != m_workshops.constEnd())
        return found->id;
    const auto first = m_firstWorkshop.constFind(code);
    if (first == m_firstWorkshop.constEnd())
        return 0;
    exec(WorkshopSql, QVariantList{code, pym} + first->copied);
    Recordset idRs = query(WorkshopIdSql, {code, pym});
    if (idRs.Eof())
        throw Stop{Kind::Failed, {}};
    const Workshop copy{idRs.Fields(0).toLongLong(), first->copied};
    m_workshops.insert(code + u'|' + pym, copy);
    return copy.id;
}

void Transfer::headersStep(clsDbfRecordset& rs)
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
        const qlonglong workshop = workshopFor(code, pym);
        if (workshop == 0)
            throw Stop{Kind::MissingWorkshop, code};
        const ListNaturalKey key{workshop, r.text(u"MON_YY"_s), r.text(u"MON_MM"_s), r.text(u"MON_SEQ"_s), pym};
        if (m_lists.contains(key)) {
            m_report.skip(Headers, SkipReason::AlreadyPresent);
            continue;
        }
        const QString type = r.text(u"MON_TYPE"_s), step = r.text(u"MON_STEP"_s), ltype = r.text(u"MON_LTYPE"_s);
        if (key.yy.size() > PeriodWidth || key.mm.size() > PeriodWidth || key.seq.size() > PeriodWidth ||
            ltype.size() > ListTypeWidth) {
            m_report.skip(Headers, SkipReason::TooLong);
            continue;
        }
        QVariantList values = {workshop, pym, key.yy, key.mm, key.seq};
        if (!numbers(r, HeaderNumbers, values, Headers))
            continue;
        values << type << step << ltype;
        if (!numbers(r, {u"MON_DISK"_s}, values, Headers))
            continue;
        values << r.conv(u"MON_OPNO"_s, 4) << r.conv(u"MON_UPDATE"_s, 10);
        if (!numbers(r, {u"MON_Bimh"_s}, values, Headers))
            continue;
        const std::optional<ListKey> list = ListStore(m_run).addImportedHeader(values);
        if (!list)
            throw Stop{Kind::Failed, {}};
        m_lists.insert(key, list->id());
        m_report.imported(Headers);
    }
}

ListRowsState& Transfer::listRows(qlonglong list)
{
    auto found = m_touched.find(list);
    if (found != m_touched.end())
        return *found;
    ListRowsState state;
    for (Recordset rs = query(ListRowsSql, {list}); !rs.Eof(); rs.MoveNext()) {
        state.persons.insert(rs.Fields(0).toLongLong());
        state.base = std::max(state.base, rs.Fields(1).toLongLong());
    }
    return *m_touched.insert(list, state);
}

void Transfer::rowsStep(clsDbfRecordset& rs)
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
        const auto workshop = m_workshops.constFind(code + u'|' + pym);
        const auto list = workshop == m_workshops.constEnd()
                              ? m_lists.constEnd()
                              : m_lists.constFind({workshop->id, r.text(u"WOR_YY"_s), r.text(u"WOR_MM"_s),
                                                   r.text(u"WOR_SEQ"_s), pym});
        if (list == m_lists.constEnd()) {
            m_report.skip(Rows, SkipReason::NotFound);
            continue;
        }
        const QString bim = u"00"_s + r.text(u"WOR_BIM"_s);
        const auto person = m_employeeByBim.constFind(bim);
        if (person == m_employeeByBim.constEnd()) {
            m_report.skip(Rows, m_refusedBim.value(bim, SkipReason::NotFound));
            continue;
        }
        ListRowsState& state = listRows(*list);
        if (state.persons.contains(*person)) {
            m_report.skip(Rows, SkipReason::AlreadyPresent);
            continue;
        }
        QString jobCode = r.text(u"WOR_JOBCOD"_s), jobName = r.text(u"WOR_JOBNAME"_s);
        if (jobCode.isEmpty() || jobName.isEmpty()) {
            const Employee& employee = m_employees[*person];
            jobCode = employee.job;
            jobName = employee.jobName;
        }
        QVariantList values = {*list, *person, pym};
        if (!numbers(r, RowNumbers, values, Rows))
            continue;
        values << Date6(r.text(u"WOR_SDATE"_s)) << Date6(r.text(u"WOR_EDATE"_s)) << r.text(u"WOR_FLAG"_s)
               << r.conv(u"WOR_OPNO"_s, 4) << r.conv(u"WOR_UDATE"_s, 10) << state.base + i << jobCode << jobName;
        if (!ListStore(m_run).addImportedRows(values))
            throw Stop{Kind::Failed, {}};
        state.persons.insert(*person);
        m_report.imported(Rows);
    }
}

void Transfer::finish()
{
    if (!ListStore(m_run).fillEmptyContractRows())
        throw Stop{Kind::Failed, {}};
    const auto totals = [this](qlonglong list) {
        Recordset rs = query(TotalsSql, {list});
        std::array<double, 12> values{};
        for (int i = 0; !rs.Eof() && i < 12; ++i)
            values[i] = rs.Fields(i).toDouble();
        return values;
    };
    for (auto it = m_touched.constBegin(); it != m_touched.constEnd(); ++it) {
        m_operation.yield();
        // This run's rows were numbered after the list's own: renumbering keeps those and follows file order.
        if (!ListStore(m_run).renumberRows(::ListKey(it.key())))
            throw Stop{Kind::Failed, {}};
        const auto before = totals(it.key());
        if (!RewriteListHeader(m_run, ::ListKey(it.key())))
            throw Stop{Kind::Failed, {}};
        if (totals(it.key()) != before)
            ++m_report.correctedHeaders;
    }
}

void Transfer::run(const TransferFiles& files)
{
    clsDbfRecordset workshops, employees, wages, headers, rows;
    open(workshops, files.workshops);
    open(employees, files.employees);
    open(wages, files.wages);
    open(headers, files.headers);
    open(rows, files.rows);
    requireFields(wages, WageFields, TransferFiles::Wages);
    requireFields(workshops, WorkshopFields, TransferFiles::Workshops);
    requireFields(rows, RowFields, TransferFiles::Rows);
    requireFields(headers, HeaderFields, TransferFiles::Headers);
    requireFields(employees, EmployeeFields, TransferFiles::Employees);
    for (clsDbfRecordset* rs : {&employees, &wages, &rows, &workshops, &headers}) {
        if (!rs->Bof() && !rs->Eof())
            rs->moveFirst();
    }
    if (files.emptyFirst) {
        exec(EmptyWagesSql);
        if (!ListStore(m_run).removeAllLists())
            throw Stop{Kind::Failed, {}};
        for (const QString& sql : EmptySql)
            exec(sql);
    }
    // The wage file is checked, never walked: counting its records would leave the bar short of its end.
    m_operation.setRange(m_allBar, qint64(workshops.getRecordCount()) + employees.getRecordCount() +
                                       headers.getRecordCount() + rows.getRecordCount());
    loadState();
    employeesStep(employees);
    workshopsStep(workshops);
    headersStep(headers);
    rowsStep(rows);
    finish();
}

} // namespace

ImportOutcome TransferTablesFrom(ClsRunSql& run, LongOperation& operation, QProgressBar* tableBar, QProgressBar* allBar,
                                 const TransferFiles& files)
{
    ImportOutcome outcome;
    Transfer transfer(run, operation, tableBar, allBar, outcome.report);
    try {
        transfer.run(files);
        outcome.kind = Kind::Done;
    } catch (const Stop& stop) {
        outcome.kind = stop.kind;
        outcome.detail = stop.detail;
        outcome.refusal = stop.refusal;
        outcome.invalidFile = stop.box;
    } catch (const UnreadableRecord& unreadable) {
        outcome.kind = Kind::Refused;
        outcome.refusal = unreadable.refusal;
    }
    return outcome;
}
