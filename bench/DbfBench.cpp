// How far the rows file written and read through clsDbfRecordset stays from the bare floor: appending 100,000
// DSKWOR00 records against a buffered write of the same bytes (goal: at most 2x), and reading them back against a
// loop that reads the file and slices every field into a value of its own (goal: at most 3x; the same loop with
// views instead of copies is shown as well). Python's dbfread reading the same file is timed too, for information.
// Rounds interleave both sides so a busy machine weighs on each alike.
// Run by hand: build with -DVELMORA_BENCH=ON, then bench/dbf_bench.
#include "export/ListFileFormat.h"
#include "export/ListFileLayout.h"
#include "export/clsDbfRecordset.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr int Records = 100000;
constexpr int Rounds = 5;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<QVariant> sampleRecord()
{
    ListHeader header;
    header.Kar_Code = u"1234567890"_s;
    header.Kar_Name = header.Kar_Mang = header.Kar_Adrs = u"شركت نمونه"_s;
    ListRow row;
    row.Kar_Code = u"1234567890"_s;
    row.Mon_YY = u"1403"_s;
    row.Mon_MM = u"07"_s;
    row.Mon_Seq = u"01"_s;
    row.Per_Bim = u"0012345678"_s;
    row.Per_FName = u"علي"_s;
    row.Per_LName = u"محمدي"_s;
    row.Per_DName = u"حسن"_s;
    row.Per_IdNo = u"1234"_s;
    row.Per_IdPl1 = u"تهران"_s;
    row.Per_BDate = u"1370/01/15"_s;
    row.Per_Sex = row.Per_Nat = u"1"_s;
    row.Wor_JobName = u"كارگر ساده"_s;
    row.Wor_SDate = u"14030701"_s;
    row.Wor_EDate = u"14030730"_s;
    row.Wor_JobCod = u"123456"_s;
    row.Per_NatCod = u"0012345678"_s;
    row.Wor_Days = 30;
    row.Wor_Wage = 500000;
    row.Wor_TotW = 15000000;
    row.Wor_RMaz = 1200000;
    row.Wor_TotM = row.Wor_TotH = 16200000;
    row.Wor_BimK = 1134000;
    row.Wor_INC = 10000;
    row.Wor_SPOUSE = 500000;
    return formatDbfList(header, {row}).files.rows.at(0);
}

double writeOurs(const QString& path, const std::vector<QVariant>& record, const std::vector<int>& order)
{
    DbfTable::create(path, ListFileLayout::DskWorFields(), QDate::currentDate());
    const auto start = Clock::now();
    clsDbfRecordset table;
    table.OpenDbf(path);
    for (int i = 0; i < Records; ++i)
        if (appendDbfRecord(table, record, order)) {
            std::fprintf(stderr, "a record was refused\n");
            std::exit(1);
        }
    table.dbfClose();
    return secondsSince(start);
}

double writeFloor(const QString& path, const QByteArray& header, const QByteArray& record)
{
    const auto start = Clock::now();
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::fwrite(header.constData(), 1, header.size(), file);
    for (int i = 0; i < Records; ++i)
        std::fwrite(record.constData(), 1, record.size(), file);
    std::fputc(0x1A, file);
    std::fclose(file);
    return secondsSince(start);
}

double readOurs(const QString& path, qint64& checksum)
{
    const auto start = Clock::now();
    clsDbfRecordset table;
    table.OpenDbf(path);
    const qint16 fields = table.getFieldCount();
    for (table.moveFirst(); !table.Eof(); table.moveNext())
        for (qint16 i = 0; i < fields; ++i) {
            const QVariant value = table.getFieldValue(i);
            checksum += value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toLongLong();
        }
    table.dbfClose();
    return secondsSince(start);
}

// Each field sliced out as a byte string of its own, as any reader handing values out must; with owned false the
// slices are mere views, the bare pass over the bytes.
double readFloor(const QString& path, int headerLength, const std::vector<int>& widths, bool owned, qint64& checksum)
{
    const auto start = Clock::now();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    file.seek(headerLength);
    const int recordLength = 1 + std::accumulate(widths.begin(), widths.end(), 0);
    QByteArray block((256 * 1024 / recordLength) * recordLength, '\0');
    for (qint64 got; (got = file.read(block.data(), block.size())) >= recordLength;) {
        for (qsizetype at = 0; at + recordLength <= got; at += recordLength) {
            qsizetype offset = at + 1;
            for (int width : widths) {
                const QByteArrayView field = QByteArrayView(block).sliced(offset, width);
                if (owned) {
                    const QByteArray slice = field.toByteArray();
                    checksum += slice.size() + slice.front();
                } else {
                    checksum += field.size() + field.front();
                }
                offset += width;
            }
        }
    }
    return secondsSince(start);
}

// Python's own clock around its reading loop, so its start-up does not count.
double readDbfread(const QString& path)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s,
                                         u"import sys, time, dbfread\n"
                                         "t = dbfread.DBF(sys.argv[1], encoding='latin-1')\n"
                                         "s = time.perf_counter()\n"
                                         "n = sum(len(r) for r in t)\n"
                                         "print(time.perf_counter() - s)\n"_s,
                                         path});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(u"ours.dbf"_s);
    const QString floor = dir.filePath(u"floor.dbf"_s);
    const std::vector<QVariant> record = sampleRecord();
    std::vector<int> order(record.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> widths;
    for (const DbfFieldDef& field : ListFileLayout::DskWorFields())
        widths.push_back(field.length);

    // The floor writes exactly the bytes our path wrote.
    writeOurs(ours, record, order);
    QFile written(ours);
    written.open(QIODevice::ReadOnly);
    const QByteArray all = written.readAll();
    const int headerLength = uchar(all[8]) | uchar(all[9]) << 8;
    const int recordLength = uchar(all[10]) | uchar(all[11]) << 8;
    const QByteArray header = all.left(headerLength);
    const QByteArray oneRecord = all.mid(headerLength, recordLength);

    std::vector<double> writeOur, writeBare, readOur, readBare, readViews;
    qint64 ourSum = 0, bareSum = 0;
    for (int round = 0; round < Rounds; ++round) {
        writeOur.push_back(writeOurs(ours, record, order));
        writeBare.push_back(writeFloor(floor, header, oneRecord));
        readOur.push_back(readOurs(ours, ourSum));
        readBare.push_back(readFloor(floor, headerLength, widths, true, bareSum));
        readViews.push_back(readFloor(floor, headerLength, widths, false, bareSum));
    }
    if (QFile(ours).size() != QFile(floor).size())
        std::printf("the two files differ in size: %lld and %lld bytes\n", QFile(ours).size(), QFile(floor).size());
    const double python = readDbfread(ours);

    const double w = median(writeOur), wf = median(writeBare), r = median(readOur), rf = median(readBare);
    std::printf("%d DSKWOR00 records of %d bytes, median of %d interleaved rounds\n", Records, recordLength, Rounds);
    std::printf("append: clsDbfRecordset %.1f ms, buffered write %.1f ms, ratio %.2f (goal: at most 2)\n", w * 1000,
                wf * 1000, w / wf);
    std::printf("read:   clsDbfRecordset %.1f ms, read and slice %.1f ms, ratio %.2f (goal: at most 3)\n", r * 1000,
                rf * 1000, r / rf);
    const double rv = median(readViews);
    std::printf("read:   views without copies %.1f ms, %.2f times faster than our read\n", rv * 1000, r / rv);
    if (python > 0)
        std::printf("read:   python3-dbfread %.1f ms, %.2f times our read\n", python * 1000, python / r);
    else
        std::printf("read:   python3-dbfread could not be run\n");
    return 0;
}
