// The earlier edition's export of a 5,000-row list against its floor. Ours: its writer in each form (the list's
// queries, every value checked, both files through the whole-file writer). The floor: the bare query of the same
// rows with every value read, and a plain write of the same bytes with the same flush. Goal: at most 2x.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "earlier/EarlierDiskette.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 5000;

const char* const RowsSql =
    "SELECT Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, "
    "Per_BDate, Per_Sex, Per_Nat, Per_JobName, Wor_SDate, Wor_EDate, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
    "Wor_TotM, Wor_TotH, Wor_BimK, Per_Job FROM QKar_Work WHERE ID = ? AND Per_ID IS NOT NULL "
    "ORDER BY Wor_Radif, Per_ID";

double fillList(QSqlDatabase db)
{
    QSqlQuery q(db);
    db.transaction();
    q.exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES ('1234567890', '000', "
           "'شركت نمونه', 'علي رضايي', 'تهران خيابان آزادي')"_s);
    q.exec(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Disk) VALUES (1, '000', '1403', "
           "'07', '01', 0)"_s);
    const double id = q.lastInsertId().toDouble();
    QSqlQuery person(db), row(db);
    person.prepare(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, "
                   "Per_BDate, Per_Sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, 'علي', 'حسن', '1234', 'تهران', "
                   "'1370/01/15', 1, 1, '123456', 'كارگر ساده')"_s);
    row.prepare(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotM, "
                "Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate) VALUES (?, ?, ?, 30, 500000, 15000000, 1000000, "
                "16000000, 16000000, 1120000, '1403/07/01', '1403/07/30')"_s);
    for (int i = 0; i < Rows; ++i) {
        person.addBindValue(u"%1"_s.arg(i + 1, 10, 10, QChar(u'0')));
        person.addBindValue(u"محمدي"_s + QString::number(i % 97));
        person.exec();
        row.addBindValue(id);
        row.addBindValue(person.lastInsertId());
        row.addBindValue(Rows - i);
        row.exec();
    }
    db.commit();
    return id;
}

void floor(sqlite3* db, double id, const QByteArray& header, const QByteArray& rows, const QString& folder)
{
    qint64 read = 0;
    for (const QStringList& row : RowTexts(db, RowsSql, id))
        for (const QString& value : row)
            read += value.size();
    if (read == 0 || !RawWrite(folder + u"/floor_kar"_s, header) || !RawWrite(folder + u"/floor_wor"_s, rows))
        std::fputs("floor failed\n", stderr);
}

} // namespace

void EarlierDisketteBench(BenchContext& bench)
{
    // The earlier edition's own database in a data folder of its own.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"DataBase"_s);
    clsConnection connection;
    connection.setProvider(clsConnection::Jet);
    connection.setServername(DataFolder::oldDatabase(data));
    sqlite3* bare = nullptr;
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), data).ok || !connection.ConnectMeToDB() ||
        sqlite3_open(DataFolder::oldDatabase(data).toUtf8().constData(), &bare) != SQLITE_OK) {
        std::fputs("earlier export bench: cannot prepare its data folder\n", stderr);
        return;
    }
    ClsRunSql run;
    run.setCnn(&connection);
    const double id = fillList(connection.cnn());

    for (bool isDbf : {true, false}) {
        const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
        const DisketteTargets targets{dir.filePath(u"DSKKAR00."_s + ext), dir.filePath(u"DSKWOR00."_s + ext)};
        if (Earlier::WriteDisketteFiles(run, ListKey(qint64(id)), isDbf, targets, data).outcome !=
            DisketteResult::Outcome::Written) {
            std::fputs("earlier export bench: the export failed\n", stderr);
            break;
        }
        const QByteArray header = ReadAll(targets.header);
        const QByteArray rows = ReadAll(targets.rows);
        bench.results.time(
            u"earlier edition's export of %1 rows, %2 form"_s.arg(Rows).arg(isDbf ? u"dBASE"_s : u"text"_s), 2.0,
            bench.rounds, [&] { floor(bare, id, header, rows, dir.path()); },
            [&] { Earlier::WriteDisketteFiles(run, ListKey(qint64(id)), isDbf, targets, data); });
    }
    sqlite3_close(bare);
}
