// Exporting a list of 5,000 rows and one of 50,000 against their floors. Ours: the totals check and both files
// through the export's writer (temporaries, flush to the device, renames), in each form. The floor: the bare query
// of the same rows with every value read, the codec's conversion of the same texts, the same Persian sort of the
// names, and a plain write of the same bytes with the same flush. Goal: at most 2x.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/IranSystemText.h"
#include "core/ListKey.h"
#include "core/Transaction.h"
#include "core/clsConnection.h"
#include "export/CheckListTotals.h"
#include "export/DisketteFiles.h"
#include "lists/ListTotals.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

const char* const ExportRowsSql =
    "SELECT ID, Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym, Per_Bim, Per_LName, "
    "Per_FName, Per_Sex, Per_Nat, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, Per_JobName, Wor_Radif, Wor_Days, "
    "Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Jobcod, "
    "wor_JobName, Per_Job, Wor_INC, Wor_SPOUSE, Per_NatCod, Per_ID FROM QKar_Work WHERE ID = ?";

namespace {

const QStringList LastNames = {u"محمدي"_s, u"پارسا"_s, u"احمدي"_s, u"رضايي"_s, u"كريمي"_s, u"نوري"_s, u"زارعي"_s};
const QStringList FirstNames = {u"علي"_s, u"رضا"_s, u"مريم"_s, u"زهرا"_s, u"حسن"_s};

// A small workshop's list and a large one's; the large one works fewer days, so that its header's totals fit the
// list files' fields.
constexpr struct
{
    int rows;
    int days;
} Lists[] = {{ExportListRows, 30}, {50000, 15}};

} // namespace

// Written through the data layer, so that the file and the server get the same list. The workshop is made once;
// each list has persons of its own, numbered on from `firstPerson`.
double FillExportList(clsConnection& connection, int rows, int days, int firstPerson, int month)
{
    ClsRunSql run;
    run.setCnn(&connection);
    Transaction t(connection);
    // Looked up by its key and its unique code and contract, so that a second list finds the workshop the first made.
    Recordset existing;
    run.RunMySql(existing, u"SELECT Kar_ID FROM Kar_Spec WHERE Kar_Code = '1234567890' AND Kar_pym = '000'"_s);
    QVariant workshop = existing.RecordCount() > 0 ? existing.value(0, 0) : QVariant();
    if (!workshop.isValid()) {
        run.IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES ('1234567890', "
                "'000', 'شركت نمونه', 'علي رضايي', 'تهران، خيابان آزادي')"_s);
        workshop = LastInsertRowId(connection.cnn());
    }
    if (!run.IDU(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Disk) VALUES (?, '000', "
                 "'03', ?, '01', 0)"_s,
                 {workshop, u"%1"_s.arg(month, 2, 10, QChar(u'0'))})) {
        std::fprintf(stderr, "export bench: the list of %d rows cannot be made\n", rows);
        return -1;
    }
    const double id = LastInsertRowId(connection.cnn()).toDouble();
    const QString person = u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, "
                           "Per_BDate, Per_Sex, Per_Nat, Per_NatCod) VALUES (?, ?, ?, 'حسن', '1234', 'تهران', "
                           "'1370/01/15', '1', '1', ?)"_s;
    const QString row = u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
                        "Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, Wor_JobName, "
                        "Wor_INC, Wor_SPOUSE) VALUES (?, ?, ?, ?, 500000, ?, 1000000, 200000, ?, ?, ?, '1403/07/01', "
                        "'1403/07/30', '123456', 'كارگر ساده', 10000, 500000)"_s;
    const qint64 monthly = qint64(days) * 500000;
    const qint64 total = monthly + 1200000;
    for (int i = 0; i < rows; ++i) {
        const QString number = u"%1"_s.arg(firstPerson + i + 1, 10, 10, QChar(u'0'));
        run.IDU(person, {number, LastNames[i % LastNames.size()] + QString::number(i % 97),
                         FirstNames[i % FirstNames.size()], number});
        run.IDU(row, {id, LastInsertRowId(connection.cnn()), rows - i, days, monthly, total, total,
                      qRound64(double(total) * 0.07)});
    }
    t.commit();
    UpdateListTotals(run, ListKey(qint64(id)));
    return id;
}

namespace {
void floor(sqlite3* db, double id, const QByteArray& header, const QByteArray& rows, const QString& folder)
{
    ExportFloor(RowTexts(db, ExportRowsSql, id), header, rows, folder);
}

} // namespace

void ExportFloor(const std::vector<QStringList>& texts, const QByteArray& header, const QByteArray& rows,
                 const QString& folder)
{
    qsizetype converted = 0;
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    std::vector<std::pair<QCollatorSortKey, QCollatorSortKey>> keys;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (int column : {10, 11, 14, 16, 31})
            converted += WindowsToIranSystem(texts[i][column]).value_or(QByteArray()).size();
        keys.emplace_back(collator.sortKey(texts[i][10]), collator.sortKey(texts[i][11]));
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c ? c < 0 : a.second.compare(b.second) < 0;
    });
    if (converted == 0 || !RawWrite(folder + u"/floor_kar"_s, header) || !RawWrite(folder + u"/floor_wor"_s, rows))
        std::fputs("floor failed\n", stderr);
}

bool RawWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return ::fsync(file.handle()) == 0;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DisketteBench(BenchContext& bench)
{
    // A data folder of its own, so the generated office database stays as it was.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"DataBase"_s);
    const QString previousFolder = AppContext::current().dataFolder;
    AppContext::current().dataFolder = data;
    clsConnection connection;
    connection.setProvider(clsConnection::Jet);
    connection.setServername(DataFolder::workingDatabase(data));
    sqlite3* bare = nullptr;
    if (!DataFolder::seed(QStringLiteral(VELMORA_DELIVERED_DIR), data).ok || !connection.ConnectMeToDB() ||
        sqlite3_open(DataFolder::workingDatabase(data).toUtf8().constData(), &bare) != SQLITE_OK) {
        std::fputs("export bench: cannot prepare its data folder\n", stderr);
        return;
    }
    ClsRunSql run;
    run.setCnn(&connection);

    int firstPerson = 0;
    int month = 7;
    for (const auto& list : Lists) {
        const double id = FillExportList(connection, list.rows, list.days, firstPerson, month++);
        if (id < 0)
            break;
        firstPerson += list.rows;
        const ListKey key{qint64(id)};
        for (bool isDbf : {true, false}) {
            const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
            const DisketteTargets targets{dir.filePath(u"DSKKAR00."_s + ext), dir.filePath(u"DSKWOR00."_s + ext)};
            if (!CheckListTotals(run, key) ||
                WriteDisketteFiles(run, key, isDbf, targets, data).outcome != DisketteResult::Outcome::Written) {
                std::fputs("export bench: the export failed\n", stderr);
                break;
            }
            const QByteArray header = ReadAll(targets.header);
            const QByteArray rows = ReadAll(targets.rows);
            bench.results.time(
                u"export of %1 rows, %2 form"_s.arg(list.rows).arg(isDbf ? u"dBASE"_s : u"text"_s), 2.0, bench.rounds,
                [&] { floor(bare, id, header, rows, dir.path()); },
                [&] {
                    CheckListTotals(run, key);
                    WriteDisketteFiles(run, key, isDbf, targets, data);
                });
        }
    }
    sqlite3_close(bare);
    AppContext::current().dataFolder = previousFolder;
}
