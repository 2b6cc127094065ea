// A large workshop's list beside smaller ones: the rows browser's open, a row saved in the row editor (with the
// browser taking it up), a copy of the list, both exports and the reader on each exported pair, the list's identity
// file (without photos) and the migration of an earlier-edition office with as many list rows, at 5,000, 50,000 and
// 100,000 rows. Each is printed with its cost per row of the list and the growth of that cost from the smallest list
// to the largest: 1x grows as the list does, 0.1x not at all, and more than 1x faster than the list, which is what
// to look for. The reader is also timed against its floor (bench/ReaderClient.h) on the pair the export wrote, the
// identity file against its floor (IdentityFloor) and the migration against its own (bench/MigrationBench.h).
#include "bench/BenchContext.h"
#include "bench/MigrationBench.h"
#include "bench/ReaderClient.h"
#include "bench/RowEditing.h"
#include "core/ClsRunSql.h"
#include "core/ShowHanded.h"
#include "core/mdlMain.h"
#include "export/CheckListTotals.h"
#include "export/DisketteFiles.h"
#include "export/ListFileLayout.h"
#include "export/SupportXml.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"
#include "lists/frmList_Work.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
constexpr int ListId = 900021;
constexpr int CopyId = 900022;
constexpr int Sizes[] = {5000, 50000, 100000};
// DSK_NUM, the dBASE header's count of rows, holds five digits.
constexpr int DbfMostRows = 99999;

bool exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "workshop: %s\n", error ? error : "");
    sqlite3_free(error);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void removeLists(sqlite3* db)
{
    exec(db, "DELETE FROM Kar_Work WHERE ID IN (900021, 900022); DELETE FROM Kar_Mon WHERE ID IN (900021, 900022)");
}

// The first workshop's list with the first `rows` employees, and an empty list of the next month to copy into. Days
// and wages stay small enough for the header's totals of 100,000 rows to fit the list files' fields.
bool fillLists(sqlite3* db, int rows)
{
    removeLists(db);
    return exec(db, "BEGIN; "
                    "INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) "
                    "SELECT 900021, Kar_ID, Kar_pym, '03', '02', '01' FROM Kar_Spec ORDER BY Kar_ID LIMIT 1; "
                    "INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) "
                    "SELECT 900022, Kar_ID, Kar_pym, '03', '03', '01' FROM Kar_Spec ORDER BY Kar_ID LIMIT 1; "
                    "INSERT INTO Kar_Work (ID, Per_ID, WOR_PYM, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
                    "Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, Wor_JobName, Wor_INC, "
                    "Wor_SPOUSE, Wor_INC_DD) "
                    "SELECT 900021, Per_ID, '000', Per_ID, d, w, d * w, 1300000, 0, d * w + 1300000, d * w + 1300000, "
                    "round((d * w + 1300000) * 0.07), '14030201', '14030231', Per_Job, Per_JobName, 35000, 500000, "
                    "35000 * d FROM (SELECT Per_ID, Per_Job, Per_JobName, 10 + Per_ID % 10 AS d, 250000 + Per_ID AS w "
                    "FROM Bim_Spec WHERE Per_ID <= " +
                        QByteArray::number(rows) + "); COMMIT");
}

double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median round; `reset` runs untimed before each.
double median(int rounds, const std::function<void()>& work, const std::function<void()>& reset = {})
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        if (reset)
            reset();
        times.push_back(milliseconds(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Line
{
    QString name;
    double ms[std::size(Sizes)] = {};
};
} // namespace

void WorkshopBench(BenchContext& bench)
{
    QTemporaryDir dir;
    // The export's own data folder: the templates, and nothing it may write over.
    const QString data = dir.filePath(u"DataBase"_s);
    QDir().mkpath(data);
    for (const char16_t* name : {ListFileLayout::DskKarTemplate, ListFileLayout::DskWorTemplate})
        QFile::copy(QStringLiteral(VELMORA_DELIVERED_DIR) + u'/' + QString::fromUtf16(name),
                    data + u'/' + QString::fromUtf16(name));
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    const QString previousDate = TodayShamsi;
    TodayShamsi = u"1403/02/15"_s;

    std::vector<Line> lines;
    const auto figure = [&lines](size_t size, const QString& name, double ms) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.name == name; });
        if (line == lines.end())
            line = lines.insert(lines.end(), Line{name});
        line->ms[size] = ms;
    };

    for (size_t s = 0; s < std::size(Sizes); ++s) {
        const int rows = Sizes[s];
        if (!fillLists(bench.bare, rows) || !UpdateListTotals(run, ListKey(ListId)))
            return;

        QPointer<frmList_Work> browser;
        figure(s, u"rows browser: open"_s,
               median(
                   bench.rounds,
                   [&] {
                       browser = ShowHanded<frmList_Work>(nullptr, ListRowsSubject{ListKey(ListId)});
                       QApplication::processEvents();
                   },
                   [&] { delete browser; }));
        if (!browser || browser->recordCount() != rows) {
            std::fprintf(stderr, "workshop: the rows browser shows %d rows, not %d\n",
                         browser ? browser->recordCount() : 0, rows);
            return;
        }

        // The clerk changes the days of a row in the middle of the list, saves, and comes back to the browser.
        {
            RowEditing editing(*browser, rows / 2);
            figure(s, u"row editor: save one row"_s,
                   median(
                       bench.rounds,
                       [&] {
                           if (!editing.saveAndReturn())
                               std::fprintf(stderr, "workshop: the row was not saved\n");
                       },
                       [&] { editing.typeDays(); }));
        }
        delete browser;

        figure(s, u"copy the list into the next month's"_s,
               median(
                   bench.rounds, [&] { ListStore(run).copyRows(ListKey(CopyId), ListKey(ListId)); },
                   [&] {
                       exec(bench.bare, "DELETE FROM Kar_Work WHERE ID = 900022; "
                                        "UPDATE Kar_Mon SET Mon_LType = NULL WHERE ID = 900022");
                   }));

        for (bool isDbf : {true, false}) {
            const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
            const DisketteTargets pair{dir.filePath(u"DSKKAR00."_s + ext), dir.filePath(u"DSKWOR00."_s + ext)};
            const QString form = isDbf ? u"dBASE"_s : u"text"_s;
            // A list the form cannot hold as a whole (the dBASE header's count of rows) is refused before any
            // work: there is nothing to time, and nothing for the reader.
            if (isDbf && rows > DbfMostRows) {
                std::printf("export and reader, dBASE form, %d rows: the form cannot hold them\n", rows);
                continue;
            }
            bool exported = true;
            figure(s, u"export, %1 form"_s.arg(form), median(bench.rounds, [&] {
                       if (!CheckListTotals(run, ListKey(ListId))) {
                           std::fprintf(stderr, "workshop: the list's totals do not check\n");
                           exported = false;
                           return;
                       }
                       const DisketteResult result = WriteDisketteFiles(run, ListKey(ListId), isDbf, pair, data);
                       if (result.outcome != DisketteResult::Outcome::Written) {
                           std::fprintf(stderr, "workshop: the export failed (%d %s %s)\n", int(result.outcome),
                                        qPrintable(result.failure ? result.failure->field : QString()),
                                        qPrintable(result.failure ? result.failure->person : QString()));
                           exported = false;
                       }
                   }));
            if (!exported)
                continue;
            bench.results.time(
                u"reader, %1 form, %2 rows"_s.arg(form).arg(rows), 3.0, bench.rounds,
                [&] {
                    if ((isDbf ? ReaderDbfFloor(pair.header, pair.rows) : ReaderTextFloor(pair.header, pair.rows)) == 0)
                        std::fprintf(stderr, "workshop: the reader's floor read nothing\n");
                },
                [&] {
                    if (ReadPairThrough(pair.header, pair.rows, !isDbf).rows != rows)
                        std::fprintf(stderr, "workshop: the reader missed rows\n");
                });
            figure(s, u"reader, %1 form"_s.arg(form), bench.results.last().ours);
        }

        const QString identity = dir.filePath(u"Support.Xml"_s);
        const WholeFile::Guard guard{data, {}};
        const auto writeIdentity = [&] {
            const SupportXmlResult result = WriteSupportXml(run, ListKey(ListId), identity, guard);
            return result.outcome == SupportXmlResult::Outcome::Written && result.rows == rows;
        };
        if (writeIdentity()) {
            const QByteArray file = ReadAll(identity);
            bench.results.time(
                u"identity file of %1 rows without photos"_s.arg(rows), 2.0, bench.rounds,
                [&] { IdentityFloor(bench.bare, ListId, false, file, dir.filePath(u"floor.xml"_s)); },
                [&] {
                    if (!writeIdentity())
                        std::fprintf(stderr, "workshop: the identity file failed\n");
                });
            PrintPerRow(bench, rows);
            figure(s, u"identity file"_s, bench.results.last().ours);
        } else {
            std::fprintf(stderr, "workshop: the identity file failed\n");
        }

        if (TimeMigration(bench.results, u"migrate %1 list rows with their office"_s.arg(rows), bench.rounds, rows)) {
            PrintPerRow(bench, rows);
            figure(s, u"migration"_s, bench.results.last().ours);
        }
    }
    removeLists(bench.bare);
    TodayShamsi = previousDate;

    std::printf("\nlarge workshop: cost per row at");
    for (int size : Sizes)
        std::printf(" %d", size);
    std::printf(" rows; growth per row from the smallest list to the largest\n");
    for (const Line& line : lines) {
        std::printf("%-36s", qPrintable(line.name));
        for (size_t s = 0; s < std::size(Sizes); ++s)
            std::printf(" %9.1f ms %7.2f us/row", line.ms[s], line.ms[s] * 1000 / Sizes[s]);
        const double first = line.ms[0] / Sizes[0];
        const double last = line.ms[std::size(Sizes) - 1] / Sizes[std::size(Sizes) - 1];
        std::printf("   growth %5.2fx\n", first > 0 && last > 0 ? last / first : 0);
    }
    std::fflush(stdout);
}
