// How far the monthly list browser's load of 20,000 list headers (query, model and grid) stays from a bare
// sqlite3_step loop over the same query on the same file. Rounds of the two alternate, so that both see the same
// machine; the best round of each is compared. Run by hand: build with -DVELMORA_BENCH=ON.
#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "lists/frmList_Mon.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// 20,000 lists over 400 workshops make 50 months for each workshop.
constexpr int Lists = 20000;
constexpr int Workshops = 400;
constexpr int Rounds = 7;

// Fills the tables through the program's own runner. One transaction holds all the inserts,
// because a commit for each of the 20,400 rows would take far longer.
void fill(ClsRunSql& run)
{
    GlobalConnection().BeginTrans();
    for (int w = 1; w <= Workshops; ++w) {
        run.IDU(
            u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {w, QString::number(w).rightJustified(10, u'0'), u"000"_s, u"كارگاه "_s + QString::number(w), u"كارفرما"_s,
             u"تهران، خيابان آزادي"_s});
    }
    for (int i = 0; i < Lists; ++i) {
        // Counts the full turns through the workshops. List 5,123 is workshop 324 with month 12,
        // written as year '01' and month '01'; the last lists have month 49, year '04' and month
        // '02'. No workshop gets the same year and month twice.
        const int month = i / Workshops;
        run.IDU(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Disk) "
                u"VALUES (?, '000', ?, ?, '01', 12, 0)"_s,
                {i % Workshops + 1, QString::number(month / 12 % 100).rightJustified(2, u'0'),
                 QString::number(month % 12 + 1).rightJustified(2, u'0')});
    }
    GlobalConnection().CommitTrans();
}

// Steps through the browser's own query and asks for the text of each column, so that the values
// are really fetched and not just the rows counted. The sum grows by the bytes of each value and
// by 1 for each that is not NULL.
qint64 bareLoopOnce(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = frmList_Mon::ListQuery().toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    qint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            sum += sqlite3_column_bytes(statement, i) + (sqlite3_column_text(statement, i) ? 1 : 0);
    }
    sqlite3_finalize(statement);
    return sum;
}

template <typename Body> double seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppContext context;
    context.dataFolder = dir.filePath(u"DataBase"_s);
    AppContext::install(&context);
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), context.dataFolder).ok) {
        std::fprintf(stderr, "no delivered databases in %s\n", VELMORA_DELIVERED_DIR);
        return 1;
    }
    // The working database exists only after the seeding above, so the connection is pointed at it
    // here.
    GlobalConnection().setServername(DataFolder::workingDatabase(context.dataFolder));
    GlobalConnection().ConnectMeToDB();
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    fill(run);
    TodayShamsi = u"1403/07/15"_s;

    sqlite3* db = nullptr;
    // A second connection, for reading only, opened after fill() has committed and therefore able
    // to see its rows.
    sqlite3_open_v2(DataFolder::workingDatabase(context.dataFolder).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    auto* browser = new frmList_Mon;
    browser->show();
    // The window's first showing is dealt with here, outside the rounds.
    QCoreApplication::processEvents();
    // Any real round is shorter than this, so the first one replaces it.
    double bare = 1e9;
    double loaded = 1e9;
    qint64 sink = 0;
    for (int round = 0; round < Rounds; ++round) {
        bare = std::min(bare, seconds([&] { sink += bareLoopOnce(db); }));
        loaded = std::min(loaded, seconds([&] {
                              browser->LoadGrid();
                              // Work that the load leaves in the event queue is part of its cost,
                              // so it is run inside the timed body.
                              QCoreApplication::processEvents();
                          }));
    }
    // Printing the sum keeps the bare loop's reads in use; it covers all seven rounds.
    std::printf("%d list headers (%d grid rows, checksum %lld)\n", Lists, browser->recordCount(), sink);
    std::printf("bare sqlite3_step loop %.1f ms, frmList_Mon load %.1f ms, ratio %.2f (goal: at most 3)\n", bare * 1000,
                loaded * 1000, loaded / bare);
    // The window goes first, while the global connection it loads through is still there.
    delete browser;
    sqlite3_close(db);
    ReleaseGlobalConnections();
    return 0;
}
