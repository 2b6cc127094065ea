#include "bench/BenchContext.h"
#include "controls/VGrid.h"
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"

#include <malloc.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
const char* const EmployeeList = "SELECT * FROM listBIms_specSuport ORDER BY 3,4";

struct SortCase
{
    const char* name;
    int column;
    const char* orderBy;
};
} // namespace

void GridBench(BenchContext& bench)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    const qint64 text = StepAll(bench.bare, EmployeeList);
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    VGrid grid;
    {
        Recordset rs;
        runner.RunMySql(rs, QString::fromUtf8(EmployeeList));
        grid.reload(std::move(rs));
    }
    grid.resize(800, 600);
    grid.sortRows(3, Qt::AscendingOrder);
    grid.sortRows(-1, Qt::AscendingOrder);
    malloc_trim(0);
    const double megabyte = 1024.0 * 1024.0;
    bench.results.compare(u"employee list: memory against its text"_s, 3, double(text) / megabyte,
                          double(ResidentBytes() - before) / megabyte, "MB");

    for (const SortCase& c : {SortCase{"header sort: last name", 3, "SELECT * FROM listBIms_specSuport ORDER BY 4"},
                              SortCase{"header sort: insurance number", 1,
                                       "SELECT * FROM listBIms_specSuport ORDER BY 2"}}) {
        bench.results.time(
            QString::fromUtf8(c.name), 3, bench.rounds, [&] { StepAll(bench.bare, c.orderBy); },
            [&] { grid.sortRows(c.column, Qt::AscendingOrder); },
            [&] { grid.sortRows(-1, Qt::AscendingOrder); });
    }
}
