// Measures the data layer, the grid and the record windows on an office's largest data, each against the least
// the same work costs in SQLite alone, and prints the ratios. Built with -DVELMORA_BENCH=ON; run by hand:
//   velmora_bench [data folder] [rounds] [group: grid, data, lookup, window, lists, export, earlier, copy, identity,
//   server, workshop]
// The data folder keeps the generated database between runs (default: bench-data under the working directory).
#include "bench/BenchContext.h"
#include "bench/BenchDatabase.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Answers at once in place of a person, so a timed run never waits on a dialog. Yes-or-no
// questions get Yes, so the work asked about goes ahead; the count and the last text stay behind
// for the caller to look at.
MessageService::Answer AnsweringMessages::show(const Message& message)
{
    ++shown;
    last = message.text;
    switch (message.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::None: return Answer::None;
    default: return Answer::Ok;
    }
}

// The second field of statm counts resident pages, so it is multiplied by the page size: 2,560
// pages of 4,096 bytes give 10,485,760. Returns 0 when the file cannot be opened.
qint64 ResidentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Steps a statement the caller has prepared and bound, and leaves finalizing it to the caller.
qint64 StepRows(sqlite3_stmt* statement)
{
    const int columns = sqlite3_column_count(statement);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            // Asking for the text first makes SQLite convert a number, so the size that follows is
            // that of its UTF-8 text: the integer 12345 adds 5 bytes, a NULL adds none.
            sqlite3_column_text(statement, i);
            bytes += sqlite3_column_bytes(statement, i);
        }
    }
    return bytes;
}

std::vector<QStringList> RowTexts(sqlite3* db, const char* sql, double id)
{
    sqlite3_stmt* statement = nullptr;
    std::vector<QStringList> texts;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s: %s\n", sql, sqlite3_errmsg(db));
        return texts;
    }
    // The ID is bound as a double, which SQLite compares by value with integers: 900021.0 matches
    // a stored 900021.
    sqlite3_bind_double(statement, 1, id);
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                     sqlite3_column_bytes(statement, i));
        texts.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return texts;
}

// For queries without parameters. A query that cannot be prepared gives -1, which keeps it apart
// from one that ran and read 0 bytes.
qint64 StepAll(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s: %s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    const qint64 bytes = StepRows(statement);
    sqlite3_finalize(statement);
    return bytes;
}

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, since that is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    BenchContext bench;
    bench.dataFolder = QDir(args.value(1, u"bench-data"_s)).absolutePath();
    // Text that is not a number converts to 0 and is raised to 1, because a median needs at least
    // one timed round.
    if (args.size() > 2)
        bench.rounds = qMax(1, args[2].toInt());
    if (!BenchDatabase::prepare(bench.dataFolder, QStringLiteral(VELMORA_DELIVERED_DIR)))
        return 2;
    bench.workingDb = bench.dataFolder + u"/Dozovuvidor2.db"_s;

    // Settings and the protection key go to a temporary folder, removed at the end, so only the
    // generated database outlasts the run.
    QTemporaryDir scratch;
    Settings settings(scratch.filePath(u"settings.ini"_s));
    DataProtection protection(scratch.filePath(u"protection.key"_s));
    AnsweringMessages messages;
    AppContext context;
    context.messages = &messages;
    context.settings = &settings;
    context.protection = &protection;
    context.programName = u"velmora"_s;
    context.dataFolder = bench.dataFolder;
    context.endProgram = [](int code) { std::exit(code); };
    AppContext::install(&context);

    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(bench.workingDb);
    // Two connections to the same file: the global one serves the program's own code, the bare one
    // the floors, which call SQLite directly.
    if (!GlobalConnection().ConnectMeToDB() ||
        sqlite3_open(bench.workingDb.toUtf8().constData(), &bench.bare) != SQLITE_OK)
        return 2;
    // SQLite holds this setting per connection, so the bare one has to be given it itself.
    sqlite3_exec(bench.bare, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);

    const QString only = args.value(3);
    const struct
    {
        const char* name;
        void (*run)(BenchContext&);
    } groups[] = {{"grid", GridBench},
                  {"data", DataLayerBench},
                  {"lookup", LookupBench},
                  {"window", EmployeeWindowBench},
                  {"lists", ListRowsBench},
                  {"export", DisketteBench},
                  {"earlier", EarlierDisketteBench},
                  {"copy", ListCopyBench},
                  {"identity", SupportXmlBench},
                  {"server", ServerBench},
                  {"workshop", WorkshopBench}};
    // Without a third argument all groups run, in the table's order; a name that matches none runs
    // nothing, and the summary still follows.
    for (const auto& group : groups) {
        if (only.isEmpty() || only == QLatin1StringView(group.name))
            group.run(bench);
    }

    const int result = bench.results.summary();
    sqlite3_close(bench.bare);
    ReleaseGlobalConnections();
    // The context and the services it points to are locals of main, so it is uninstalled before
    // they are destroyed.
    AppContext::install(nullptr);
    return result;
}
