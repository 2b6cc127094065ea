// Migrating the earlier edition's database of an office into an empty working database, against reading the same
// source rows and inserting them with bare prepared statements in one transaction.
#include "bench/MigrationBench.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/LongOperation.h"
#include "core/clsConnection.h"
#include "import/OldDbTransfer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Used both to write the source and to turn a row count into an employee count, so the two stay in
// step. The list's number also becomes its month in writeSource, so a value above 12 would write
// months past the twelfth.
constexpr int Lists = 10;

// Runs SQL that returns no rows. A failure is printed with its statement and returned as false,
// which lets writeSource chain its steps with && and stop at the first one that fails.
bool run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "migration bench: %s: %s\n", sql, error);
    // SQLite allocated the message, so it has to be given back through SQLite's own function.
    sqlite3_free(error);
    return false;
}

// An office in the earlier edition's database: its employees each with a wage row, and ten lists that hold all of
// them.
bool writeSource(const QString& path, int employeeCount)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray lists = QByteArray::number(Lists);
    const QByteArray employees = QByteArray::number(employeeCount);
    // The order matters: wages are selected from the employees, and list rows from the lists
    // crossed with the employees, so both must be filled first. With 5,000 employees the cross
    // join gives 10 x 5,000 = 50,000 rows. List i goes to workshop 1 + i % 2, so list 1 belongs to
    // workshop 2 and list 2 to workshop 1. The amounts agree with each other: 30 x 3,463,656 =
    // 103,909,680, and with 9,000,000 and 5,000,000 added, 117,909,680.
    const bool ok =
        run(db, "BEGIN") &&
        run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2) "
                "INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) "
                "SELECT i, printf('%010d', i), '000', 'workshop ' || i, 'manager', 'address', '23' FROM n") &&
        run(db, ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + employees +
                 ") "
                 "INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, "
                 "Per_BDate, Per_IdPl1, Per_Sex, Per_Nat, Per_Job, Per_JobName, Per_NatCod) SELECT i, "
                 "printf('%010d', i), i, 'first ' || i, 'last ' || i, 'father', i, '1360/01/01', 'city', 1, 1, "
                 "'000123', 'job', printf('%010d', i) FROM n")
                    .constData()) &&
        run(db, "INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) SELECT Per_ID, '03', '01', "
                "3463656, 90000 FROM Bim_Spec") &&
        run(db, ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + lists +
                 ") "
                 "INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) SELECT i, 1 + i % 2, "
                 "'000', '03', printf('%02d', i), '01' FROM n")
                    .constData()) &&
        run(db, "INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
                "Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, Wor_JobName) SELECT Kar_Mon.ID, "
                "Per_ID, Per_ID, 30, 3463656, 103909680, 9000000, 5000000, 117909680, 117909680, 8253678, "
                "'14030101', '', '000123', 'job' FROM Kar_Mon, Bim_Spec") &&
        run(db, "COMMIT");
    // After a failed step COMMIT has not run, and closing the connection rolls the open
    // transaction back.
    sqlite3_close(db);
    return ok;
}

// Ties a prepared statement to a scope. It must end before its connection is closed, because
// sqlite3_close refuses while a statement is still open. If preparing fails the handle is null,
// which sqlite3_finalize accepts.
struct Statement
{
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    sqlite3_stmt* handle = nullptr;
};

// Binds the columns of a source row to an insert's parameters from the first on, as they are stored.
void bindRow(sqlite3_stmt* from, int firstColumn, int count, sqlite3_stmt* to, int firstParameter)
{
    // SQLite counts columns from 0 but parameters from 1, so a call that skips the old key in
    // column 0 passes 1 for both. Binding the value itself keeps its storage class, so null stays
    // null and text stays text.
    for (int i = 0; i < count; ++i)
        sqlite3_bind_value(to, firstParameter + i, sqlite3_column_value(from, firstColumn + i));
}

// The least the same work costs: every source row read once in the order it is stored, each column's value bound
// as the source holds it to an insert prepared once, new keys taken from the insert and mapped from the old ones,
// in one transaction. It leaves out what the migration decides: the check of the source's tables and columns, the
// lookups that refuse, skip or merge rows, the values' conversions and checks, the lists' rows in the order of their
// old numbers and numbered afresh, the lists' totals from their rows, the working database's data read first and
// the progress shown.
void bareMigration(const QString& sourcePath, const QString& workingPath)
{
    sqlite3* source = nullptr;
    sqlite3* working = nullptr;
    sqlite3_open_v2(sourcePath.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(workingPath.toUtf8().constData(), &working);
    run(working, "PRAGMA foreign_keys=ON");
    run(working, "BEGIN");
    {
        // Old key to new key, filled while the parents are inserted and read when their children
        // are. A key that was not stored comes back as 0. The block around the maps and statements
        // finalizes the statements before the connections are closed.
        QHash<qint64, qint64> employees;
        QHash<qint64, qint64> workshops;
        QHash<qint64, qint64> lists;
        Statement readEmployees(source, "SELECT Per_ID, Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, "
                                        "Per_IdPl1, per_IDPL2, Per_BDate, per_BPL, Per_Sex, per_STAT, per_ST_DAT, "
                                        "Per_Nat, per_NDATE, per_BODY, per_ODATE, per_KNW, per_TYPE, Per_Job, "
                                        "per_OPNO, per_UPDATE, per_FLAGKIND, Per_JobName, Per_NatCod FROM Bim_Spec");
        Statement insertEmployee(working, "INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, "
                                          "Per_IdNo, Per_IdPl1, per_IDPL2, Per_BDate, per_BPL, Per_Sex, per_STAT, "
                                          "per_ST_DAT, Per_Nat, per_NDATE, per_BODY, per_ODATE, per_KNW, per_TYPE, "
                                          "Per_Job, per_OPNO, per_UPDATE, per_FLAGKIND, Per_JobName, Per_NatCod) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?)");
        Statement insertIdentity(working, "INSERT INTO Support (risuID, risuFname, risuLname, risuDname, risuIDno, "
                                          "risuBdate, SexCode, NationCode, risuNatCode, Bim_PERS) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The pattern of the loops below: bind, step once to insert, then reset, because a
        // statement that has been stepped takes no new bindings until it is reset. The source
        // columns stay valid until the next step of the reader.
        while (sqlite3_step(readEmployees.handle) == SQLITE_ROW) {
            // Column 0 is the old key and is left out; columns 1 to 25 fill parameters 1 to 25, so
            // the SELECT and the INSERT must name their columns in the same order.
            bindRow(readEmployees.handle, 1, 25, insertEmployee.handle, 1);
            sqlite3_step(insertEmployee.handle);
            sqlite3_reset(insertEmployee.handle);
            // Must be read before the insert into Support below, which is made on the same
            // connection and would replace the last row id.
            employees.insert(sqlite3_column_int64(readEmployees.handle, 0), sqlite3_last_insert_rowid(working));
            // Pairs of an insertIdentity parameter and a readEmployees column, needed because the
            // two orders differ: {6, 9} puts Per_BDate into risuBdate, and {10, 2} puts Per_Pers
            // into Bim_PERS. Moving a column in the SELECT means changing these numbers too.
            for (const auto& [parameter, column] :
                 {std::pair{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 9}, {7, 11}, {8, 14}, {9, 25}, {10, 2}})
                sqlite3_bind_value(insertIdentity.handle, parameter,
                                   sqlite3_column_value(readEmployees.handle, column));
            sqlite3_step(insertIdentity.handle);
            sqlite3_reset(insertIdentity.handle);
        }
        Statement readWages(source, "SELECT Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz, per_opno, per_Update FROM "
                                    "Bim_Wage");
        Statement insertWage(working, "INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz, per_opno, "
                                      "per_Update) VALUES (?, ?, ?, ?, ?, ?, ?)");
        while (sqlite3_step(readWages.handle) == SQLITE_ROW) {
            // The wage keeps its values but points to the employee's new key, so the employee loop
            // must have finished. The six remaining columns follow in parameters 2 to 7.
            sqlite3_bind_int64(insertWage.handle, 1, employees.value(sqlite3_column_int64(readWages.handle, 0)));
            bindRow(readWages.handle, 1, 6, insertWage.handle, 2);
            sqlite3_step(insertWage.handle);
            sqlite3_reset(insertWage.handle);
        }
        Statement readWorkshops(source, "SELECT Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, "
                                        "KAR_UPDATE, KAR_OPNO FROM Kar_Spec");
        Statement insertWorkshop(working, "INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, "
                                          "Kar_Rate, KAR_UPDATE, KAR_OPNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        while (sqlite3_step(readWorkshops.handle) == SQLITE_ROW) {
            bindRow(readWorkshops.handle, 1, 8, insertWorkshop.handle, 1);
            sqlite3_step(insertWorkshop.handle);
            sqlite3_reset(insertWorkshop.handle);
            // Resetting the insert does not change the last row id, so it can still be read here.
            workshops.insert(sqlite3_column_int64(readWorkshops.handle, 0), sqlite3_last_insert_rowid(working));
        }
        Statement readHeaders(source, "SELECT ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, "
                                      "Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, "
                                      "Mon_BimB, Mon_Type, Mon_Step, Mon_LType, Mon_Disk, Mon_OpNo, Mon_UpDate, "
                                      "Mon_BimH FROM Kar_Mon");
        // The last three columns get a literal 0, as the source query has nothing for them.
        // Literals take no parameter number, so the bound ones run from 1, the workshop's new key,
        // to 22.
        Statement insertHeader(working, "INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, "
                                        "Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, "
                                        "Mon_BimF, Mon_BimB, Mon_Type, Mon_Step, Mon_LType, Mon_Disk, Mon_OpNo, "
                                        "Mon_UpDate, Mon_BimH, Mon_INC, Mon_SPOUSE, Mon_DSK_INC) VALUES (?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)");
        while (sqlite3_step(readHeaders.handle) == SQLITE_ROW) {
            sqlite3_bind_int64(insertHeader.handle, 1, workshops.value(sqlite3_column_int64(readHeaders.handle, 1)));
            bindRow(readHeaders.handle, 2, 21, insertHeader.handle, 2);
            sqlite3_step(insertHeader.handle);
            sqlite3_reset(insertHeader.handle);
            // The list rows read below find their new list through this map.
            lists.insert(sqlite3_column_int64(readHeaders.handle, 0), sqlite3_last_insert_rowid(working));
        }
        Statement readRows(source, "SELECT ID, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, "
                                   "Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, WOR_FLAG, WOR_OPNO, WOR_UPDATE, "
                                   "Wor_Radif, Wor_JobCod, Wor_JobName FROM Kar_Work");
        // The literal '000' for Wor_Pym stands between the keys and the values but uses up no
        // parameter. Wor_Days is therefore parameter 3, and the 16 columns from 2 to 17 end at
        // parameter 18.
        Statement insertRow(working,
                            "INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, "
                            "Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, WOR_FLAG, "
                            "WOR_OPNO, WOR_UPDATE, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, "
                            "Wor_INC_DD) VALUES (?, ?, '000', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, 0, 0, 0)");
        while (sqlite3_step(readRows.handle) == SQLITE_ROW) {
            sqlite3_bind_int64(insertRow.handle, 1, lists.value(sqlite3_column_int64(readRows.handle, 0)));
            sqlite3_bind_int64(insertRow.handle, 2, employees.value(sqlite3_column_int64(readRows.handle, 1)));
            bindRow(readRows.handle, 2, 16, insertRow.handle, 3);
            sqlite3_step(insertRow.handle);
            sqlite3_reset(insertRow.handle);
        }
    }
    // One commit covers the whole migration, so the cost of making the data durable is paid once
    // rather than for each row.
    run(working, "COMMIT");
    sqlite3_close(working);
    sqlite3_close(source);
}

} // namespace

// Prepares a scratch office, then hands over the bare side, the program's own migration and the
// step that restores the empty database. A failure while preparing returns false before anything
// is timed.
bool TimeMigration(Interleaved& results, const QString& name, int rounds, int listRows)
{
    // Declared first and so destroyed last, after the connection to a file inside it; its
    // destructor removes the folder.
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(u"DataBase"_s);
    // writeSource inserts into tables without creating them, so the databases have to be seeded
    // before it runs.
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), folder).ok)
        return false;
    const QString source = DataFolder::oldDatabase(folder);
    const QString working = DataFolder::workingDatabase(folder);
    const QString empty = scratch.filePath(u"empty.db"_s);
    // The division drops a remainder: 50,000 rows give 5,000 employees, but 105 give 10 employees
    // and so 100 rows. The empty copy is taken before the connection opens the working database.
    if (!writeSource(source, listRows / Lists) || !QFile::copy(working, empty))
        return false;

    // A connection of its own, so that the program's own stays on the database it was on; the source is opened by
    // the migration itself.
    clsConnection connection(false);
    const auto connect = [&] {
        connection.setProvider(clsConnection::Jet);
        connection.setServername(working);
        return connection.ConnectMeToDB();
    };
    if (!connect())
        return false;
    QWidget window;
    bool migrated = true;
    results.time(
        name, 2, rounds, [&] { bareMigration(source, working); },
        [&] {
            // The runner and the operation share the connection and live for one run, so each
            // migration begins with fresh ones.
            ClsRunSql runner;
            runner.setCnn(&connection);
            LongOperation operation(&window, connection);
            const ImportOutcome outcome = TransferOldDb(runner, source, false, {operation, nullptr, nullptr});
            // The commit is tried only when the transfer reports Done. With the earlier result
            // placed last, a run after a failed one still commits its own work, while a single
            // failure keeps the final answer false.
            migrated = outcome.kind == ImportOutcome::Kind::Done && operation.commit() && migrated;
        },
        [&] {
            // Closing comes first, as a connection left open would still refer to the removed
            // file. The removal is needed because QFile::copy does not overwrite. The run that
            // follows then starts without the rows of the one before.
            connection.CloseMe();
            QFile::remove(working);
            QFile::copy(empty, working);
            connect();
        });
    connection.CloseMe();
    if (!migrated)
        std::fprintf(stderr, "migration bench: a migration did not complete\n");
    return migrated;
}
