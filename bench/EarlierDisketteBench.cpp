// The earlier edition's export of lists of 5,000, 50,000 and 100,000 rows against their floors, with the cost per
// row. Ours: its writer in each form (the list's queries, every value checked, both files through the whole-file
// writer). The floor (ExportStepFloor): the rows' query stepped with sqlite3_step, each value encoded once (texts
// into the Windows Arabic code page through a reused buffer, numbers as digits) straight onto the line or into its
// field of the record, and each file's bytes written in large pieces as the rows are made, with the same flush;
// before the timing its files are checked to hold the writer's bytes. It leaves out what only the writer does:
// checking each value, the header's query, finding the template's fields, the temporary files and their renames.
// The lists' headers carry no totals, so the dBASE form holds each of them. Goal: at most 2x.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "earlier/EarlierDiskette.h"
#include "earlier/EarlierFileLayout.h"
#include "platform/Windows1256.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Sizes[] = {5000, 50000, 100000};

using Value = FloorValue;
// DSKWOR00's fields in the earlier edition's order, from the columns of RowsSql, as the bench's lists store them.
const FloorValue DbfValues[] = {
    {0, Value::Bytes},      {1, Value::TextNumber, -1, 2},
    {2, Value::TextNumber}, {3, Value::Bytes},
    {4, Value::Bytes},      {5, Value::Cp1256},
    {6, Value::Cp1256},     {7, Value::Cp1256},
    {8, Value::Bytes},      {9, Value::Cp1256},
    {-1, Value::Empty},     {10, Value::Bytes},
    {11, Value::Sex},       {12, Value::Nationality},
    {13, Value::Cp1256},    {14, Value::Bytes},
    {15, Value::Bytes},     {16, Value::Number},
    {17, Value::Number},    {18, Value::Number},
    {19, Value::Number},    {20, Value::Number},
    {21, Value::Number},    {22, Value::Number},
    {-1, Value::Zero},      {23, Value::Bytes},
};
// The same on a line of the text form, which has no field for the empty issue date.
const FloorValue TextValues[] = {
    {0, Value::Bytes},   {1, Value::Bytes, -1, 2}, {2, Value::Bytes},        {3, Value::Bytes},   {4, Value::Bytes},
    {5, Value::Cp1256},  {6, Value::Cp1256},       {7, Value::Cp1256},       {8, Value::Bytes},   {9, Value::Cp1256},
    {10, Value::Bytes},  {11, Value::Sex},         {12, Value::Nationality}, {13, Value::Cp1256}, {14, Value::Bytes},
    {15, Value::Bytes},  {16, Value::Number},      {17, Value::Number},      {18, Value::Number}, {19, Value::Number},
    {20, Value::Number}, {21, Value::Number},      {22, Value::Number},      {-1, Value::Zero},   {23, Value::Bytes},
};

const char* const RowsSql =
    "SELECT Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, "
    "Per_BDate, Per_Sex, Per_Nat, Per_JobName, Wor_SDate, Wor_EDate, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
    "Wor_TotM, Wor_TotH, Wor_BimK, Per_Job FROM QKar_Work WHERE ID = ? AND Per_ID IS NOT NULL "
    "ORDER BY Wor_Radif, Per_ID";

double fillList(QSqlDatabase db, int rows, int month, int firstPerson)
{
    QSqlQuery q(db);
    db.transaction();
    if (firstPerson == 0)
        q.exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES ('1234567890', '000', "
               "'شركت نمونه', 'علي رضايي', 'تهران خيابان آزادي')"_s);
    q.prepare(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Disk) VALUES (1, '000', '1403', "
              "?, '01', 0)"_s);
    q.addBindValue(u"%1"_s.arg(month, 2, 10, QChar(u'0')));
    q.exec();
    const double id = q.lastInsertId().toDouble();
    QSqlQuery person(db), row(db);
    person.prepare(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, "
                   "Per_BDate, Per_Sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, 'علي', 'حسن', '1234', 'تهران', "
                   "'1370/01/15', 1, 1, '123456', 'كارگر ساده')"_s);
    row.prepare(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotM, "
                "Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate) VALUES (?, ?, ?, 30, 500000, 15000000, 1000000, "
                "16000000, 16000000, 1120000, '1403/07/01', '1403/07/30')"_s);
    for (int i = 0; i < rows; ++i) {
        person.addBindValue(u"%1"_s.arg(firstPerson + i + 1, 10, 10, QChar(u'0')));
        person.addBindValue(u"محمدي"_s + QString::number(i % 97));
        person.exec();
        row.addBindValue(id);
        row.addBindValue(person.lastInsertId());
        row.addBindValue(rows - i);
        row.exec();
    }
    db.commit();
    return id;
}

} // namespace

void EarlierDisketteBench(BenchContext& bench)
{
    // The earlier edition's own database in a data folder of its own.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"DataBase"_s);
    clsConnection connection;
    connection.setProvider(clsConnection::Jet);
    connection.setServername(DataFolder::oldDatabase(data));
    sqlite3* bare = nullptr;
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), data).ok || !connection.ConnectMeToDB() ||
        sqlite3_open(DataFolder::oldDatabase(data).toUtf8().constData(), &bare) != SQLITE_OK) {
        std::fputs("earlier export bench: cannot prepare its data folder\n", stderr);
        return;
    }
    ClsRunSql run;
    run.setCnn(&connection);
    const FloorWords words = {Windows1256::fromText(u"مرد"), Windows1256::fromText(u"زن"),
                              Windows1256::fromText(u"ايراني"), Windows1256::fromText(u"غيرايراني")};
    QByteArray worHead = ReadAll(EarlierFileLayout::DskWorTemplate(data));
    if (worHead.endsWith('\x1A'))
        worHead.chop(1);
    const std::vector<DbfFieldDef>& fields = EarlierFileLayout::DskWorFields();

    int firstPerson = 0;
    int month = 7;
    for (int rows : Sizes) {
        const double id = fillList(connection.cnn(), rows, month++, firstPerson);
        firstPerson += rows;
        for (bool isDbf : {true, false}) {
            const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
            const DisketteTargets targets{dir.filePath(u"DSKKAR00."_s + ext), dir.filePath(u"DSKWOR00."_s + ext)};
            const DisketteResult result = Earlier::WriteDisketteFiles(run, ListKey(qint64(id)), isDbf, targets, data);
            if (isDbf && result.outcome == DisketteResult::Outcome::ValueRefused) {
                std::printf("earlier edition's export of %d rows, dBASE form: refused at %s\n", rows,
                            qPrintable(result.failure ? result.failure->field : QString()));
                continue;
            }
            if (result.outcome != DisketteResult::Outcome::Written) {
                std::fputs("earlier export bench: the export failed\n", stderr);
                break;
            }
            const QByteArray header = ReadAll(targets.header);
            if (!ExportStepFloor(bare, RowsSql, id, isDbf ? std::span<const FloorValue>(DbfValues) : TextValues, fields,
                                 words, isDbf, false, header, isDbf ? worHead : QByteArray(), dir.path()))
                std::fputs("floor failed\n", stderr);
            FloorWroteSame(targets.header, targets.rows, dir.path());
            bench.results.time(
                u"earlier edition's export of %1 rows, %2 form"_s.arg(rows).arg(isDbf ? u"dBASE"_s : u"text"_s), 2.0,
                bench.rounds,
                [&] {
                    if (!ExportStepFloor(bare, RowsSql, id, isDbf ? std::span<const FloorValue>(DbfValues) : TextValues,
                                         fields, words, isDbf, false, header, isDbf ? worHead : QByteArray(),
                                         dir.path()))
                        std::fputs("floor failed\n", stderr);
                },
                [&] { Earlier::WriteDisketteFiles(run, ListKey(qint64(id)), isDbf, targets, data); });
            PrintPerRow(bench, rows);
        }
    }
    sqlite3_close(bare);
}
