/*
 * Measures what the employee list costs once it sits in a grid: the memory it holds and the time
 * of its header sorts. The list is stepped through bare for the size of its text, then loaded into
 * a VGrid, and the growth of resident memory is set against that size. The same grid is afterwards
 * sorted by turns with sortInMemory, which works on a second recordset of the same query. That
 * second copy must be loaded after the memory figure is taken, or it would be counted in it.
 */
#include "bench/BenchContext.h"
#include "controls/VGrid.h"
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"

#include <QCollator>
#include <QLocale>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const char* const EmployeeList = "SELECT * FROM listBIms_specSuport ORDER BY 3,4";

struct SortCase
{
    const char* name;
    int column;
    int startColumn; // the grid's order before the click: -1 is the query's
};

// The least a header sort costs: the column's values already in memory, a key made for each as the grid makes it
// (digits compared as they stand, any other text by its collation key) and the rows sorted stably by those keys.
void sortInMemory(const Recordset& rs, int column, QCollator& collator)
{
    const int rows = rs.RecordCount();
    // One value with another character sends the whole column to the collator. Empty values count
    // as digits, since all_of holds for an empty range.
    bool digitsOnly = true;
    for (int row = 0; row < rows && digitsOnly; ++row) {
        const QByteArrayView text = rs.bytes(row, column);
        digitsOnly = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    std::vector<int> order(static_cast<size_t>(rows), 0);
    std::iota(order.begin(), order.end(), 0);
    if (digitsOnly) {
        std::vector<QByteArrayView> keys(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            keys[size_t(row)] = rs.bytes(row, column);
        // Bytes are compared from the left, so "10" comes before "9"; the order is that of the
        // numbers only where the widths are equal. The keys are views and copy no text.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            keys.push_back(collator.sortKey(QString::fromUtf8(rs.bytes(row, column))));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    }
}
} // namespace

void GridBench(BenchContext& bench)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    const qint64 text = StepAll(bench.bare, EmployeeList);
    // Freed heap pages go back to the system first, so that what the bare pass left behind does
    // not blur the starting figure.
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    VGrid grid;
    {
        Recordset rs;
        runner.RunMySql(rs, QString::fromUtf8(EmployeeList));
        grid.reload(std::move(rs));
    }
    grid.resize(800, 600);
    // A sort and the return to the query's order come before the measurement, so that whatever a
    // sort leaves allocated in the grid is counted too.
    grid.sortRows(3, Qt::AscendingOrder);
    grid.sortRows(-1, Qt::AscendingOrder);
    malloc_trim(0);
    const double megabyte = 1024.0 * 1024.0;
    bench.results.compare(u"employee list: memory against its text"_s, 3, double(text) / megabyte,
                          double(ResidentBytes() - before) / megabyte, "MB");

    Recordset inMemory;
    runner.RunMySql(inMemory, QString::fromUtf8(EmployeeList));
    QCollator collator(QLocale(u"fa_IR"_s));
    collator.setNumericMode(false);
    for (const SortCase& c :
         {SortCase{"header sort: last name", 3, -1}, SortCase{"header sort: insurance number", 1, -1},
          SortCase{"header sort: insurance number after last name", 1, 3}}) {
        bench.results.time(
            QString::fromUtf8(c.name), 3, bench.rounds, [&] { sortInMemory(inMemory, c.column, collator); },
            [&] { grid.sortRows(c.column, Qt::AscendingOrder); },
            [&] { grid.sortRows(c.startColumn, Qt::AscendingOrder); });
    }
}
