// The list file reader against the least its work can cost (bench/ReaderClient.h says what each floor does), on a
// 100,000-row pair whose rows lines have the shape the export writes (Iran System names, padded amounts, the values
// after the reader's 25); python3-dbfread reading the same rows table is printed for information. The large
// workshop's group in velmora_bench reads pairs that the export itself wrote.
// Runs are interleaved so both sides see the same machine; the medians and their ratio are printed.
#include "bench/ReaderClient.h"
#include "platform/DbfTable.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 5;

// Describes the 26 columns of the rows table, 736 bytes of values in a row. valueFor chooses by
// type and length alone, so a new length here needs a look there.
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

// Gives a value that fits the column: row 250 gets 2 in a two-digit number, 1250 in a wide one and
// 14030050 in a short text column.
QByteArray valueFor(const DbfFieldDef& field, int row)
{
    if (field.type == 'N')
        return QByteArray::number(field.length == 2 ? row % 31 : 1000 + row);
    if (field.length == 100)
        return "\xFC\xF3\xE4 \xFC\xF5\x9F\xF5 \xA4\x90\x92"; // three Persian words as the writer stores them
    return QByteArray::number(14030000 + row % 100);
}

// Builds both forms of the pair together. The tables go to disk at once, while the text is handed
// back for the caller to write. workText is appended to, so it must arrive empty.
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
        for (int i = 0; i < int(fields.size()); ++i)
            rows.setFieldBytes(i, valueFor(fields[size_t(i)], r));
        rows.update();
        // Starting from 10000000 keeps the number at eight digits for every row, so the lines are
        // equally long. In these literals a hex escape runs on through any hex digits after it, so
        // a byte has to be followed by a space, a comma or another escape.
        workText +=
            "1234567890,1403,07,01," + QByteArray::number(10000000 + r) +
            " ,\x91\xae\xa4,\xf8\xa4\x90\xa2,\xfc\xf3\xe4,123 ,\xf4\xec, 0 ,\xa2\xa4\xf5 ,\xfc\xf7\x90\xa4\xfe\x90 ,"
            "\xf8\xa4\x90\xa2 ,14030701 ,14030730 , 30  , 500000  , 15000000  , 1200000  , 16000000  , "
            "16000000  , 1120000  , 0 ,123456,70/01/15 ,0012345678 , 10000  , 500000 \r\n";
    }
    rows.close();
}

// The clock is steady, so a change of the system time cannot distort a run, and it is stopped
// before the count is checked. Too few events give a warning, but the time is still returned; a
// supplied pair with fewer rows can bring that warning too.
double readerSeconds(const QString& kar, const QString& work, bool text)
{
    const auto begin = std::chrono::steady_clock::now();
    const ReaderCounts counted = ReadPairThrough(kar, work, text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (counted.events < Rows)
        std::fprintf(stderr, "the reader delivered only %ld events\n", counted.events);
    return seconds;
}

// Times a floor, whose count of what it read must not be zero; a zero is reported but does not
// stop the comparison.
double seconds(const std::function<long()>& work)
{
    const auto begin = std::chrono::steady_clock::now();
    if (work() == 0)
        std::fprintf(stderr, "the floor read nothing\n");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The script takes the time itself, after its imports, so starting the interpreter is not counted.
// With raw=True the values stay undecoded bytes. The result is -1 when Python cannot start, takes
// more than ten minutes or exits with an error.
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

// Sorts its own copy, so the caller's order is kept. Five values give the third; an even count
// gives the upper of the two middle ones. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs both sides once in each round and divides the medians: 0.30 s against 0.12 s gives 2.50,
// which meets a goal of 3. The verdict is only printed and does not affect the exit code.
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
    // "dbase" or "text": only that form, for a profiler; then a pair of that form to read instead of the generated
    // one (say, one the export wrote).
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir dir;
    QString karDbf = dir.filePath(u"DSKKAR00.DBF"_s);
    QString workDbf = dir.filePath(u"DSKWOR00.DBF"_s);
    QString karTxt = dir.filePath(u"DSKKAR00.TXT"_s);
    QString workTxt = dir.filePath(u"DSKWOR00.TXT"_s);
    // A supplied pair needs the form and both paths; with one path alone the generated pair is
    // used. When a pair is supplied nothing is generated, so only the paths of the chosen form
    // lead to real files.
    if (argc > 3) {
        (only == "dbase" ? karDbf : karTxt) = QString::fromLocal8Bit(argv[2]);
        (only == "dbase" ? workDbf : workTxt) = QString::fromLocal8Bit(argv[3]);
    } else {
        QByteArray karText, workText;
        writeTables(karDbf, workDbf, karText, workText);
        for (const auto& [path, bytes] : {std::pair{karTxt, karText}, std::pair{workTxt, workText}}) {
            // The file is closed by its destructor at the end of each pass, so the text is written
            // out before a reader opens it.
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
    std::printf("%d rows, %d rounds interleaved, medians\n", Rows, Rounds);
    if (only != "text")
        compare(
            "reader, dBASE form", "dBASE layer, fields to owned values",
            [&] { return readerSeconds(karDbf, workDbf, false); },
            [&] { return seconds([&] { return ReaderDbfFloor(karDbf, workDbf); }); }, 3);
    // The floor returns a count, so it goes through seconds to become a time, whereas
    // readerSeconds already returns one.
    if (only != "dbase")
        compare(
            "reader, text form", "one pass splitting and decoding",
            [&] { return readerSeconds(karTxt, workTxt, true); },
            [&] { return seconds([&] { return ReaderTextFloor(karTxt, workTxt); }); }, 3);
    // A run limited to one form ends here, so a profiler sees neither the Python process nor the
    // extra reader run below.
    if (!only.isEmpty())
        return 0;
    // Measured once, not in rounds. The ratio sets one further reader run over both tables against
    // Python reading the rows table alone.
    const double python = dbfreadSeconds(workDbf);
    if (python < 0)
        std::printf("python3-dbfread: not available\n");
    else
        std::printf("python3-dbfread reading the rows table: %.3f s (reader, dBASE form: ratio %.2f)\n", python,
                    median({readerSeconds(karDbf, workDbf, false)}) / python);
    return 0;
}
