/*
 * Times the program's data layer against bare SQLite on the same database file, once for reading
 * and once for writing. Reading loads the employee list into a model through ClsRunSql and a
 * Recordset, against stepping the same query. Writing sends the same 100,000 wage rows through
 * IDU, against one prepared statement. Both sides write inside a single transaction, which must be
 * committed before the other side can write to the file.
 */
#include "bench/BenchContext.h"
#include "bench/BenchDatabase.h"
#include "core/ClsRunSql.h"
#include "core/RecordsetModel.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
const char* const EmployeeList = "SELECT * FROM listBIms_specSuport ORDER BY 3,4";
constexpr int Inserts = 100000;
const char* const InsertWage =
    "INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (?, ?, ?, ?, ?)";
// The inserted rows are known by year 99; the generated wages are all of year 02, so this leaves
// them alone.
const char* const DropInserted = "DELETE FROM Bim_Wage WHERE Per_YY = '99'";

// The rows an import of one year's wages would write: a month for many employees, all of them new.
int employeeOf(int i)
{
    return 1 + i % BenchDatabase::Employees;
}
QString monthOf(int i)
{
    // Moves to the next month once every employee has a row, so no employee gets the same month
    // twice: row 99,999 is month 01, row 100,000 would be 02.
    return QString::number(1 + i / BenchDatabase::Employees).rightJustified(2, u'0');
}

void floorInserts(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, InsertWage, -1, &statement, nullptr);
    for (int i = 0; i < Inserts; ++i) {
        const QByteArray month = monthOf(i).toUtf8();
        sqlite3_bind_int64(statement, 1, employeeOf(i));
        sqlite3_bind_text(statement, 2, "99", 2, SQLITE_STATIC);
        // The month's bytes die with each pass of the loop, so SQLite copies them; the literal
        // year outlives the statement and needs no copy.
        sqlite3_bind_text(statement, 3, month.constData(), int(month.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 4, 50000000 + i);
        sqlite3_bind_int64(statement, 5, i);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void insertsThroughIdu(ClsRunSql& runner)
{
    const QString sql = QString::fromUtf8(InsertWage);
    GlobalConnection().BeginTrans();
    for (int i = 0; i < Inserts; ++i)
        runner.IDU(sql, {employeeOf(i), u"99"_s, monthOf(i), 50000000 + i, i});
    GlobalConnection().CommitTrans();
}
} // namespace

void DataLayerBench(BenchContext& bench)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    RecordsetModel model;
    bench.results.time(
        u"employee list: recordset and model load"_s, 1.5, bench.rounds, [&] { StepAll(bench.bare, EmployeeList); },
        [&] {
            Recordset rs;
            runner.RunMySql(rs, QString::fromUtf8(EmployeeList));
            model.reload(std::move(rs));
        });
    // Gives the model an empty recordset in place of the employee list before the inserts are
    // timed.
    model.reload(Recordset());

    bench.results.time(
        u"100,000 inserts through IDU"_s, 1.5, qMin(bench.rounds, 5), [&] { floorInserts(bench.bare); },
        [&] { insertsThroughIdu(runner); }, [&] { sqlite3_exec(bench.bare, DropInserted, nullptr, nullptr, nullptr); });
    // The database is kept for later runs, so none of the inserted rows may stay in it.
    sqlite3_exec(bench.bare, DropInserted, nullptr, nullptr, nullptr);
}
