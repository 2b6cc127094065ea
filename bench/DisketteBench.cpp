// Exporting lists of 5,000, 50,000 and 100,000 rows against their floors, with the cost per row. Ours: both files
// through the export's writer (its queries, every value checked, temporaries, flush to the device, renames), in each
// form; the totals check, a query of its own before the writer, is not timed. The floor (ExportStepFloor): the rows'
// query stepped with sqlite3_step, each value encoded once (the five Persian texts through the codec into a reused
// buffer, numbers as digits) straight onto the line or into its field of the record, the same Persian sort of the
// names, and each file's bytes written in large pieces with the same flush; before the timing its files are checked
// to hold the writer's bytes. It leaves out what only the writer does: checking each value, the header's query, the
// template's check and copy, the temporary files and their renames. The dBASE form cannot hold 100,000 persons
// (DSK_NUM): that list is timed only in the text form, and its dBASE refusal, which comes before a row is read, is
// printed once. Goal: at most 2x.
#include "bench/BenchContext.h"
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/IranSystemText.h"
#include "core/ListKey.h"
#include "core/Transaction.h"
#include "core/clsConnection.h"
#include "export/CheckListTotals.h"
#include "export/DisketteFiles.h"
#include "platform/Windows1256.h"
#include "lists/ListTotals.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "export/ListFileLayout.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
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
} Lists[] = {{ExportListRows, 30}, {50000, 15}, {100000, 15}};

using Value = FloorValue;
// DSKWOR00's fields in their order, from the columns of ExportRowsSql, as the bench's lists store them.
const FloorValue DbfValues[] = {
    {1, Value::Bytes},         {5, Value::TextNumber},   {6, Value::TextNumber}, {7, Value::Bytes},
    {9, Value::Bytes, -1, 2},  {11, Value::Persian},     {10, Value::Persian},   {14, Value::Persian},
    {15, Value::Bytes},        {16, Value::Persian},     {-1, Value::Zero},      {17, Value::Bytes, -1, 2},
    {12, Value::Sex},          {13, Value::Nationality}, {31, Value::Persian},   {28, Value::Bytes, -1, 2},
    {29, Value::Bytes, -1, 2}, {20, Value::Number},      {21, Value::Number},    {22, Value::Number},
    {23, Value::Number, 24},   {25, Value::Number},      {26, Value::Number},    {27, Value::Number},
    {-1, Value::Zero},         {30, Value::Bytes},       {35, Value::Bytes},     {33, Value::Number},
    {34, Value::Number},
};
// The same on a line of the text form: the birth date after the job code, blanks after most values.
const FloorValue TextValues[] = {
    {1, Value::Bytes},
    {5, Value::Bytes},
    {6, Value::Bytes},
    {7, Value::Bytes},
    {9, Value::Bytes, -1, 2, true},
    {11, Value::Persian},
    {10, Value::Persian},
    {14, Value::Persian},
    {15, Value::Bytes, -1, 0, true},
    {16, Value::Persian},
    {-1, Value::Zero},
    {12, Value::Sex, -1, 0, true},
    {13, Value::Nationality, -1, 0, true},
    {31, Value::Persian, -1, 0, true},
    {28, Value::Bytes, -1, 2, true},
    {29, Value::Bytes, -1, 2, true},
    {20, Value::Number, -1, 0, true},
    {21, Value::Number, -1, 0, true},
    {22, Value::Number, -1, 0, true},
    {23, Value::Number, 24, 0, true},
    {25, Value::Number, -1, 0, true},
    {26, Value::Number, -1, 0, true},
    {27, Value::Number, -1, 0, true},
    {-1, Value::Zero},
    {30, Value::Bytes},
    {17, Value::Bytes, -1, 2, true},
    {35, Value::Bytes, -1, 0, true},
    {33, Value::Number, -1, 0, true},
    {34, Value::Number},
};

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

// Bytes made at the end of a reused array through a pointer: the array's size runs ahead of what is made, so that
// only growing it, which doubles it, is a call.
struct Made
{
    QByteArray& bytes;
    qsizetype size = 0;

    char* room(qsizetype count)
    {
        if (size + count > bytes.size())
            bytes.resize(std::max(2 * bytes.size(), size + count));
        return bytes.data() + std::exchange(size, size + count);
    }
    QByteArrayView view() const { return QByteArrayView(bytes).first(size); }
};

// A number's whole value: the column's (plus another's), or the digits of its text from the `skip`th on.
long long wholeOf(sqlite3_stmt* statement, const FloorValue& value)
{
    if (value.kind == FloorValue::Zero)
        return 0;
    if (value.kind == FloorValue::TextNumber) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, value.column));
        const int size = sqlite3_column_bytes(statement, value.column);
        long long whole = 0;
        std::from_chars(text + std::min(value.skip, size), text + size, whole);
        return whole;
    }
    double number = sqlite3_column_double(statement, value.column);
    if (value.plus >= 0)
        number += sqlite3_column_double(statement, value.plus);
    return std::llround(number);
}

// The column is 1, stored as a number or as its text.
bool isOne(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)) == "1";
    return sqlite3_column_double(statement, column) == 1.0;
}

} // namespace

bool ExportStepFloor(sqlite3* db, const char* sql, double id, std::span<const FloorValue> values,
                     std::span<const DbfFieldDef> fields, const FloorWords& words, bool dbf, bool sorted,
                     const QByteArray& header, const QByteArray& rowsPrefix, const QString& folder)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_double(statement, 1, id);
    // New files, as the writer's are; the rows go out a large piece at a time, in the order read where they need no
    // sort, else once all are read and sorted.
    QFile::remove(folder + u"/floor_kar"_s);
    QFile::remove(folder + u"/floor_wor"_s);
    QFile file(folder + u"/floor_wor"_s);
    constexpr qsizetype Piece = 1 << 20;
    bool written =
        RawWrite(folder + u"/floor_kar"_s, header) && file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const auto handOn = [&](QByteArrayView bytes) {
        written = written && file.write(bytes.data(), bytes.size()) == bytes.size();
    };
    // Reused from round to round, as a writer that knows its size would reserve it.
    static QByteArray rows, piece, value;
    static QVarLengthArray<QChar, 256> utf16;
    Made out{rows};
    // The template's header goes first; sorted rows come after it out of the sort.
    piece.resize(0);
    if (sorted)
        piece += rowsPrefix;
    else
        std::memcpy(out.room(rowsPrefix.size()), rowsPrefix.constData(), size_t(rowsPrefix.size()));
    qsizetype width = 1;
    for (const DbfFieldDef& field : fields)
        width += field.length;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    struct Key
    {
        QCollatorSortKey last, first;
        double radif;
        qsizetype begin, end;
    };
    std::vector<Key> keys;
    const auto textOf = [&](int column) {
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column));
    };
    quint32 count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++count;
        const qsizetype begin = out.size;
        // The dBASE record is laid out blank at its width; each value goes into its field from there.
        char* field = nullptr;
        if (dbf) {
            field = out.room(width);
            std::memset(field++, ' ', size_t(width));
        }
        for (size_t i = 0; i < values.size(); ++i) {
            const FloorValue& v = values[i];
            // Room for a number's sign, digits and blanks.
            char digits[24];
            QByteArrayView bytes;
            switch (v.kind) {
            case FloorValue::Bytes: bytes = textOf(v.column).sliced(v.skip); break;
            case FloorValue::Persian: {
                const QByteArrayView utf8 = textOf(v.column);
                utf16.resize(utf8.size());
                const QChar* end = decoder.appendToBuffer(utf16.data(), utf8);
                value.resize(0);
                AppendWindowsToIranSystem(QStringView(utf16.data(), end - utf16.data()), value);
                bytes = value;
                break;
            }
            case FloorValue::Cp1256:
                value.resize(0);
                Windows1256::appendUtf8(textOf(v.column), value);
                bytes = value;
                break;
            case FloorValue::Number:
            case FloorValue::TextNumber:
            case FloorValue::Zero: {
                const long long whole = wholeOf(statement, v);
                char* at = digits + !dbf;
                at = std::to_chars(at, digits + sizeof digits - 1, dbf ? whole : std::llabs(whole)).ptr;
                if (!dbf) {
                    digits[0] = whole < 0 ? '-' : ' ';
                    *at++ = ' ';
                }
                bytes = QByteArrayView(digits, at - digits);
                break;
            }
            case FloorValue::Empty: break;
            case FloorValue::Sex:
            case FloorValue::Nationality:
                bytes = words[(v.kind == FloorValue::Sex ? 0 : 2) + (isOne(statement, v.column) ? 0 : 1)];
                break;
            }
            if (dbf) {
                const qsizetype length = fields[i].length;
                const qsizetype kept = std::min(bytes.size(), length);
                std::memcpy(field + (fields[i].type == 'N' ? length - kept : 0), bytes.data(), size_t(kept));
                field += length;
            } else {
                char* line = out.room(bytes.size() + (i > 0) + v.blank);
                if (i > 0)
                    *line++ = ',';
                std::memcpy(line, bytes.data(), size_t(bytes.size()));
                if (v.blank)
                    line[bytes.size()] = ' ';
            }
        }
        if (!dbf)
            std::memcpy(out.room(2), "\r\n", 2);
        if (sorted)
            keys.push_back({collator.sortKey(QString::fromUtf8(textOf(10))),
                            collator.sortKey(QString::fromUtf8(textOf(11))), sqlite3_column_double(statement, 19),
                            begin, out.size});
        else if (out.size >= Piece) {
            handOn(out.view());
            out.size = 0;
        }
    }
    sqlite3_finalize(statement);
    if (sorted) {
        // As the writer orders them: last names, first names, row numbers, then as read.
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (const int c = a.last.compare(b.last))
                return c < 0;
            if (const int c = a.first.compare(b.first))
                return c < 0;
            return a.radif != b.radif ? a.radif < b.radif : a.begin < b.begin;
        });
        for (const Key& key : keys) {
            piece += out.view().sliced(key.begin, key.end - key.begin);
            if (piece.size() >= Piece) {
                handOn(piece);
                piece.resize(0);
            }
        }
        out.size = 0;
        std::memcpy(out.room(piece.size()), piece.constData(), size_t(piece.size()));
    }
    if (dbf)
        *out.room(1) = '\x1A';
    handOn(out.view());
    if (dbf) {
        // The table's date of change and its count of records, as closing a table writes them.
        const QDate today = QDate::currentDate();
        char stamp[7] = {char(today.year() - 1900), char(today.month()), char(today.day())};
        qToLittleEndian(count, stamp + 3);
        written = written && file.seek(1) && file.write(stamp, sizeof stamp) == sizeof stamp;
    }
    return written && file.flush() && ::fsync(file.handle()) == 0;
}

bool FloorWroteSame(const QString& header, const QString& rows, const QString& folder)
{
    for (const auto& [ours, floor] : {std::pair{header, u"/floor_kar"_s}, {rows, u"/floor_wor"_s}})
        if (ReadAll(ours) != ReadAll(folder + floor)) {
            std::fprintf(stderr, "the floor's file differs from %s\n", qPrintable(ours));
            return false;
        }
    return true;
}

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

namespace {

// The template's header, as the floor's rows file starts with it.
QByteArray templateHead(const QString& path)
{
    const QByteArray bytes = ReadAll(path);
    return bytes.endsWith('\x1A') ? bytes.chopped(1) : bytes;
}

} // namespace

void PrintPerRow(BenchContext& bench, int rows)
{
    const Interleaved::Line line = bench.results.last();
    std::printf("    per row: floor %.2f us, ours %.2f us\n", line.floor * 1000.0 / rows, line.ours * 1000.0 / rows);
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
    const FloorWords words = {WindowsToIranSystem(u"مرد"_s).value(), WindowsToIranSystem(u"زن"_s).value(),
                              WindowsToIranSystem(u"ايراني"_s).value(), WindowsToIranSystem(u"غيرايراني"_s).value()};
    const QByteArray worHead = templateHead(data + u'/' + QString::fromUtf16(ListFileLayout::DskWorTemplate));
    const std::vector<DbfFieldDef>& fields = ListFileLayout::DskWorFields();

    int firstPerson = 0;
    int month = 7;
    for (const auto& list : Lists) {
        const double id = FillExportList(connection, list.rows, list.days, firstPerson, month++);
        if (id < 0)
            break;
        firstPerson += list.rows;
        const ListKey key{qint64(id)};
        if (!CheckListTotals(run, key)) {
            std::fputs("export bench: the list fails its totals check\n", stderr);
            break;
        }
        for (bool isDbf : {true, false}) {
            const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
            const DisketteTargets targets{dir.filePath(u"DSKKAR00."_s + ext), dir.filePath(u"DSKWOR00."_s + ext)};
            QElapsedTimer clock;
            clock.start();
            const DisketteResult result = WriteDisketteFiles(run, key, isDbf, targets, data);
            if (isDbf && list.rows > 99999) {
                const bool refused = result.outcome == DisketteResult::Outcome::ValueRefused && result.failure &&
                                     result.failure->field == u"DSK_NUM"_s;
                std::printf("export of %d rows, dBASE form: %s after %lld ms\n", list.rows,
                            refused ? "refused (DSK_NUM), before a row is read," : "NOT REFUSED AS IT SHOULD BE",
                            qlonglong(clock.elapsed()));
                continue;
            }
            if (result.outcome != DisketteResult::Outcome::Written) {
                std::fputs("export bench: the export failed\n", stderr);
                break;
            }
            const QByteArray header = ReadAll(targets.header);
            if (!ExportStepFloor(bare, ExportRowsSql, id, isDbf ? std::span<const FloorValue>(DbfValues) : TextValues,
                                 fields, words, isDbf, true, header, isDbf ? worHead : QByteArray(), dir.path()))
                std::fputs("floor failed\n", stderr);
            FloorWroteSame(targets.header, targets.rows, dir.path());
            bench.results.time(
                u"export of %1 rows, %2 form"_s.arg(list.rows).arg(isDbf ? u"dBASE"_s : u"text"_s), 2.0, bench.rounds,
                [&] {
                    if (!ExportStepFloor(bare, ExportRowsSql, id,
                                         isDbf ? std::span<const FloorValue>(DbfValues) : TextValues, fields, words,
                                         isDbf, true, header, isDbf ? worHead : QByteArray(), dir.path()))
                        std::fputs("floor failed\n", stderr);
                },
                [&] { WriteDisketteFiles(run, key, isDbf, targets, data); });
            PrintPerRow(bench, list.rows);
        }
    }
    sqlite3_close(bare);
    AppContext::current().dataFolder = previousFolder;
}
