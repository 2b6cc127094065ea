// How far reading a whole result into a Recordset (and its grid model) stays from a bare sqlite3_step loop,
// and what 100,000 inserts through IDU in one transaction cost. Run by hand: build with -DVELMORA_BENCH=ON.
#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/RecordsetModel.h"
#include "core/clsConnection.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// fill writes this many rows, and the benchmarks multiply their iterations by it for the items per
// second.
constexpr int Rows = 100000;
// Ten columns, which bareLoopOnce counts on with its fixed loop to 10; change both together.
const QString Query = u"SELECT Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_BDate, "
                      u"Per_Sex, Per_Nat FROM Bench_Spec"_s;
const QString Create = u"CREATE TABLE Bench_Spec (Per_ID INTEGER PRIMARY KEY AUTOINCREMENT, Per_Bim TEXT, "
                       u"Per_Pers TEXT, Per_LName TEXT, Per_FName TEXT, Per_DName TEXT, Per_IdNo TEXT, "
                       u"Per_BDate TEXT, Per_Sex INTEGER, Per_Nat INTEGER)"_s;
// Per_ID is left to SQLite; the nine placeholders take fill's nine values in this order.
const QString Insert = u"INSERT INTO Bench_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, "
                       u"Per_BDate, Per_Sex, Per_Nat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;

// The members are destroyed from the last to the first, so the runner and the connection go before
// the context and the folder that holds their database.
struct Fixture
{
    QTemporaryDir dir;
    AppContext context;
    clsConnection connection;
    ClsRunSql runner;
    QString path;

    Fixture()
    {
        context.dataFolder = dir.path();
        AppContext::install(&context);
        path = dir.filePath(u"Dozovuvidor2.db"_s);
        // Both files are there before the connection opens; SQLite takes an empty file as a new,
        // empty database.
        for (const QString& name : {path, dir.filePath(u"Dozovuvidor.db"_s)}) {
            QFile file(name);
            file.open(QIODevice::WriteOnly);
        }
        connection.setServername(path);
        connection.ConnectMeToDB();
        runner.setCnn(&connection);
        runner.IDU(Create);
    }

    // One transaction around all the rows, so SQLite commits once and not per insert. Row 42 gets
    // Per_Bim "0010000042" and Per_Pers "0000000042".
    void fill()
    {
        connection.BeginTrans();
        for (int i = 0; i < Rows; ++i) {
            runner.IDU(Insert, {u"00"_s + QString::number(10000000 + i), QString::number(i).rightJustified(10, u'0'),
                                u"محمدي"_s, u"علي"_s, u"حسن"_s, QString::number(i), u"1360/01/01"_s, 1, 1});
        }
        connection.CommitTrans();
    }
};

// Built on first use, which main makes sure comes after the QCoreApplication.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The DELETE is timed along with the inserts. Each turn ends with a full table, which the reading
// benchmarks after it need.
void InsertThroughIdu(benchmark::State& state)
{
    for (auto _ : state) {
        fixture().runner.IDU(u"DELETE FROM Bench_Spec"_s);
        fixture().fill();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Asking for text makes SQLite convert the integer columns too. A NULL adds 0 and an empty text 1,
// its pointer not being null; the returned sum gives every read a use.
qint64 bareLoopOnce(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = Query.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < 10; ++i)
            sum += sqlite3_column_bytes(statement, i) + (sqlite3_column_text(statement, i) ? 1 : 0);
    }
    sqlite3_finalize(statement);
    return sum;
}

// The recordset is new each time and is moved into the model, which the caller keeps from round to
// round.
int recordsetOnce(RecordsetModel& model)
{
    Recordset rs;
    fixture().runner.RunMySql(rs, Query);
    model.reload(std::move(rs));
    return model.rowCount();
}

// A connection of its own beside the fixture's, read-only; the caller closes it.
sqlite3* openBare()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

void BareStepLoop(benchmark::State& state)
{
    sqlite3* db = openBare();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLoopOnce(db));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void RecordsetAndModel(benchmark::State& state)
{
    RecordsetModel model;
    for (auto _ : state)
        benchmark::DoNotOptimize(recordsetOnce(model));
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The quickest of five rounds, as other work on the machine can only slow one down: 40, 35, 37, 36
// and 38 ms give 0.035. The start value only has to be above any real round.
template <typename Body>
double bestSeconds(Body body)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
} // namespace

// Held to one iteration, since each one rewrites the whole table; the other two leave the number
// to the library.
BENCHMARK(InsertThroughIdu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareStepLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsetAndModel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Filled before anything runs, so the reading benchmarks find their rows even when a
    // command-line filter leaves the inserts out.
    fixture().fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio is measured apart from the library's own runs, so it is printed whatever the
    // filter chose. A bare 20 ms against 50 ms prints 2.50.
    sqlite3* db = openBare();
    const double bare = bestSeconds([db] { benchmark::DoNotOptimize(bareLoopOnce(db)); });
    sqlite3_close(db);
    RecordsetModel model;
    const double loaded = bestSeconds([&model] { benchmark::DoNotOptimize(recordsetOnce(model)); });
    std::printf("bare loop %.1f ms, recordset and model %.1f ms, ratio %.2f (goal: at most 3)\n", bare * 1000,
                loaded * 1000, loaded / bare);
    benchmark::Shutdown();
    return 0;
}
