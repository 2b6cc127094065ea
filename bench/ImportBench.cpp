// The previous-program import of 50,000 list rows (with 5,000 employees, 100 workshops and 1,000 headers) against
// its floor: our dBASE layer reading the same five files plus bare prepared inserts of the same rows in one
// transaction (goal: at most 2x). python3-dbfread only reading the five files is timed too (goal: the import at
// least 10x faster). Each round starts from a fresh copy of the delivered working database.
// Run by hand: build with -DVELMORA_BENCH=ON, then bench/import_bench.
#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/IranSystemText.h"
#include "core/LongOperation.h"
#include "core/clsConnection.h"
#include "export/clsDbfRecordset.h"
#include "import/TableTransfer.h"
#include "platform/DbfTable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The counts depend on each other: 1,000 headers of 50 rows make the 50,000 list rows, and 5,000
// employees over 100 workshops give 50 for each workshop, exactly one for each row of a header.
constexpr int Workshops = 100, Employees = 5000, Headers = 1000, RowsPerHeader = 50, Rounds = 3;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes its own copy, since sorting reorders it. The list must not be empty; with three rounds the
// element at index 1 is taken.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Creates the dBASE file, opens it again through the recordset and appends `count` records.
// `record` gives the values of record i in the order of `fields`, because they are set by
// position. The first step that fails ends the work with false and leaves the file as far as it
// got.
bool writeTable(const QString& path, const std::vector<DbfFieldDef>& fields, int count,
                const std::function<QVariantList(int)>& record)
{
    if (!DbfTable::create(path, fields, QDate(2020, 3, 1)))
        return false;
    clsDbfRecordset rs;
    if (!rs.OpenDbf(path))
        return false;
    for (int i = 0; i < count; ++i) {
        rs.addnew();
        const QVariantList values = record(i);
        for (qint16 f = 0; f < values.size(); ++f)
            rs.setFieldValue(f, values[f]);
        if (!rs.Update())
            return false;
    }
    return rs.dbfClose();
}

// Pads with zeros on the left: code(7, 10) gives "0000000007". A number wider than `width` is kept
// whole, so the callers' counts must fit their fields.
QByteArray code(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
}

// Writes the five files one after another; the && chain stops at the first that fails. The files
// refer to each other by code only, so the same number must be padded to the same width wherever
// it appears.
bool writeFiles(const QString& folder)
{
    const QByteArray name = WindowsToIranSystem(u"كارگاه نمونه"_s).value();
    const QByteArray person = WindowsToIranSystem(u"محمدي"_s).value();
    return writeTable(folder + u"/Kar_Spec.dbf"_s,
                      {{"KAR_CODE", 'C', 10, 0},
                       {"KAR_NAME1", 'C', 30, 0},
                       {"KAR_MANG", 'C', 30, 0},
                       {"KAR_ADRS", 'C', 40, 0},
                       {"KAR_RATE", 'N', 2, 0}},
                      Workshops,
                      [&](int i) {
                          return QVariantList{code(i + 1, 10), name, person, name, 23};
                      }) &&
           writeTable(folder + u"/Bim_Spec.dbf"_s,
                      {{"PER_BIM", 'C', 8, 0},
                       {"PER_PERS", 'C', 10, 0},
                       {"PER_FNAME", 'C', 15, 0},
                       {"PER_LNAME", 'C', 22, 0},
                       {"PER_BDATE", 'C', 8, 0},
                       {"PER_SEX", 'C', 1, 0},
                       {"PER_NAT", 'C', 1, 0},
                       {"PER_JOB", 'C', 40, 0}},
                      Employees,
                      [&](int i) {
                          // Employee 1 carries the number "00000001" and the personnel code
                          // "0000000001". Kar_Work names employees by the eight-digit one.
                          return QVariantList{code(i + 1, 8),       code(i + 1, 10), person,          person,
                                              QByteArray("600101"), QByteArray("1"), QByteArray("1"), name};
                      }) &&
           writeTable(folder + u"/Bim_Wage.dbf"_s, {{"PER_WAGE", 'N', 10, 0}, {"PER_RMAZ", 'N', 10, 0}}, 1,
                      [](int) {
                          return QVariantList{100, 5};
                      }) &&
           writeTable(folder + u"/Kar_Mon.dbf"_s,
                      {{"MON_KAR", 'C', 10, 0},
                       {"MON_PYM", 'C', 3, 0},
                       {"MON_YY", 'C', 2, 0},
                       {"MON_MM", 'C', 2, 0},
                       {"MON_SEQ", 'C', 2, 0},
                       {"MON_BIMEH", 'N', 5, 0}},
                      Headers,
                      [](int i) {
                          // Workshops turn fastest and the month moves on after each full turn:
                          // header 250 is workshop 51 in month "03". The 1,000 headers fill months
                          // 01 to 10, so no workshop gets the same month twice.
                          return QVariantList{code(i % Workshops + 1, 10), QByteArray("000"), QByteArray("02"),
                                              code(i / Workshops + 1, 2),  QByteArray("01"),  RowsPerHeader};
                      }) &&
           writeTable(folder + u"/Kar_Work.dbf"_s,
                      {{"WOR_KAR", 'C', 10, 0},
                       {"WOR_PYM", 'C', 3, 0},
                       {"WOR_YY", 'C', 2, 0},
                       {"WOR_MM", 'C', 2, 0},
                       {"WOR_SEQ", 'C', 2, 0},
                       {"WOR_BIM", 'C', 8, 0},
                       {"WOR_DAYS", 'N', 2, 0},
                       {"WOR_WAGE", 'N', 12, 0},
                       {"WOR_TOTM", 'N', 12, 0},
                       {"WOR_SDATE", 'C', 6, 0}},
                      Headers * RowsPerHeader, [](int i) {
                          const int header = i / RowsPerHeader;
                          // Row 5,123 belongs to header 102, which is workshop 3 in month "02";
                          // its employee is 2 * 50 + 23 = 123, written as "00000124". A workshop's
                          // employees are thus the same in each of its months, and no employee
                          // comes twice in one list.
                          const int employee = (header % Workshops) * (Employees / Workshops) + i % RowsPerHeader;
                          return QVariantList{code(header % Workshops + 1, 10),
                                              QByteArray("000"),
                                              QByteArray("02"),
                                              code(header / Workshops + 1, 2),
                                              QByteArray("01"),
                                              code(employee + 1, 8),
                                              30,
                                              1000,
                                              30000,
                                              QByteArray("020101")};
                      });
}

// Each side gets a folder of its own in each round, such as "db-ours-0", so no run meets rows that
// an earlier one inserted. The result is empty when the delivered databases cannot be copied.
QString freshDatabase(const QTemporaryDir& dir, int round, const QString& side)
{
    const QString folder = dir.filePath(u"db-%1-%2"_s.arg(side).arg(round));
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), folder).ok)
        return {};
    return DataFolder::workingDatabase(folder);
}

// Runs the real import into `database` and returns its seconds, or -1 when the connection, the
// import or the commit fails. Connecting stays outside the time; opening the long operation and
// committing it are inside, as the floor's BEGIN and COMMIT are.
double ours(const QString& database, const QString& folder)
{
    // The old-structure database of the same data folder is the connection's second one.
    AppContext::current().dataFolder = QFileInfo(database).absolutePath();
    clsConnection connection;
    connection.setProvider(clsConnection::Jet);
    connection.setServername(database);
    if (!connection.ConnectMeToDB()) {
        std::fprintf(stderr, "import bench: cannot connect to %s\n", qPrintable(database));
        return -1;
    }
    ClsRunSql run;
    run.setCnn(&connection);
    const auto start = Clock::now();
    LongOperation operation(nullptr, connection);
    TransferFiles files{folder + u"/Kar_Spec.dbf"_s, folder + u"/Bim_Spec.dbf"_s, folder + u"/Bim_Wage.dbf"_s,
                        folder + u"/Kar_Mon.dbf"_s,  folder + u"/Kar_Work.dbf"_s, true};
    const ImportOutcome outcome = TransferTablesFrom(run, operation, nullptr, nullptr, files);
    // The commit is tried only after an import that ended as Done, and its own failure counts as a
    // failed import.
    if (outcome.kind != ImportOutcome::Kind::Done || !operation.commit()) {
        std::fprintf(stderr, "import bench: the import ended as %d %s\n", int(outcome.kind),
                     qPrintable(outcome.detail));
        return -1;
    }
    return secondsSince(start);
}

// Every field of every record read as its trimmed bytes.
std::vector<std::vector<QByteArray>> readAll(const QString& path)
{
    // A file that cannot be opened gives an empty list, the same as a file without records.
    std::vector<std::vector<QByteArray>> records;
    DbfTable table;
    if (!table.open(path))
        return records;
    for (table.moveFirst(); !table.isEof(); table.moveNext()) {
        std::vector<QByteArray> fields;
        for (int f = 0; f < table.fieldCount(); ++f)
            fields.push_back(table.fieldBytes(f).trimmed().toByteArray());
        records.push_back(std::move(fields));
    }
    return records;
}

// The result is null when SQLite cannot compile the statement.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

void bindAll(sqlite3_stmt* statement, const std::vector<QByteArray>& values)
{
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // comes first. It keeps the old bindings: a parameter beyond `values` holds what it had until
    // the caller binds it.
    sqlite3_reset(statement);
    for (int i = 0; i < int(values.size()); ++i)
        sqlite3_bind_text(statement, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
}

// Reads the files and inserts their rows with five prepared statements, with none of the import's
// own work. The time covers preparing, reading, inserting and the commit, but not the opening of
// the database. A database that does not open or a commit that fails gives -1.
double floor(const QString& database, const QString& folder)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    const auto start = Clock::now();
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* workshop = prepare(db, "INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, "
                                         "Kar_Rate) VALUES (?, '000', ?, ?, ?, ?)");
    sqlite3_stmt* employee = prepare(db, "INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_FName, Per_LName, Per_BDate, "
                                         "Per_Sex, Per_Nat, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* support = prepare(db, "INSERT INTO Support (risuID, risuFname, risuLname, risuBdate, SexCode, "
                                        "NationCode, Bim_pers) VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* header = prepare(db, "INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* row = prepare(db, "INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotM, "
                                    "Wor_SDate, Wor_Radif) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The files link their records by code and the tables by row id. These maps lead from the one
    // to the other, so workshops and employees must be inserted before the headers and rows that
    // look them up.
    QHash<QByteArray, qint64> workshops, employees, lists;
    for (const auto& r : readAll(folder + u"/Kar_Spec.dbf"_s)) {
        bindAll(workshop, r);
        sqlite3_step(workshop);
        workshops.insert(r[0], sqlite3_last_insert_rowid(db));
    }
    for (const auto& r : readAll(folder + u"/Bim_Spec.dbf"_s)) {
        // The eight-digit number grows to ten digits: "00000124" becomes "0000000124". The list
        // rows below must add the same prefix, or their lookup finds nobody.
        const QByteArray bim = "00" + r[0];
        bindAll(employee, {bim, r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
        sqlite3_step(employee);
        employees.insert(bim, sqlite3_last_insert_rowid(db));
        // The same employee goes into a second table, whose columns stand in another order; the
        // personnel code r[1] comes last here.
        bindAll(support, {bim, r[2], r[3], r[4], r[5], r[6], r[1]});
        sqlite3_step(support);
    }
    // Nothing is inserted from this file. It is read because the import is handed the same five
    // files.
    readAll(folder + u"/Bim_Wage.dbf"_s);
    for (const auto& r : readAll(folder + u"/Kar_Mon.dbf"_s)) {
        bindAll(header, r);
        // bindAll has just put the workshop's code into parameter 1; the row id replaces it before
        // the step.
        sqlite3_bind_int64(header, 1, workshops.value(r[0]));
        sqlite3_step(header);
        // A list is known by workshop, year, month and sequence, as in "0000000003" + "02" + "02"
        // + "01". The codes have fixed widths, so two different lists cannot run together into one
        // key.
        lists.insert(r[0] + r[2] + r[3] + r[4], sqlite3_last_insert_rowid(db));
    }
    qint64 radif = 0;
    for (const auto& r : readAll(folder + u"/Kar_Work.dbf"_s)) {
        // The two empty values only hold the places of the list's and the employee's ids, which
        // are bound next. Parameter 8 lies beyond this list and is bound by itself.
        bindAll(row, {{}, {}, r[1], r[6], r[7], r[8], r[9]});
        sqlite3_bind_int64(row, 1, lists.value(r[0] + r[2] + r[3] + r[4]));
        sqlite3_bind_int64(row, 2, employees.value("00" + r[5]));
        // The number runs on through the whole file, from 1 to 50,000, and does not start again
        // with each list.
        sqlite3_bind_int64(row, 8, ++radif);
        sqlite3_step(row);
    }
    // sqlite3_close refuses a connection that still has statements, so they are finalized before
    // it.
    for (sqlite3_stmt* statement : {workshop, employee, support, header, row})
        sqlite3_finalize(statement);
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed)
        std::fprintf(stderr, "import bench: the floor's commit failed: %s\n", sqlite3_errmsg(db));
    // Taken after COMMIT, since that is where SQLite writes the transaction out for good.
    const double seconds = secondsSince(start);
    sqlite3_close(db);
    return committed ? seconds : -1;
}

// Python takes its own time and prints it, so starting the interpreter and loading the module are
// left out. Adding up len(r) makes it walk through every record. A start that fails, an error exit
// or more than ten minutes gives -1.
double dbfread(const QString& folder)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import sys, time, dbfread\n"
                  "s = time.perf_counter()\n"
                  "n = sum(len(r) for f in sys.argv[1:] for r in dbfread.DBF(f, encoding='latin-1'))\n"
                  "print(time.perf_counter() - s)\n"_s,
                  folder + u"/Kar_Spec.dbf"_s, folder + u"/Bim_Spec.dbf"_s, folder + u"/Bim_Wage.dbf"_s,
                  folder + u"/Kar_Mon.dbf"_s, folder + u"/Kar_Work.dbf"_s});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so this must come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppContext context;
    // ours() writes the data folder into the current context, so one has to be installed before
    // the first round.
    AppContext::install(&context);
    QTemporaryDir dir;
    const QString files = dir.filePath(u"previous"_s);
    if (!QDir().mkpath(files) || !writeFiles(files)) {
        std::fputs("import bench: cannot write the previous program's files\n", stderr);
        return 1;
    }
    std::vector<double> importTimes, floorTimes;
    for (int round = 0; round < Rounds; ++round) {
        const double o = ours(freshDatabase(dir, round, u"ours"_s), files);
        const double f = floor(freshDatabase(dir, round, u"floor"_s), files);
        // One failed side ends the program with 1, since a median over fewer rounds would not
        // compare like with like.
        if (o < 0 || f < 0) {
            std::fputs("import bench: a side failed\n", stderr);
            return 1;
        }
        importTimes.push_back(o);
        floorTimes.push_back(f);
    }
    // The Python reading is taken once, not as a median, and after the rounds, when both sides
    // have already read the same files.
    const double o = median(importTimes), f = median(floorTimes), python = dbfread(files);
    std::printf(
        "previous-program import of %d list rows, %d employees, %d workshops, %d headers; median of %d rounds\n",
        Headers * RowsPerHeader, Employees, Workshops, Headers, Rounds);
    std::printf("import: %.1f ms, floor %.1f ms, %.2f times the floor (goal: at most 2)\n", o * 1000, f * 1000, o / f);
    // A missing Python or module only changes this line. The exit code stays 0 here even when a
    // goal is missed; the goals are for the reader to judge.
    if (python > 0)
        std::printf("python3-dbfread reading the files: %.1f ms, %.2f times our import (goal: at least 10)\n",
                    python * 1000, python / o);
    else
        std::printf("python3-dbfread could not be run\n");
    return 0;
}
