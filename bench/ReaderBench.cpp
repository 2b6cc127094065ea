// The list file reader against the least its work can cost, on a 100,000-row pair:
//   dBASE form: the reader with decoding and events against our dBASE layer walking the same fields into owned
//   UTF-16 values, and, for
//   information, python3-dbfread reading the same rows table;
//   text form: the reader against a minimal loop that splits and decodes the same bytes.
// Runs are interleaved so both sides see the same machine; the medians and their ratio are printed.
#include "bench/ReaderClient.h"
#include "platform/DbfTable.h"
#include "platform/Windows1256.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 5;

std::vector<DbfFieldDef> rowFields()
{
    std::vector<DbfFieldDef> fields;
    for (const char* name : {"DSW_ID", "DSW_LISTNO", "DSW_ID1"})
        fields.push_back({name, 'C', 12, 0});
    for (const char* name : {"DSW_FNAME", "DSW_LNAME", "DSW_DNAME", "DSW_IDPLC", "DSW_OCP"})
        fields.push_back({name, 'C', 100, 0});
    for (const char* name :
         {"DSW_IDNO", "DSW_IDATE", "DSW_BDATE", "DSW_SEX", "DSW_NAT", "DSW_SDATE", "DSW_EDATE", "DSW_JOB"})
        fields.push_back({name, 'C', 15, 0});
    for (const char* name : {"DSW_YY", "DSW_MM", "DSW_DD", "DSW_PRATE"})
        fields.push_back({name, 'N', 2, 0});
    for (const char* name : {"DSW_ROOZ", "DSW_MAH", "DSW_MAZ", "DSW_MASH", "DSW_TOTL", "DSW_BIME"})
        fields.push_back({name, 'N', 12, 0});
    return fields;
}

QByteArray valueFor(const DbfFieldDef& field, int row)
{
    if (field.type == 'N')
        return QByteArray::number(field.length == 2 ? row % 31 : 1000 + row);
    if (field.length == 100)
        return "\xFC\xF3\xE4 \xFC\xF5\x9F\xF5 \xA4\x90\x92"; // three Persian words as the writer stores them
    return QByteArray::number(14030000 + row % 100);
}

void writeTables(const QString& kar, const QString& work, QByteArray& karText, QByteArray& workText)
{
    const std::vector<DbfFieldDef> karFields = {{"DSK_ID", 'C', 10, 0}, {"DSK_NAME", 'C', 100, 0}};
    DbfTable::create(kar, karFields, QDate(2024, 7, 1));
    DbfTable header;
    header.open(kar, DbfTable::Access::ReadWrite);
    header.addNew();
    header.setFieldBytes(0, "1234567890");
    header.setFieldBytes(1, "\x96\xEE\xA4\xAA");
    header.update();
    header.close();
    karText = "1234567890,\x96\xEE\xA4\xAA ,F,A, 0 ,03,07 ,01 ,0 , 12 , 30 , 1000 , 30000 , 0 , 30000 , 30000 , "
              "2100 , 6000 , 900 , 23 , 0 , 0\r\n";

    const std::vector<DbfFieldDef> fields = rowFields();
    DbfTable::create(work, fields, QDate(2024, 7, 1));
    DbfTable rows;
    rows.open(work, DbfTable::Access::ReadWrite);
    for (int r = 0; r < Rows; ++r) {
        rows.addNew();
        QByteArray line;
        for (int i = 0; i < int(fields.size()); ++i) {
            const QByteArray value = valueFor(fields[size_t(i)], r);
            rows.setFieldBytes(i, value);
            line += (i ? "," : "") + value;
        }
        rows.update();
        workText += line + "\r\n";
    }
    rows.close();
}

double readerSeconds(const QString& kar, const QString& work, bool text)
{
    const auto begin = std::chrono::steady_clock::now();
    const ReaderCounts counted = ReadPairThrough(kar, work, text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (counted.events < Rows)
        std::fprintf(stderr, "the reader delivered only %ld events\n", counted.events);
    return seconds;
}

double layerSeconds(const QString& work)
{
    const auto begin = std::chrono::steady_clock::now();
    DbfTable table;
    table.open(work);
    std::vector<QString> values(size_t(table.fieldCount()));
    for (table.moveFirst(); !table.isEof(); table.moveNext())
        for (int i = 0; i < table.fieldCount(); ++i)
            values[size_t(i)] = Windows1256::toText(table.fieldBytes(i).trimmed());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each byte of the code page as the reader decodes it.
std::array<char16_t, 256> decodingTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        table[size_t(byte)] = Windows1256::toText(QByteArrayView(&c, 1)).at(0).unicode();
    }
    return table;
}

// The least the text form costs: the file read, one pass that finds each value between its commas, trims its
// blanks and decodes it through a table into a reused UTF-16 buffer.
double splitSeconds(const QString& work)
{
    static const std::array<char16_t, 256> table = decodingTable();
    const auto begin = std::chrono::steady_clock::now();
    QFile file(work);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::u16string value;
    value.reserve(256);
    size_t decoded = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* first = p;
        while (p < end && *p != ',' && *p != '\r' && *p != '\n')
            ++p;
        const char* last = p;
        while (first < last && *first == ' ')
            ++first;
        while (last > first && last[-1] == ' ')
            --last;
        value.clear();
        for (const char* c = first; c < last; ++c)
            value.push_back(table[static_cast<unsigned char>(*c)]);
        decoded += value.size();
        if (p < end && *p == '\r')
            ++p;
        ++p;
    }
    if (decoded == 0)
        std::fprintf(stderr, "the split decoded nothing\n");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double dbfreadSeconds(const QString& work)
{
    QProcess python;
    // The system's interpreter, where the package python3-dbfread installs the module.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s,
                                         u"import sys, time, dbfread\n"
                                         "t = time.perf_counter()\n"
                                         "n = sum(1 for r in dbfread.DBF(sys.argv[1], encoding='cp1256', raw=True))\n"
                                         "print(time.perf_counter() - t)"_s,
                                         work});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toDouble();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void compare(const char* what, const char* against, const std::function<double()>& ours,
             const std::function<double()>& base, double goal)
{
    std::vector<double> a, b;
    for (int round = 0; round < Rounds; ++round) {
        a.push_back(ours());
        b.push_back(base());
    }
    const double ratio = median(a) / median(b);
    std::printf("%-34s %8.3f s   %-34s %8.3f s   ratio %5.2f (goal within %.0fx: %s)\n", what, median(a), against,
                median(b), ratio, goal, ratio <= goal ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    // "dbase" or "text": only that form, for a profiler.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir dir;
    const QString karDbf = dir.filePath(u"DSKKAR00.DBF"_s);
    const QString workDbf = dir.filePath(u"DSKWOR00.DBF"_s);
    const QString karTxt = dir.filePath(u"DSKKAR00.TXT"_s);
    const QString workTxt = dir.filePath(u"DSKWOR00.TXT"_s);
    QByteArray karText, workText;
    writeTables(karDbf, workDbf, karText, workText);
    for (const auto& [path, bytes] : {std::pair{karTxt, karText}, std::pair{workTxt, workText}}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    std::printf("%d rows, %d rounds interleaved, medians\n", Rows, Rounds);
    if (only != "text")
        compare(
            "reader, dBASE form", "dBASE layer, fields to owned values",
            [&] { return readerSeconds(karDbf, workDbf, false); }, [&] { return layerSeconds(workDbf); }, 3);
    if (only != "dbase")
        compare(
            "reader, text form", "C loop splitting and decoding", [&] { return readerSeconds(karTxt, workTxt, true); },
            [&] { return splitSeconds(workTxt); }, 3);
    if (!only.isEmpty())
        return 0;
    const double python = dbfreadSeconds(workDbf);
    if (python < 0)
        std::printf("python3-dbfread: not available\n");
    else
        std::printf("python3-dbfread reading the rows table: %.3f s (reader, dBASE form: ratio %.2f)\n", python,
                    median({readerSeconds(karDbf, workDbf, false)}) / python);
    return 0;
}
