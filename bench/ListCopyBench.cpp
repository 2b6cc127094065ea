/*
 * Times ListStore's copy of a list against a single INSERT ... SELECT. Both write to the same
 * target list through different connections, so the bare statement has to commit before the store
 * takes its turn. The two lists are made at the start, the target is emptied before each turn, and
 * both are removed at the end.
 */
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"
#include "lists/ListStore.h"

#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int Rows = 5000;
// The SQL below also has both ids written out as numbers, so a change here must be made there too.
constexpr int Source = 900001;
constexpr int Target = 900002;

// Reports an error and goes on; the caller does not learn of it.
void run(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "copy bench: %s: %s\n", sql.constData(), error);
        sqlite3_free(error);
    }
}

// Also called before the lists are made, to clear away what an interrupted run may have left.
void removeLists(sqlite3* db)
{
    run(db, QByteArrayLiteral("DELETE FROM Kar_Work WHERE ID IN (900001, 900002); "
                              "DELETE FROM Kar_Mon WHERE ID IN (900001, 900002)"));
}
} // namespace

// Copying an earlier list of 5,000 rows into an empty list (the count check, the rows, the list's mark and its
// header rewritten from the rows, in one transaction) against the bare INSERT ... SELECT of the same rows.
void ListCopyBench(BenchContext& bench)
{
    sqlite3* db = bench.bare;
    removeLists(db);
    run(db, QByteArrayLiteral("BEGIN"));
    for (const int id : {Source, Target}) {
        // Both lists belong to the first workshop and differ in their month: 900001 gets '06' and
        // 900002 gets '07'. The zero is fixed, so the sum must stay a single digit.
        run(db, QByteArrayLiteral("INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) "
                                  "SELECT ") +
                    QByteArray::number(id) + ", Kar_ID, Kar_pym, '03', '0" + QByteArray::number(id - Source + 6) +
                    "', '01' FROM Kar_Spec ORDER BY Kar_ID LIMIT 1");
    }
    // The amounts agree with each other: 30 * 3,463,656 = 103,909,680, with 9,000,000 and
    // 5,000,000 added 117,909,680, and 7% of that rounded is 8,253,678. With fewer employees than
    // the limit the list is shorter.
    run(db, QByteArrayLiteral("INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, "
                              "Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, "
                              "Wor_JobName, Wor_INC, Wor_SPOUSE, Wor_INC_DD) "
                              "SELECT 900001, Per_ID, '000', row_number() OVER (ORDER BY Per_ID), 30, 3463656, "
                              "103909680, 9000000, 5000000, 117909680, 117909680, 8253678, '14030101', '', "
                              "Per_Job, Per_JobName, 0, 5000000, 0 FROM Bim_Spec ORDER BY Per_ID LIMIT ") +
                QByteArray::number(Rows));
    run(db, QByteArrayLiteral("COMMIT"));

    const QByteArray bare =
        "BEGIN; INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
        "Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, "
        "Wor_INC_DD) SELECT 900002, Per_ID, (SELECT MonPym FROM Kar_Mon WHERE ID = 900002), Wor_Days, Wor_Wage, "
        "Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, "
        "Wor_JobName, Wor_INC, Wor_SPOUSE, Wor_INC_DD FROM Kar_Work WHERE ID = 900001 ORDER BY Wor_Radif, rowid; "
        "COMMIT";
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    bool copied = true;
    bench.results.time(
        u"copy a 5,000-row list with its header"_s, 2, bench.rounds, [&] { run(db, bare); },
        [&] { copied = ListStore(runner).copyRows(ListKey(Target), ListKey(Source)) == CopyOutcome::Copied && copied; },
        [&] {
            // Takes out the copied rows and clears the header's mark, so that each turn starts
            // from an empty list.
            run(db, QByteArrayLiteral("DELETE FROM Kar_Work WHERE ID = 900002; "
                                      "UPDATE Kar_Mon SET Mon_LType = NULL WHERE ID = 900002"));
        });
    if (!copied)
        std::fprintf(stderr, "copy bench: a copy did not complete\n");
    removeLists(db);
}
