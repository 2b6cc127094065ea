/*
 * Checks how the reader delivers DBF tables: small tables are written to disk, a header table and
 * a rows table go to the reader through a logging client, and the log is compared as text. The
 * fixture writes a one-record header table before each test, and read() then writes the rows and
 * calls setFiles, start and take in that order. A normal log holds the SetFilesName line, the
 * header event, a pair of row and progress for each delivered record, a closing Progress 100 and
 * the Start line. Taking the log empties it, so one client can serve several reads.
 */
#include "tests/support/EventLogClient.h"
#include "tests/support/ReaderLibrary.h"

#include "platform/DbfTable.h"
#include "platform/IranSystem.h"

#include <QDate>
#include <QFile>
#include <QString>

using namespace Qt::StringLiterals;
using Log = std::vector<std::string>;

namespace {

struct Table
{
    std::vector<DbfFieldDef> fields;
    std::vector<std::vector<QByteArray>> records;
    std::vector<bool> deleted = {};
};

DbfFieldDef c(const char* name, int length = 20)
{
    return {name, 'C', length, 0};
}

DbfFieldDef n(const char* name, int length = 12, int decimals = 0)
{
    return {name, 'N', length, decimals};
}

// Throws when a table cannot be created, opened or filled, which fails the running test at once.
// The table is closed before its path is returned, because the reader opens the same file
// afterwards.
std::string makeTable(const QString& path, const Table& table)
{
    if (!DbfTable::create(path, table.fields, QDate(2024, 7, 1)))
        throw std::runtime_error("table not created");
    DbfTable t;
    if (!t.open(path, DbfTable::Access::ReadWrite))
        throw std::runtime_error("table not opened");
    for (size_t r = 0; r < table.records.size(); ++r) {
        t.addNew();
        for (size_t i = 0; i < table.records[r].size(); ++i)
            if (!t.setFieldBytes(int(i), table.records[r][i]))
                throw std::runtime_error("value does not fit");
        // Records past the end of the deleted list count as not deleted, so a table may leave the
        // list out. The mark is set before update() finishes the record.
        t.setDeleted(r < table.deleted.size() && table.deleted[r]);
        t.update();
    }
    t.close();
    return path.toStdString();
}

// A header table of the main program's form: 22 fields and the three it adds.
Table header(const QByteArray& name)
{
    // DSK_TROOZ gets 5000000000, which exceeds 32 bits, so the header event must show 2147483647.
    // The values 012, 1 and 2 at the end belong to MON_PYM, DSK_INC and DSK_SPOUSE, which the
    // expected event does not contain.
    return {{c("DSK_ID", 10),   c("DSK_NAME", 100), c("DSK_FARM", 100),  c("DSK_ADRS", 100), n("DSK_KIND", 1),
             n("DSK_YY", 2),    n("DSK_MM", 2),     c("DSK_LISTNO", 12), c("DSK_DISC", 100), n("DSK_NUM", 5),
             n("DSK_TDD", 6),   n("DSK_TROOZ"),     n("DSK_TMAH"),       n("DSK_TMAZ"),      n("DSK_TMASH"),
             n("DSK_TTOTL"),    n("DSK_TBIME"),     n("DSK_TKOSO"),      n("DSK_BIC"),       n("DSK_RATE", 5),
             n("DSK_PRATE", 2), n("DSK_BIMH"),      c("MON_PYM", 3),     n("DSK_INC"),       n("DSK_SPOUSE")},
            {{"1234567890", name, "F", "A", "0", " 3", " 7", "01", "10", "2",   "30", "5000000000", "",
              "",           "",   "",  "",  "",  "",   "0",  "0",  "7",  "012", "1",  "2"}}};
}

} // namespace

class ReaderDbf : public ReaderLibrary
{
protected:
    EventLogClient client;
    std::string kar;

    void SetUp() override
    {
        client.reader()->put_bText(0);
        // With 1 the reader passes text on as stored; the Persian test switches to 0 to have it
        // decoded.
        client.reader()->put_IsIranSystem(1);
        kar = makeTable(files.filePath(u"DSKKAR00.DBF"_s), header("N"));
    }
    Log read(const Table& rows)
    {
        client.setFiles(kar, makeTable(files.filePath(u"DSKWOR00.DBF"_s), rows));
        client.start();
        return client.take();
    }
    static Table numbered(int count)
    {
        Table rows{{c("DSW_ID", 10)}, {}};
        for (int i = 1; i <= count; ++i)
            rows.records.push_back({QByteArray::number(i)});
        return rows;
    }
};

TEST_F(ReaderDbf, RecordsComeBeforeTheirProgressAndProgressCountsDeliveredRecords)
{
    const std::string karEvent = "Kar DSK_ID=1234567890 DSK_NAME=N DSK_FARM=F DSK_ADRS=A DSK_YY=3 DSK_MM=7 "
                                 "DSK_LISTNO=01 DSK_DISK=10 DSK_NUM=2 DSK_TDD=30 DSK_TROOZ=2147483647 DSK_BIMH=7";
    EXPECT_EQ(read(numbered(3)),
              (Log{"SetFilesName 0", karEvent, "Work DSW_ID=1", "Progress 33", "Work DSW_ID=2", "Progress 66",
                   "Work DSW_ID=3", "Progress 100", "Progress 100", "Start 0 res 1"}));
    // The files are not set again, so the SetFilesName line is absent and nine entries remain of
    // the ten.
    client.start();
    EXPECT_EQ(client.take().size(), 9u) << "every Start reads the tables anew";

    const Log hundred = read(numbered(100));
    ASSERT_EQ(hundred.size(), 1u + 1 + 200 + 2);
    // Row k stands at index 2 + 2 * (k - 1), with its progress right behind it. For row 29 the
    // progress is 28, not 29: in binary floating point 29 / 100 * 100 falls just below 29 and is
    // cut off. Integer arithmetic would change this result.
    EXPECT_EQ(hundred[2 + 2 * 28], "Work DSW_ID=29");
    EXPECT_EQ(hundred[2 + 2 * 28 + 1], "Progress 28");

    Table withDeleted = numbered(4);
    // The second of four records yields no event and does not count in the total either: the steps
    // are thirds, 33, 66 and 100, not quarters.
    withDeleted.deleted = {false, true, false, false};
    EXPECT_EQ(read(withDeleted),
              (Log{"SetFilesName 0", karEvent, "Work DSW_ID=1", "Progress 33", "Work DSW_ID=3", "Progress 66",
                   "Work DSW_ID=4", "Progress 100", "Progress 100", "Start 0 res 1"}));

    // A header whose record count says 10 over a file with 3.
    const std::string rows = makeTable(files.filePath(u"DSKWOR00.DBF"_s), numbered(3));
    QFile file(QString::fromStdString(rows));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Bytes 4 to 7 of a DBF header hold the record count with the low byte first, so these four
    // bytes claim ten records.
    file.seek(4);
    file.write(QByteArray("\x0A\x00\x00\x00", 4));
    file.close();
    client.setFiles(kar, rows);
    client.start();
    const Log disagreeing = client.take();
    ASSERT_EQ(disagreeing.size(), 10u);
    // One of the three records present gives 33; one of the claimed ten would give 10.
    EXPECT_EQ(disagreeing[3], "Progress 33");
    EXPECT_EQ(disagreeing[7], "Progress 100");

    EXPECT_EQ(read(numbered(0)), (Log{"SetFilesName 0", karEvent, "Progress 100", "Start 0 res 1"}));
}

TEST_F(ReaderDbf, RowsAreFilledByExactFieldName)
{
    // Each case has one record, and the log shows which columns reached the row object. A
    // DSK_PRATE column fills it while DSW_PRATE does not, and lower-case names match nothing.
    // Decimals are cut towards zero (-7.9 gives -7) and large numbers stop at 2147483647. A number
    // going into a text property is rewritten plainly, so "  007" becomes 7 and "-0" becomes 0.
    // Trailing zero bytes go, but a leading blank stays.
    const struct
    {
        const char* what;
        Table rows;
        std::string event;
    } cases[] = {
        {"DSK_PRATE", {{c("DSW_ID", 10), n("DSK_PRATE", 2)}, {{"1", " 5"}}}, "Work DSW_ID=1 DSK_PRATE=5"},
        {"DSW_PRATE", {{c("DSW_ID", 10), n("DSW_PRATE", 2)}, {{"1", " 5"}}}, "Work DSW_ID=1"},
        {"lower-case names", {{c("dsw_id", 10), n("dsw_yy", 4)}, {{"1", "1403"}}}, "Work"},
        {"numbers from text and decimals",
         {{c("DSW_YY", 4), n("DSW_DD", 6, 1), n("DSW_MAZ", 14, 1), n("DSW_BIME")},
          {{"0012", "1403.0", "-7.9", "123456789012"}}},
         "Work DSW_YY=12 DSW_DD=1403 DSW_MAZ=-7 DSW_BIME=2147483647"},
        {"numbers into text properties",
         {{n("DSW_ID", 5), n("DSW_LISTNO", 5), n("DSW_ID1", 5), n("DSW_IDNO", 5)}, {{"  007", "  -12", "   -0", "+4"}}},
         "Work DSW_ID=7 DSW_LISTNO=-12 DSW_ID1=0 DSW_IDNO=4"},
        {"padding and order",
         {{c("DSW_JOB", 6), c("DSW_BDATE", 11), c("X", 1), c("DSW_ID", 10)},
          {{QByteArray("12\0\0", 4), " 1360/01/01", "x", "9"}}},
         "Work DSW_ID=9 DSW_JOB=12 DSW_BDATE= 1360/01/01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Log log = read(c.rows);
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log[2], c.event);
    }
}

TEST_F(ReaderDbf, PersianFieldsAreDecodedByNameWhenAsked)
{
    client.reader()->put_IsIranSystem(0);
    kar = makeTable(files.filePath(u"DSKKAR00.DBF"_s), header(IranSystem::win2ira(u"كارگاه نمونه"_s)));
    const Table rows{
        {c("DSW_LNAME"), c("DSW_FNAME"), c("DSW_NAT"), c("DSW_ID1")},
        {{IranSystem::win2ira(u"احمدي"_s), IranSystem::win2ira(u"علي"_s), "\xFC\xF7\x90\xA4\xFE\x90", "\xA4\x90\x92"}}};
    const Log log = read(rows);
    ASSERT_EQ(log.size(), 6u);
    // The decoder's blank after a word-final letter stays, also before the blank between words.
    EXPECT_NE(log[1].find("DSK_NAME=كارگاه  نمونه  DSK_FARM=F"), std::string::npos);
    // DSW_ID1 keeps its three stored bytes, shown as their Windows-1256 characters, although the
    // names around it are decoded. The order follows the log's own property order, not the column
    // order of the table.
    EXPECT_EQ(log[2], "Work DSW_ID1=" + QString::fromLatin1("\xA4").toStdString() + "\xDA\xAF\xE2\x80\x99" +
                          " DSW_FNAME=علي  DSW_LNAME=احمدي  DSW_NAT=ايراني ");
}

TEST_F(ReaderDbf, ATableThatCannotBeReadEndsTheReadWithAnError)
{
    const std::string rows = makeTable(files.filePath(u"DSKWOR00.DBF"_s), numbered(1));
    client.setFiles(kar, rows);
    // The file is still there when setFiles runs and gone before start, so the error has to come
    // from Start itself.
    QFile::remove(QString::fromStdString(rows));
    client.start();
    const Log missingRows = client.take();
    ASSERT_EQ(missingRows.size(), 5u);
    EXPECT_EQ(missingRows[2], "Error 501 " + rows + ": No such file or directory");
    EXPECT_EQ(missingRows[3], "Progress 100");
    EXPECT_EQ(missingRows[4], "Start 0 res 1");

    const std::string text = write("DSKKAR00.TXT", "A,B,C\r\n");
    client.setFiles(text, makeTable(files.filePath(u"DSKWOR00.DBF"_s), numbered(1)));
    client.start();
    const Log notATable = client.take();
    // An unreadable header table ends the read: no row event follows, though the rows table is
    // valid.
    ASSERT_EQ(notATable.size(), 4u);
    EXPECT_EQ(notATable[1].rfind("Error 501 " + text + ": ", 0), 0u);
    EXPECT_EQ(notATable[2], "Progress 100");

    client.setFiles(makeTable(files.filePath(u"EMPTY.DBF"_s), {{c("DSK_ID")}, {}}),
                    makeTable(files.filePath(u"DSKWOR00.DBF"_s), numbered(2)));
    client.start();
    // A header table without records is no error, but the two rows are not delivered.
    EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Progress 100", "Start 0 res 1"}));
}
