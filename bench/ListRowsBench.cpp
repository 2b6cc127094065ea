// The rows browser: its load of a list of 5,000 rows, a delete of row 1 with the renumbering and the header's totals,
// and a row of a list of 50,000 saved in the row editor and taken up by the browser. Each against the least the same
// work costs in SQLite alone: the statements the store must run, in one transaction.
#include "bench/BenchContext.h"
#include "bench/RowEditing.h"
#include "core/ShowHanded.h"

#include <QApplication>
#include <QPointer>
#include <cmath>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int Rows = 5000;
constexpr int ListId = 900001;
constexpr int LargeRows = 50000;
constexpr int LargeListId = 900002;

bool exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "list rows: %s\n", error ? error : "");
    sqlite3_free(error);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// A list of the first workshop with the first `rows` employees, written anew on every run: the delete shortens it.
bool fillList(sqlite3* db, int id, int rows)
{
    const QByteArray list = QByteArray::number(id);
    return exec(db, "BEGIN; DELETE FROM Kar_Work WHERE ID = " + list + "; DELETE FROM Kar_Mon WHERE ID = " + list +
                        "; INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) SELECT " + list +
                        ", Kar_ID, Kar_pym, '03', '02', '01' FROM Kar_Spec ORDER BY Kar_ID LIMIT 1; "
                        "INSERT INTO Kar_Work (ID, Per_ID, WOR_PYM, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, "
                        "Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_JobCod, Wor_JobName, "
                        "Wor_INC, Wor_SPOUSE, Wor_INC_DD) SELECT " +
                        list +
                        ", Per_ID, '000', Per_ID, 30, 2500000 + Per_ID, 30 * (2500000 + Per_ID), 13000000, 0, "
                        "30 * (2500000 + Per_ID) + 13000000, 30 * (2500000 + Per_ID) + 13000000, "
                        "round((30 * (2500000 + Per_ID) + 13000000) * 0.07), '14030105', Per_Job, Per_JobName, "
                        "35000, 5000000, 1050000 FROM Bim_Spec WHERE Per_ID <= " +
                        QByteArray::number(rows) + "; COMMIT");
}

class Statement
{
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    Statement(sqlite3* db, const QString& sql)
        : Statement(db, sql.toUtf8().constData())
    {}
    ~Statement() { sqlite3_finalize(m_statement); }
    qint64 run(std::initializer_list<QVariant> values = {})
    {
        int index = 0;
        for (const QVariant& value : values)
            bind(++index, value);
        const qint64 bytes = StepRows(m_statement);
        sqlite3_reset(m_statement);
        return bytes;
    }
    void bind(int index, const QVariant& value)
    {
        if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(m_statement, index, value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
        }
    }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The least a rewrite of a list header's totals costs: the rows' sums, written into the header.
class HeaderRewrite
{
public:
    explicit HeaderRewrite(sqlite3* db)
        : m_sums(db, "SELECT count(*), sum(Wor_Days), sum(Wor_Wage), sum(Wor_TotW), sum(Wor_RMaz) + sum(Wor_TotE), "
                     "sum(Wor_TotM), sum(Wor_TotH), sum(Wor_BimK), round(sum(Wor_TotM) * 0.2), "
                     "round(sum(Wor_TotM) * 0.03), sum(Wor_SPOUSE), sum(Wor_INC_DD) FROM Kar_Work WHERE ID = ?")
        , m_header(db, "UPDATE Kar_Mon SET Mon_Bimeh = ?, Mon_Tdd = ?, Mon_TRooz = ?, Mon_TMah = ?, Mon_TMaz = ?, "
                       "Mon_TMash = ?, Mon_TTotl = ?, Mon_BimK = ?, Mon_BimF = ?, Mon_BimB = ?, Mon_SPOUSE = ?, "
                       "Mon_DSK_INC = ? WHERE ID = ?")
    {}
    void run(int list)
    {
        sqlite3_bind_int64(m_sums.get(), 1, list);
        if (sqlite3_step(m_sums.get()) == SQLITE_ROW) {
            for (int column = 0; column < 12; ++column)
                sqlite3_bind_value(m_header.get(), column + 1, sqlite3_column_value(m_sums.get(), column));
            sqlite3_bind_int64(m_header.get(), 13, list);
            sqlite3_step(m_header.get());
            sqlite3_reset(m_header.get());
        }
        sqlite3_reset(m_sums.get());
    }

private:
    Statement m_sums;
    Statement m_header;
};

// The clerk edits the days of a row in the middle of the large list (F3 in the browser), saves, and comes back to
// the browser.
void rowSave(BenchContext& bench, HeaderRewrite& rewrite)
{
    if (!fillList(bench.bare, LargeListId, LargeRows))
        return;
    QPointer<frmList_Work> browser = ShowHanded<frmList_Work>(nullptr, {ListKey(LargeListId)});
    QApplication::processEvents();
    if (browser->recordCount() != LargeRows) {
        std::fprintf(stderr, "list rows: the window shows %d rows, not %d\n", browser->recordCount(), LargeRows);
        return;
    }
    const double perId = LargeRows / 2;
    RowEditing editing(*browser, int(perId));

    // The row beside the editor's, as the editor writes its row: a change of the editor's own row would be another
    // clerk's, and its save refused.
    Statement begin(bench.bare, "BEGIN");
    Statement write(bench.bare, "UPDATE Kar_Work SET Wor_Days = ?, Wor_Wage = ?, Wor_TotW = ?, Wor_RMaz = ?, "
                                "Wor_TotE = ?, Wor_TotM = ?, Wor_TotH = ?, Wor_BimK = ?, Wor_SDate = ?, "
                                "Wor_EDate = ?, Wor_JobCod = ?, Wor_JobName = ?, Wor_INC = ?, Wor_SPOUSE = ?, "
                                "Wor_INC_DD = ? WHERE ID = ? AND Per_ID = ? AND Wor_Radif = ?");
    Statement commit(bench.bare, "COMMIT");
    const double wage = 2500000 + perId + 1;
    bench.results.time(
        u"row editor: save one row of 50,000"_s, 2, bench.rounds,
        [&] {
            begin.run();
            const int days = editing.days();
            write.run({double(days), wage, days * wage, 13000000.0, 0.0, days * wage + 13000000, days * wage + 13000000,
                       std::round((days * wage + 13000000) * 0.07), u"14030105"_s, QString(), u"000123"_s, u"بافنده"_s,
                       35000.0, 5000000.0, 35000.0 * days, LargeListId, perId + 1, perId + 1});
            rewrite.run(LargeListId);
            commit.run();
        },
        [&] {
            if (!editing.saveAndReturn())
                std::fprintf(stderr, "list rows: the row was not saved\n");
        },
        [&] { editing.typeDays(); });
    delete browser;
    exec(bench.bare, "DELETE FROM Kar_Work WHERE ID = 900002; DELETE FROM Kar_Mon WHERE ID = 900002");
}
} // namespace

void ListRowsBench(BenchContext& bench)
{
    if (!fillList(bench.bare, ListId, Rows))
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
    Statement begin(bench.bare, "BEGIN");
    Statement remove(bench.bare, "DELETE FROM Kar_Work WHERE Wor_Radif = 1 AND ID = ?");
    Statement renumber(bench.bare, "UPDATE Kar_Work SET Wor_Radif = Wor_Radif - 1 WHERE Wor_Radif > 1 AND ID = ?");
    HeaderRewrite rewrite(bench.bare);
    Statement commit(bench.bare, "COMMIT");
    bench.results.time(
        u"rows browser: delete row 1 of 5,000"_s, 3, bench.rounds,
        [&] {
            begin.run();
            remove.run({ListId});
            renumber.run({ListId});
            rewrite.run(ListId);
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
    delete window;
    rowSave(bench, rewrite);
}
