/*
 * Measures an employee window against bare SQLite statements doing comparable database work: first
 * the memory it takes to open, then the time of row moves, then the time of saves. One window and
 * one grid serve all three parts, so the row where the moves leave the grid is the row the saves
 * start from. The bare statements take their keys from that same grid.
 */
#include "bench/BenchContext.h"
#include "bench/BenchDatabase.h"
#include "controls/VGrid.h"
#include "masterdata/EmployeeInputs.h"
#include "masterdata/frmBim_Spec.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int Moves = 40;
constexpr int Saves = 10;

// Prepared statements on the bare handle, run with one value each.
class Bare
{
public:
    // Prepared once, outside the timed lambdas, so compiling the SQL isn't counted in the rounds.
    Bare(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Bare() { sqlite3_finalize(m_statement); }
    qint64 run(std::initializer_list<QByteArray> values)
    {
        // SQLite numbers parameters from 1, hence the increment before use: with {name, id}, name
        // goes to 1 and id to 2. An empty list binds nothing, as BEGIN and COMMIT need.
        int index = 0;
        for (const QByteArray& value : values)
            sqlite3_bind_text(m_statement, ++index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        const qint64 bytes = StepRows(m_statement);
        // A stepped statement must be reset before it can take new values, and the next run binds
        // again.
        sqlite3_reset(m_statement);
        return bytes;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

QByteArray cellBytes(VGrid& grid, int row, int column)
{
    return grid.TextMatrix(row, column).toUtf8();
}
} // namespace

void EmployeeWindowBench(BenchContext& bench)
{
    const qint64 text = StepAll(bench.bare, "SELECT * FROM listBIms_specSuport ORDER BY 3,4");
    // Hands freed heap pages back to the system before the first reading; otherwise the window
    // could reuse them and its growth would look too small.
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    auto* window = new frmBim_Spec;
    window->resize(900, 1000);
    window->show();
    // Lets the pending show and layout events run, so that their memory is in the second reading.
    QApplication::processEvents();
    malloc_trim(0);
    const double megabyte = 1024.0 * 1024.0;
    bench.results.compare(u"employee window open: memory against its text"_s, 3, double(text) / megabyte,
                          double(ResidentBytes() - before) / megabyte, "MB");
    VGrid& grid = *window->grid();

    // Showing a row needs that row, read by its key, and its six codes looked up through their indexes.
    Bare row(bench.bare, "SELECT * FROM listBIms_specSuport WHERE Per_ID = ?");
    Bare job(bench.bare, "SELECT Job_Code, Job_Desc FROM Tab_Job WHERE Job_Code = ?");
    Bare city(bench.bare, "SELECT Code, Desc FROM City WHERE Code = ?");
    Bare country(bench.bare, "SELECT Code, Desc FROM Country WHERE Code = ?");
    Bare education(bench.bare, "SELECT Code, Desc FROM Education WHERE Code = ?");
    Bare field(bench.bare, "SELECT Code, Desc FROM Field WHERE Code = ?");
    int start = 1;
    bench.results.time(
        u"row move in the employee grid (40 moves)"_s, 5, bench.rounds,
        [&] {
            for (int r = start; r < start + Moves; ++r) {
                row.run({cellBytes(grid, r, EmployeeInputs::ColID)});
                job.run({cellBytes(grid, r, EmployeeInputs::ColJob)});
                city.run({cellBytes(grid, r, 25)});
                city.run({cellBytes(grid, r, 27)});
                country.run({cellBytes(grid, r, 34)});
                education.run({cellBytes(grid, r, 38)});
                field.run({cellBytes(grid, r, 39)});
            }
        },
        [&] {
            // With start at 1 the bare side reads rows 1 to 40 and the grid goes to rows 2 to 41,
            // one setRow for each bare lookup.
            for (int r = start; r < start + Moves; ++r)
                grid.setRow(r + 1);
        },
        [&] {
            // Moves the block on, from 1 to 41 the first time, and stands the grid on its first
            // row, so the next setRow(42) is a real change of row.
            start += Moves;
            grid.setRow(start);
        });

    // A save runs the duplicate check and the two updates in one transaction.
    Bare begin(bench.bare, "BEGIN");
    Bare commit(bench.bare, "COMMIT");
    // UNION drops duplicates, so an employee matching on both values comes back once; an empty
    // Per_NatCod matches nobody.
    Bare repeats(bench.bare, "SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_Bim = ?1 UNION "
                             "SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec WHERE Per_NatCod = ?2 AND "
                             "Per_NatCod <> '' ORDER BY 1");
    Bare employee(bench.bare, "UPDATE Bim_Spec SET Per_LName = ?, Per_FName = Per_FName WHERE Per_ID = ?");
    Bare identity(bench.bare, "UPDATE Support SET risuLname = ?, risuFname = risuFname WHERE risuID = ?");
    // Shared by both sides, so no two saves write the same number and each has a new name to
    // store.
    int saved = 0;
    bench.results.time(
        u"save one edited employee (10 saves)"_s, 10, qMin(bench.rounds, 5),
        [&] {
            for (int i = 0; i < Saves; ++i) {
                // The row beside the window's: a change of the window's own row would be another clerk's, and its
                // save refused.
                const int r = grid.Row() + 1;
                const QByteArray name = "نام " + QByteArray::number(++saved);
                begin.run({});
                repeats.run({cellBytes(grid, r, 1), cellBytes(grid, r, EmployeeInputs::ColNatCod)});
                employee.run({name, cellBytes(grid, r, EmployeeInputs::ColID)});
                identity.run({name, cellBytes(grid, r, 1)});
                commit.run({});
            }
        },
        [&] {
            for (int i = 0; i < Saves; ++i) {
                window->EditRecord();
                window->txt(EmployeeRecord::LName)->setText(u"نام "_s + QString::number(++saved));
                if (!window->SaveRecord())
                    std::fputs("window bench: the save was refused\n", stderr);
            }
        });
    // The window has no parent to delete it; grid refers into it and must not be used after this.
    delete window;
}
