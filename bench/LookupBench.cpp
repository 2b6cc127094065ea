/*
 * Times the job lookup that runs while a code is typed, key by key, against a bare prepared query
 * for the same codes. typedCodes picks the codes and lookedUp expands them into the padded keys of
 * the bare side, while the other side sends key presses to a SearchCombo set up on Tab_Job. Both
 * sides thus work from one list of codes, and the closing check compares the value the box ended
 * with to the last of them.
 */
#include "bench/BenchContext.h"
#include "bench/BenchDatabase.h"
#include "controls/SearchCombo.h"
#include "core/clsNumber.h"
#include "core/mdlMain.h"

#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int Codes = 50;

// The codes the clerk types, digit by digit, each into an emptied box as the employee window's job box.
QStringList typedCodes()
{
    QStringList codes;
    for (int i = 0; i < Codes; ++i)
        codes << QString::number(1 + (i * 157) % BenchDatabase::JobCodes);
    return codes;
}

// Every text the box holds on the way, padded as the box pads it before looking it up.
QList<QByteArray> lookedUp(const QStringList& codes)
{
    QList<QByteArray> keys;
    for (const QString& code : codes) {
        // Stands for the emptying of the box before a code: 158 gives an empty key, then the
        // padded forms of 1, 15 and 158, so four lookups.
        keys << QByteArray();
        for (qsizetype n = 1; n <= code.size(); ++n)
            keys << GlobalNumber.GetCod(code.left(n), 6).toUtf8();
    }
    return keys;
}
} // namespace

void LookupBench(BenchContext& bench)
{
    SearchCombo box;
    box.TableName = u"Tab_Job"_s;
    box.CodeName = u"Job_Code"_s;
    box.DescName = u"Job_Desc"_s;
    box.SearchValue = 1;
    box.ShowValue = 2;
    box.setSortValue(1);
    box.setMaxLength(6);
    box.setConnectionName(&GlobalConnection());
    const QStringList codes = typedCodes();
    const QList<QByteArray> keys = lookedUp(codes);

    sqlite3_stmt* indexed = nullptr;
    sqlite3_prepare_v2(bench.bare, "SELECT Job_Code, Job_Desc FROM Tab_Job WHERE Job_Code = ?", -1, &indexed, nullptr);
    qint64 found = 0;
    bench.results.time(
        u"typed digit in the job lookup (per change)"_s, 5, bench.rounds,
        [&] {
            for (const QByteArray& key : keys) {
                // SQLITE_STATIC makes SQLite keep the pointer without copying the bytes, which
                // holds because keys outlives the statement.
                sqlite3_bind_text(indexed, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                while (sqlite3_step(indexed) == SQLITE_ROW)
                    found += sqlite3_column_bytes(indexed, 0) + sqlite3_column_bytes(indexed, 1);
                sqlite3_reset(indexed);
            }
        },
        [&] {
            for (const QString& code : codes) {
                box.setText(QString());
                for (QChar digit : code)
                    QTest::keyClick(box.textBox(), Qt::Key(Qt::Key_0 + digit.digitValue()), Qt::NoModifier);
            }
        });
    sqlite3_finalize(indexed);
    if (box.CodeValue != GlobalNumber.GetCod(codes.constLast(), 6))
        std::printf("the job box found %s, not %s\n", qPrintable(box.CodeValue), qPrintable(codes.constLast()));
}
