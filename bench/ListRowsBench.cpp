// The rows browser on a list of 5,000 rows: its load, and a delete of row 1 with the renumbering and the header's
// totals, each against the least the same work costs in SQLite alone.
#include "bench/BenchContext.h"
#include "controls/VGrid.h"
#include "core/ShowHanded.h"
#include "lists/frmList_Work.h"

#include <QApplication>
#include <QPointer>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int Rows = 5000;
constexpr int ListId = 900001;

// One list of the first workshop with the first 5,000 employees, written anew on every run: the delete shortens it.
bool fillList(sqlite3* db)
{
    const char* const script =
        "BEGIN; DELETE FROM Kar_Work WHERE ID = 900001; DELETE FROM Kar_Mon WHERE ID = 900001; "
        "INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) "
        "SELECT 900001, Kar_ID, Kar_pym, '03', '02', '01' FROM Kar_Spec ORDER BY Kar_ID LIMIT 1; "
        "INSERT INTO Kar_Work (ID, Per_ID, WOR_PYM, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
        "Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, Wor_INC_DD) "
        "SELECT 900001, Per_ID, '000', Per_ID, 30, 2500000 + Per_ID, 30 * (2500000 + Per_ID), 13000000, 0, "
        "30 * (2500000 + Per_ID) + 13000000, 30 * (2500000 + Per_ID) + 13000000, "
        "round((30 * (2500000 + Per_ID) + 13000000) * 0.07), '14030105', Per_Job, Per_JobName, 35000, 5000000, "
        "1050000 FROM Bim_Spec WHERE Per_ID <= 5000; COMMIT";
    char* error = nullptr;
    if (sqlite3_exec(db, script, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "list rows: %s\n", error ? error : "");
    sqlite3_free(error);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

class Statement
{
public:
    Statement(sqlite3* db, const QString& sql)
    {
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    qint64 run(std::initializer_list<qint64> values = {})
    {
        int index = 0;
        for (qint64 value : values)
            sqlite3_bind_int64(m_statement, ++index, value);
        const qint64 bytes = StepRows(m_statement);
        sqlite3_reset(m_statement);
        return bytes;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};
} // namespace

void ListRowsBench(BenchContext& bench)
{
    if (!fillList(bench.bare))
        return;
    frmList_Work* window = ShowHanded<frmList_Work>(nullptr, {ListKey(ListId)});
    QApplication::processEvents();
    if (window->recordCount() != Rows) {
        std::fprintf(stderr, "list rows: the window shows %d rows, not %d\n", window->recordCount(), Rows);
        return;
    }

    Statement query(bench.bare, frmList_Work::GridQuery());
    bench.results.time(
        u"rows browser: load a list of 5,000 rows"_s, 3, bench.rounds, [&] { query.run({ListId}); },
        [&] {
            window->LoadGrid();
            QApplication::processEvents();
        });

    // The least a delete of row 1 costs: the row, the one renumbering statement and the header's totals taken
    // from the rows that are left, in a transaction.
    Statement begin(bench.bare, u"BEGIN"_s);
    Statement remove(bench.bare, u"DELETE FROM Kar_Work WHERE Wor_Radif = 1 AND ID = ?"_s);
    Statement renumber(bench.bare, u"UPDATE Kar_Work SET Wor_Radif = Wor_Radif - 1 WHERE Wor_Radif > 1 AND ID = ?"_s);
    sqlite3_stmt* sums = nullptr;
    sqlite3_prepare_v2(bench.bare,
                       "SELECT count(*), sum(Wor_Days), sum(Wor_Wage), sum(Wor_TotW), sum(Wor_RMaz) + "
                       "sum(Wor_TotE), sum(Wor_TotM), sum(Wor_TotH), sum(Wor_BimK), round(sum(Wor_TotM) * 0.2), "
                       "round(sum(Wor_TotM) * 0.03), sum(Wor_SPOUSE), sum(Wor_INC_DD) FROM Kar_Work WHERE ID = ?",
                       -1, &sums, nullptr);
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(bench.bare,
                       "UPDATE Kar_Mon SET Mon_Bimeh = ?, Mon_Tdd = ?, Mon_TRooz = ?, Mon_TMah = ?, Mon_TMaz = ?, "
                       "Mon_TMash = ?, Mon_TTotl = ?, Mon_BimK = ?, Mon_BimF = ?, Mon_BimB = ?, Mon_SPOUSE = ?, "
                       "Mon_DSK_INC = ? WHERE ID = ?",
                       -1, &header, nullptr);
    Statement commit(bench.bare, u"COMMIT"_s);
    bench.results.time(
        u"rows browser: delete row 1 of 5,000"_s, 3, bench.rounds,
        [&] {
            begin.run();
            remove.run({ListId});
            renumber.run({ListId});
            sqlite3_bind_int64(sums, 1, ListId);
            if (sqlite3_step(sums) == SQLITE_ROW) {
                for (int column = 0; column < 12; ++column)
                    sqlite3_bind_value(header, column + 1, sqlite3_column_value(sums, column));
                sqlite3_bind_int64(header, 13, ListId);
                sqlite3_step(header);
                sqlite3_reset(header);
            }
            sqlite3_reset(sums);
            commit.run();
        },
        [&] {
            window->DeleteRecord();
            QApplication::processEvents();
        },
        [&] {
            window->LoadGrid();
            window->grid()->setRow(1);
        });
    sqlite3_finalize(sums);
    sqlite3_finalize(header);
    delete window;
}
