/*
 * Holds one insurance list twice over: as the rows a test puts into the database and as the exact
 * bytes its export must give, both as dBASE records and as text lines. The two sides are tied
 * together, so a changed value in insertGoldenList needs the same change in the record and line
 * constants. ListFiles puts the list into a fresh database for each test, reads it back as an
 * export source and fills table templates, while textPairTotals checks any text pair's header
 * against its rows.
 */
#pragma once

#include "core/ClsRunSql.h"
#include "export/ListFileFormat.h"
#include "export/ListFileLayout.h"
#include "export/ListFileSource.h"
#include "export/clsDbfRecordset.h"
#include "tests/support/ListBuilder.h"
#include "tests/support/TestContext.h"

#include <QByteArray>
#include <QFile>
#include <span>

// One list whose two files are known byte for byte: the golden pair, written by hand from the layouts.
using namespace Qt::StringLiterals;

namespace ListFileGolden {

// Iran System bytes of the fixture's words, worked out by hand from the code page's letter forms.
inline const QByteArray Daru = QByteArray::fromHex("f8a490a2");                // دارو
inline const QByteArray Zarin = QByteArray::fromHex("f6fea4a5");               // زرين
inline const QByteArray Ali = QByteArray::fromHex("fcf3e4");                   // علي
inline const QByteArray Reza = QByteArray::fromHex("91aea4");                  // رضا
inline const QByteArray Qom = QByteArray::fromHex("f4ec");                     // قم
// The bytes stand in visual order, so the word read first, that of Qom, comes last. The address's
// comma is not the plain comma byte here, so it does not split a text line into an extra field.
inline const QByteArray QomTehran = QByteArray::fromHex("f690a4fa97208af4ec"); // قم, تهران
inline const QByteArray Male = QByteArray::fromHex("a2a4f5");
inline const QByteArray Female = QByteArray::fromHex("f6a5");
inline const QByteArray Iranian = QByteArray::fromHex("fcf790a4fe90");
inline const QByteArray NonIranian = QByteArray::fromHex("fcf790a4fe90a4fee8");
// Seven times دارو with blanks between (34 characters); cut to 30 it keeps six words and a blank, which the
// visual order puts first.
inline const QString Long = u"دارو دارو دارو دارو دارو دارو دارو"_s;
// Seven words of 4 bytes and six blanks make 7 * 4 + 6 = 34 bytes.
inline const QByteArray Long34 = Daru + (" " + Daru).repeated(6);
// Six words and five blanks make 29 bytes, and the leading blank makes 30.
inline const QByteArray Long30 = " " + Daru + (" " + Daru).repeated(5);

// A character field: text at the left, blanks after it, so c("9", 15) is the digit and 14 blanks.
// Longer text is not cut and would shift every field behind it, so the caller passes text that
// fits.
inline QByteArray c(const QByteArray& bytes, int width)
{
    return bytes.leftJustified(width, ' ');
}

// A numeric field: digits at the right, so n("75", 6) is four blanks and 75. Here too, longer
// input is not cut.
inline QByteArray n(const char* digits, int width)
{
    return QByteArray(digits).rightJustified(width, ' ');
}

// A file that can't be opened reads as empty bytes, so a comparison with golden bytes fails
// instead of stopping the test run.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file header as dBASE III writes it for the injected date 2026-12-17.
inline QByteArray fileHeader(quint32 count, int headerLength, int recordLength)
{
    // After the version byte comes the date, with the year counted from 1900: 0x7e is 126 for
    // 2026, 0x0c is month 12 and 0x11 is day 17.
    QByteArray out = QByteArray::fromHex("037e0c11");
    // Numbers are stored low byte first: a count of 3 becomes 03 00 00 00. The two lengths follow
    // the same rule in two bytes each, so the 581 bytes of KarRecord would be 45 02.
    for (int i = 0; i < 4; ++i)
        out += char(count >> (8 * i));
    out += char(headerLength & 0xFF);
    out += char(headerLength >> 8);
    out += char(recordLength & 0xFF);
    out += char(recordLength >> 8);
    // Twenty zero bytes bring the 12 written so far to the 32 of the header's fixed part.
    return out + QByteArray(20, '\0');
}

// The fixture list's header record (the list of 1403, month 07, no contract row).
inline const QByteArray KarRecord = " " + c("1234567890", 10) + c(Long30, 100) + c(Zarin, 100) + c(QomTehran, 100) +
                                    "0" + " 3" + " 7" + c("01", 12) + c("0", 100) + n("3", 5) + n("75", 6) +
                                    n("500200", 12) + n("14998000", 12) + n("1000000", 12) + n("16003000", 12) +
                                    n("16003000", 12) + n("1120210", 12) + n("3200600", 12) + n("480090", 12) +
                                    n("0", 5) + n("0", 2) + n("0", 12) + c("", 3) + n("13", 12) + n("500000", 12);

// Its rows in order of last name: دارو, رضا, زرين.
inline const QByteArray RowStart = " " + c("1234567890", 10) + " 3" + " 7" + c("01", 12);
// Dates keep their last eight characters: the stored 1403/07/01 appears as 03/07/01, while
// 14030715 stays whole. The amounts rMaz and totE share one field, 1000000 + 200000 = 1200000 in
// the last record, and a null amount counts as 0, as in the first record's 300.
inline const QByteArray WorRecords =
    RowStart + c("87654321", 10) + c(Reza, 100) + c(Daru, 100) + c(Ali, 100) + c("", 15) + c(Long30, 100) + c("0", 8) +
    c("13700115", 8) + c(Female, 3) + c(NonIranian, 10) + c(Qom, 100) + c("03/07/01", 8) + c("14030715", 8) +
    n("15", 2) + n("0", 12) + n("-5000", 12) + n("300", 12) + n("0", 12) + n("0", 12) + n("0", 12) + n("0", 2) +
    c("", 6) + c("", 10) + n("0", 12) + n("0", 12) +
    //
    RowStart + c("11112222", 10) + c(Zarin, 100) + c(Reza, 100) + c(Daru, 100) + c("9", 15) + c(Qom, 100) + c("0", 8) +
    c("", 8) + c(Female, 3) + c(NonIranian, 10) + c(Daru, 100) + c("14030701", 8) + c("14030730", 8) + n("30", 2) +
    n("100", 12) + n("3000", 12) + n("0", 12) + n("3000", 12) + n("3000", 12) + n("210", 12) + n("0", 2) +
    c("654321", 6) + c("1234567890", 10) + n("0", 12) + n("0", 12) +
    //
    RowStart + c("12345678", 10) + c(Ali, 100) + c(Zarin, 100) + c(Reza, 100) + c("123", 15) + c(Qom, 100) + c("0", 8) +
    c("70/01/15", 8) + c(Male, 3) + c(Iranian, 10) + c(Daru, 100) + c("14030701", 8) + c("03/07/30", 8) + n("30", 2) +
    n("500000", 12) + n("15000000", 12) + n("1200000", 12) + n("16000000", 12) + n("16000000", 12) + n("1120000", 12) +
    n("0", 2) + c("123456", 6) + c("0012345678", 10) + n("10000", 12) + n("500000", 12);

// The blanks around the values are part of the expected bytes. Unlike the table record, the line
// carries the long name uncut and the year and month as 1403 and 07.
inline const QByteArray KarLine = "1234567890," + Long34 + " ," + Zarin + "," + QomTehran +
                                  ", 0 ,1403,07 ,01 , 0  , 3 , 75 , 500200 , 14998000 , 1000000 , 16003000 , 16003000 ,"
                                  " 1120210 , 3200600  , 480090 , 23 , 0 , 0 , 13 , 500000 \r\n";

// One line of 29 values per person, in the same order as WorRecords. An empty value still keeps
// its commas, since readers find values by their place.
inline const QByteArray WorLines =
    "1234567890,1403,07,01,87654321 ," + Reza + "," + Daru + "," + Ali + ", ," + Long34 + ", 0 ," + Female + " ," +
    NonIranian + " ," + Qom +
    " ,03/07/01 ,14030715 , 15  , 0  ,-5000  , 300  , 0  , 0  , 0  , 0 ,,13700115 , ,"
    " 0  , 0 \r\n"
    "1234567890,1403,07,01,11112222 ," +
    Zarin + "," + Reza + "," + Daru + ",9 ," + Qom + ", 0 ," + Female + " ," + NonIranian + " ," + Daru +
    " ,14030701 ,14030730 , 30  , 100  , 3000  , 0  , 3000  , 3000  , 210  , 0 ,654321,"
    " ,1234567890 , 0  , 0 \r\n"
    "1234567890,1403,07,01,12345678 ," +
    QByteArray::fromHex("20fcf3e420") + "," + Zarin + "," + Reza + ",123 ," + Qom + ", 0 ," + Male + " ," + Iranian +
    " ," + Daru +
    " ,14030701 ,03/07/30 , 30  , 500000  , 15000000  ,"
    " 1200000  , 16000000  , 16000000  , 1120000  , 0 ,123456,70/01/15 ,0012345678 , 10000  , 500000 \r\n";

// A text pair's nine header totals (NUM, TDD, TROOZ, TMAH, TMAZ, TMASH, TTOTL, TBIME, SPOUSE) beside what its rows
// lines add up to in the same places (the count of lines, DD, ROOZ, MAH, MAZ, MASH, TOTL, BIME, SPOUSE).
struct TextPairTotals
{
    QList<double> header, rows;
};
// Compares by place, not by name: 24 values in the header line, 29 in each rows line. For the
// golden pair the header gives 3 persons and 75 days, and the rows give 3 lines and 30 + 15 + 30 =
// 75.
inline TextPairTotals textPairTotals(const QString& headerPath, const QString& rowsPath)
{
    const auto values = [](const QByteArray& line) {
        QList<double> numbers;
        // Text that is no number becomes 0, so names and dates with slashes can pass through the
        // same sums without harm.
        for (const QByteArray& value : line.trimmed().split(','))
            numbers << value.trimmed().toDouble();
        return numbers;
    };
    const QList<double> kar = values(readAll(headerPath)).mid(0, 24);
    // A missing or short header file ends here with both lists empty, before any place beyond its
    // end is read.
    if (kar.size() < 24)
        return {};
    QList<double> sums(29, 0.0);
    int count = 0;
    for (const QByteArray& line : readAll(rowsPath).split('\n')) {
        // The split leaves an empty piece after the last line end; counting it would give one
        // person too many.
        if (line.trimmed().isEmpty())
            continue;
        ++count;
        const QList<double> wor = values(line);
        for (int i = 0; i < wor.size() && i < sums.size(); ++i)
            sums[i] += wor[i];
    }
    return {{kar[9], kar[10], kar[11], kar[12], kar[13], kar[14], kar[15], kar[16], kar[23]},
            {double(count), sums[16], sums[17], sums[18], sums[19], sums[20], sums[21], sums[22], sums[28]}};
}

// Puts the golden list into the runner's database; listId becomes its key.
inline void insertGoldenList(ClsRunSql& runner, ListKey& listId)
{
    // A null of a known type: ListBuilder writes it as NULL, whereas a field left as QVariant()
    // would not be written at all.
    const QVariant none = QVariant(QMetaType::fromType<QString>());
    ListBuilder lists(runner.cnn()->cnn());
    const qlonglong karId = lists.workshop(
        {.code = u"1234567890"_s, .pym = u"000"_s, .name = Long, .employer = u"زرين"_s, .address = u"قم, تهران"_s});
    // The totals are stored as given and not added up from the rows: benefits are 1000000 here,
    // while the rows hold 1200300. The golden header files show the stored figures.
    listId = ListKey(
        lists.list({.karId = karId,
                    .pym = u"000"_s,
                    .yy = u"1403"_s,
                    .mm = u"07"_s,
                    .seq = u"01"_s,
                    .totals = {3, 75, 500200, 14998000, 1000000, 16003000, 16003000, 1120210, 3200600, 480090, none},
                    .disk = 0,
                    .dskInc = 12.5,
                    .spouse = 500000}));
    struct Person
    {
        ListBuilder::Person employee;
        ListBuilder::Row work;
    };
    // Deliberately distinct from the export order: the people go in as زرين, دارو, رضا but are
    // expected by last name as دارو, رضا, زرين, so rows left in stored order would not match.
    const Person people[] = {
        {{.bim = u"0012345678"_s,
          .lname = u"زرين"_s,
          .fname = u" علي "_s,
          .dname = u"رضا"_s,
          .idNo = u"123"_s,
          .idPlace = u"قم"_s,
          .bdate = u"1370/01/15"_s,
          .sex = 1,
          .nat = 1,
          .natCode = u"0012345678"_s},
         {.amounts = {30, 500000, 15000000, 1000000, 200000, 16000000, 16000000, 1120000, 10000, 500000},
          .jobCode = u"123456"_s,
          .jobName = u"دارو"_s,
          .sdate = u"14030701"_s,
          .edate = u"1403/07/30"_s}},
        {{.bim = u"0087654321"_s,
          .lname = u"دارو"_s,
          .fname = u"رضا"_s,
          .dname = u"علي"_s,
          .idNo = none,
          .idPlace = Long,
          .bdate = u"13700115"_s,
          .sex = 0,
          .nat = 0,
          .natCode = none},
         {.amounts = {15, none, -5000, none, 300, 0, 0, 0, none, 0},
          .jobCode = none,
          .jobName = u"قم"_s,
          .sdate = u"1403/07/01"_s,
          .edate = u"14030715"_s}},
        {{.bim = u"0011112222"_s,
          .lname = u"رضا"_s,
          .fname = u"زرين"_s,
          .dname = u"دارو"_s,
          .idNo = u"9"_s,
          .idPlace = u"قم"_s,
          .bdate = none,
          .sex = none,
          .nat = none,
          .natCode = u"1234567890"_s},
         {.amounts = {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0},
          .jobCode = u"654321"_s,
          .jobName = u"دارو"_s,
          .sdate = u"14030701"_s,
          .edate = u"14030730"_s}},
    };
    for (Person p : people) {
        // The list and person keys are known only once the database has numbered them, so they are
        // filled into a copy, and each person is written before the row that refers to it.
        p.work.listId = listId.bound();
        p.work.perId = lists.person(p.employee);
        lists.row(p.work);
    }
}

} // namespace ListFileGolden

// The golden list in a fresh working database, with a runner on it.
class ListFiles : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        connection = connectWorking();
        runner.setCnn(connection.get());
        ListFileGolden::insertGoldenList(runner, listId);
    }
    // The connection is released before the base class tears down. The runner still holds its
    // plain pointer, so nothing may run through it from here on.
    void TearDown() override
    {
        connection.reset();
        TestContext::TearDown();
    }

    ListFileSource source()
    {
        ListFileSource list;
        EXPECT_TRUE(readListFileSource(runner, listId, list));
        return list;
    }

    // Copies a delivered template and fills it as the writer does.
    QString writeTable(const QString& templateName, const std::vector<std::vector<QVariant>>& records,
                       std::span<const int> order)
    {
        const QString path = tempPath(templateName);
        // QFile::copy refuses to overwrite, so a table left by an earlier call in the same test
        // has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(dataFolder() + u'/' + templateName, path));
        clsDbfRecordset table;
        EXPECT_TRUE(table.OpenDbf(path));
        // Fixes the date that goes into the file header; with the real date the bytes would differ
        // from fileHeader on every other day.
        table.setToday(QDate(2026, 12, 17));
        for (const auto& record : records)
            EXPECT_EQ(appendDbfRecord(table, record, order), std::nullopt);
        // Closed before the path is handed back, so the caller reads a finished file.
        EXPECT_TRUE(table.dbfClose());
        return path;
    }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
    ListKey listId;
};
