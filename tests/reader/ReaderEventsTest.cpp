/*
 * Checks the events the reader fires for comma-separated text files, and how it behaves when
 * clients call back into it, keep its records or connect twice. Each test writes its files, passes
 * their paths to setFiles, calls start and compares the log that take() returns and empties.
 * Unlike the DBF tests, progress comes before the row it belongs to and is measured by position in
 * the rows file. Text files are loaded by SetFilesName, so a missing file is reported there, and a
 * second Start finds nothing left to read.
 */
#include "tests/support/EventLogClient.h"
#include "tests/support/ReaderLibrary.h"

#include "platform/IranSystem.h"
#include "platform/Windows1256.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <functional>

using namespace Qt::StringLiterals;
using Log = std::vector<std::string>;

namespace {

// How the log shows a value read as stored: the Windows-1256 characters of its bytes.
std::string stored(const QByteArray& bytes)
{
    return Windows1256::toText(bytes).toStdString();
}

// Gives the encoded bytes unchanged in a std::string, ready to be joined into file content; they
// are not UTF-8.
std::string iranSystem(const QString& text)
{
    return IranSystem::win2ira(text).toStdString();
}

struct ReadCase
{
    const char* what;
    // The content of the header file, not its path; work is likewise the content of the rows file.
    std::string kar;
    std::string work;
    // 0 asks the reader to decode Iran System text, 1 leaves values as stored.
    LONG isIranSystem;
    int starts;
    // The expected log without the leading "SetFilesName 0", which the test adds for every case.
    Log log;
};

// The 22 values of a header line in file order. Numeric zeros, such as the fifth value, do not
// appear in KarEvent, while the ninth, DSK_DISK, is logged as 0.
const std::string Kar = "1234567890,N,F,A,0,3,7,01,0,2,30,1000,30000,0,30000,30000,2100,6000,900,23,0,0\r\n";
const std::string KarEvent =
    "Kar DSK_ID=1234567890 DSK_NAME=N DSK_FARM=F DSK_ADRS=A DSK_YY=3 DSK_MM=7 DSK_LISTNO=01 DSK_DISK=0 DSK_NUM=2 "
    "DSK_TDD=30 DSK_TROOZ=1000 DSK_TMAH=30000 DSK_TMASH=30000 DSK_TTOTL=30000 DSK_TBIME=2100 DSK_TKOSO=6000 "
    "DSK_BIC=900 DSK_RATE=23";

} // namespace

class ReaderEvents : public ReaderLibrary
{};

// Progress is the offset of the line's end, before CR or LF, as a percentage of the rows file, cut
// to a whole number. In "1\r\n2,03" the first line ends at offset 1 of 7, giving 14, and the
// second at 7 of 7, giving 100. A blank line still yields a bare Work event. Without a header line
// no rows are read, and only the first header line counts.
TEST_F(ReaderEvents, TextFormLogsMatchTheirFiles)
{
    // A full row of 25 values and 107 characters. Two of them with CR LF make 218, so the first
    // line ends at 107 of 218, which is 49 percent, and the second at 216, which is 99. In the
    // case with 30 values the five extra ones are ignored.
    const std::string row = "1234567890,03,07,01,12345678,F,L,D,55,P,0,S,N,O,14030501,14030531,30,1000,30000,0,"
                            "30000,30000,2100,0,123456";
    // The third value of the row is DSW_MM, but the log prints it near the end. That is why the
    // short row 1,2,3,4,5 shows 4 and 5 before DSW_MM=3.
    const std::string rowEvent =
        "Work DSW_ID=1234567890 DSW_YY=3 DSW_LISTNO=01 DSW_ID1=12345678 DSW_FNAME=F DSW_LNAME=L DSW_DNAME=D "
        "DSW_IDNO=55 DSW_IDPLC=P DSW_IDATE=0 DSW_SEX=S DSW_NAT=N DSW_OCP=O DSW_SDATA=14030501 DSW_EDATE=14030531 "
        "DSW_DD=30 DSW_ROOZ=1000 DSW_MAH=30000 DSW_MASH=30000 DSW_TOTL=30000 DSW_BIME=2100 DSW_MM=7 DSW_JOB=123456";
    // clang-format off
    const ReadCase cases[] = {
        {"A,B,C without line end", "A,B,C", "", 1, 1,
         {"Kar DSK_ID=A DSK_NAME=B DSK_FARM=C", "Progress 100", "Start 0 res 1"}},
        {"CR LF after every line", Kar, row + "\r\n" + row + "\r\n", 1, 1,
         {KarEvent, "Progress 49", rowEvent, "Progress 99", rowEvent, "Progress 100", "Start 0 res 1"}},
        {"no final line end", Kar, "1\r\n2,03", 1, 1,
         {KarEvent, "Progress 14", "Work DSW_ID=1", "Progress 100", "Work DSW_ID=2 DSW_YY=3", "Progress 100",
          "Start 0 res 1"}},
        {"CR LF CR LF", Kar, "1\r\n\r\n2\r\n\r\n", 1, 1,
         {KarEvent, "Progress 10", "Work DSW_ID=1", "Progress 30", "Work", "Progress 60", "Work DSW_ID=2",
          "Progress 80", "Work", "Progress 100", "Start 0 res 1"}},
        {"LF only", Kar, "1,03\n2,04\n", 1, 1,
         {KarEvent, "Progress 40", "Work DSW_ID=1 DSW_YY=3", "Progress 90", "Work DSW_ID=2 DSW_YY=4", "Progress 100",
          "Start 0 res 1"}},
        {"30 values and 5", Kar, row + ",X,Y,Z,W,V\r\n1,2,3,4,5\r\n", 1, 1,
         {KarEvent, "Progress 90", rowEvent, "Progress 98",
          "Work DSW_ID=1 DSW_YY=2 DSW_LISTNO=4 DSW_ID1=5 DSW_MM=3", "Progress 100", "Start 0 res 1"}},
        {"numbers: blanks, letters, 16-bit", Kar, "1, 1403 ,12ab,x,,,,,,,,,,,,,70000\r\n2,40000\r\n", 1, 1,
         {KarEvent, "Progress 75", "Work DSW_ID=1 DSW_YY=1403 DSW_LISTNO=x DSW_DD=4464 DSW_MM=12", "Progress 95",
          "Work DSW_ID=2 DSW_YY=-25536", "Progress 100", "Start 0 res 1"}},
        {"second Start", "A,B\r\n", "1\r\n", 1, 2,
         {"Kar DSK_ID=A DSK_NAME=B", "Progress 33", "Work DSW_ID=1", "Progress 100", "Start 0 res 1",
          "Progress 100", "Start 0 res 1"}},
        {"empty header file", "", "1\r\n2\r\n", 1, 1, {"Progress 100", "Start 0 res 1"}},
        {"header beginning with CR", "\rA,B\rC,D\r", "", 1, 1,
         {"Kar DSK_ID=A DSK_NAME=B", "Progress 100", "Start 0 res 1"}},
        {"decoded header and rows", "1," + iranSystem(u"نام"_s) + " ," + iranSystem(u"كارفرما"_s) + ",X\r\n",
         "1,03,07,01,12345678,A, " + iranSystem(u"نام"_s) + " ,,,,,,,X\r\n1,,,,,,\xA4\x90\x92\r\n", 0, 1,
         {"Kar DSK_ID=1 DSK_NAME=نام DSK_FARM=كارفرما DSK_ADRS=X", "Progress 71",
          "Work DSW_ID=1 DSW_YY=3 DSW_LISTNO=01 DSW_ID1=12345678 DSW_FNAME=A DSW_LNAME=نام  DSW_OCP=X DSW_MM=7",
          "Progress 95", "Work DSW_ID=1 DSW_LNAME=ب ار",
          "Progress 100", "Start 0 res 1"}},
        {"not decoded", "1,\xA4\x90\x92,C\r\n", "1,2,3,4,5,6,\xA4\x90\x92\r\n", 1, 1,
         {"Kar DSK_ID=1 DSK_NAME=" + stored("\xA4\x90\x92") + " DSK_FARM=C", "Progress 88",
          "Work DSW_ID=1 DSW_YY=2 DSW_LISTNO=4 DSW_ID1=5 DSW_FNAME=6 DSW_LNAME=" + stored("\xA4\x90\x92") +
              " DSW_MM=3",
          "Progress 100", "Start 0 res 1"}},
    };
    // clang-format on
    for (const ReadCase& c : cases) {
        // Two cases need a closer look. For 16-bit properties the upper bits are dropped: 70000 -
        // 65536 gives 4464, and 40000 - 65536 gives -25536. In the decoded case the blank after a
        // final letter is gone from DSK_NAME but stays in DSW_LNAME, and a last value with no
        // comma behind it is decoded too.
        SCOPED_TRACE(c.what);
        EventLogClient client;
        client.reader()->put_IsIranSystem(c.isIranSystem);
        client.setFiles(write("kar.txt", c.kar), write("work.txt", c.work));
        // The same client starts again without setting files, so a second round shows what remains
        // of the loaded text: just Progress 100 and the Start line.
        for (int i = 0; i < c.starts; ++i)
            client.start();
        Log expected = {"SetFilesName 0"};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(client.take(), expected);
    }
}

TEST_F(ReaderEvents, StartWithoutLoadedFilesReadsNothing)
{
    EventLogClient client;
    client.start();
    EXPECT_EQ(client.take(), (Log{"Start 0 res 0"}));
    // Terminate succeeds with nothing loaded, and again when repeated.
    EXPECT_EQ(client.reader()->Terminate(), S_OK);
    EXPECT_EQ(client.reader()->Terminate(), S_OK);
    client.start();
    EXPECT_EQ(client.take(), (Log{"Start 0 res 0"}));

    const std::string kar = write("kar.txt", "A,B\r\n");
    const std::string work = write("work.txt", "1\r\n");
    client.setFiles(kar, work);
    // Terminate drops the loaded files, so the next Start returns 0 and fires no events.
    client.reader()->Terminate();
    client.start();
    EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Start 0 res 0"}));

    const std::string missing = files.filePath(u"missing.txt"_s).toStdString();
    client.setFiles(kar, work);
    // The second call fails on its rows file. The pair loaded just before is not kept as a
    // fallback: Start returns 0.
    client.setFiles(write("kar.txt", "A"), missing);
    client.start();
    EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Error 501 " + missing + ": No such file or directory",
                                  "SetFilesName 1", "Start 0 res 0"}));

    client.setFiles(kar, "");
    client.setFiles(missing, work);
    // Both calls fail, each logging its error before its SetFilesName result. Only one error comes
    // from the second call, naming the missing header.
    const Log log = client.take();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].rfind("Error 501 ", 0), 0u);
    EXPECT_EQ(log[1], "SetFilesName 1");
    EXPECT_EQ(log[2], "Error 501 " + missing + ": No such file or directory");
}

TEST_F(ReaderEvents, PathsWithAnyCharactersAreRead)
{
    EventLogClient client;
    client.reader()->put_IsIranSystem(1);
    // Non-Latin letters and digits, blanks, quotes and a comma in the directory name must all
    // reach the file system unchanged, as must a file name of 204 characters.
    const std::string dir = files.filePath(u"فهرست ۱۴۰۳ \"a,b\""_s).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string longName = std::string(200, 'k') + ".txt";
    client.setFiles(write((u"فهرست ۱۴۰۳ \"a,b\"/"_s.toStdString() + longName).c_str(), "A,B"),
                    write((u"فهرست ۱۴۰۳ \"a,b\"/"_s.toStdString() + "کارگاه.txt").c_str(), "1"));
    client.start();
    // No Work event is expected: a rows text of a single character without a line end yields no
    // line.
    EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Kar DSK_ID=A DSK_NAME=B", "Progress 100", "Start 0 res 1"}));
}

// Files of several megabytes are loaded by another path than small ones; the last bytes must arrive too.
TEST_F(ReaderEvents, ARowsFileOfMegabytesIsReadToItsEnd)
{
    EventLogClient client;
    client.reader()->put_IsIranSystem(1);
    const std::string value(1000, 'v');
    std::string work;
    for (int i = 1; i <= 2500; ++i)
        work += std::to_string(i) + ",03,," + value + "\r\n";
    // The last row has no line end, so losing even the final bytes would change or remove it.
    work += "2501,05";
    ASSERT_GT(work.size(), 2u * 1024 * 1024);
    client.setFiles(write("kar.txt", "A,B\r\n"), write("work.txt", work));
    client.start();
    const Log log = client.take();
    ASSERT_EQ(log.size(), 2u + 2 * 2501 + 2);
    // Counting rows from 0, row i has its progress at 2 + 2 * i and its Work event at 3 + 2 * i.
    // Row 2500 ends nine characters before the end of the file, so it still reports 99, not 100.
    EXPECT_EQ(log[2 + 2 * 2499], "Progress 99");
    EXPECT_EQ(log[3 + 2 * 2499], "Work DSW_ID=2500 DSW_YY=3 DSW_LISTNO=" + value);
    EXPECT_EQ(log[3 + 2 * 2500], "Work DSW_ID=2501 DSW_YY=5");
}

TEST_F(ReaderEvents, TwoSinksGetEveryEventInConnectionOrder)
{
    EventLogClient client;
    client.connectSecondSink();
    client.setFiles(write("kar.txt", "A,B\r\n"), write("work.txt", "1\r\n"));
    client.start();
    // Each event reaches both sinks before the next one is fired. The SetFilesName and Start lines
    // appear once because they record the client's own calls, not events.
    EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Kar DSK_ID=A DSK_NAME=B", "2:Kar DSK_ID=A DSK_NAME=B",
                                  "Progress 33", "2:Progress 33", "Work DSW_ID=1", "2:Work DSW_ID=1", "Progress 100",
                                  "2:Progress 100", "Start 0 res 1"}));
}

TEST_F(ReaderEvents, AKeptRecordKeepsItsValuesAndTheLibraryLoaded)
{
    // By COM convention S_OK means the library may be unloaded, and S_FALSE that objects from it
    // are still in use.
    const auto canUnload = exported<HRESULT (*)()>("DllCanUnloadNow");
    IDispatch* record = nullptr;
    {
        EventLogClient client;
        client.keepRecords = true;
        client.setFiles(write("kar.txt", "A,B\r\n"), write("work.txt", "1,03\r\n2,04\r\n"));
        client.start();
        // Three records are kept: the header at index 0, then the two rows.
        ASSERT_EQ(client.kept.size(), 3u);
        EXPECT_EQ(EventLogClient::describe(client.kept[1]), " DSW_ID=1 DSW_YY=3");
        EXPECT_EQ(EventLogClient::describe(client.kept[2]), " DSW_ID=2 DSW_YY=4");
        record = client.kept[1];
        // A reference of the test's own keeps the record alive after the client is destroyed at
        // the end of this block.
        record->AddRef();
    }
    EXPECT_EQ(EventLogClient::describe(record), " DSW_ID=1 DSW_YY=3");
    // The client is gone, so the one remaining record must be enough to hold the library;
    // releasing it turns the answer to S_OK.
    EXPECT_EQ(canUnload(), S_FALSE);
    record->Release();
    EXPECT_EQ(canUnload(), S_OK);
}

namespace {
// Runs a given action from inside an event, so that a test can call the reader while Start is
// still at work. It holds the client by reference and must not outlive it.
struct Reentry : EventLogClient::Handler
{
    EventLogClient& client;
    std::function<void(const std::string&)> action;
    Reentry(EventLogClient& c, std::function<void(const std::string&)> a)
        : client(c)
        , action(std::move(a))
    {}
    void during(const std::string& line) override { action(line); }
};
} // namespace

// The reader may fill one record object row after row, but only while no client holds it past its event.
TEST_F(ReaderEvents, ARowRecordKeptByItsClientIsNeverFilledAgain)
{
    EventLogClient client;
    // Keeping is switched on for the second row and off again at the next line. This relies on the
    // handler running before the client decides whether to keep the record.
    Reentry keepSecond(client,
                       [&](const std::string& line) { client.keepRecords = line.rfind("Work DSW_ID=2", 0) == 0; });
    client.setHandler(&keepSecond);
    // Full and short rows alternate: a value left over from row 1 or 3 would show up in the row
    // after it, which has no such column.
    client.setFiles(write("kar.txt", "A,B\r\n"), write("work.txt", "1,03,07,x\r\n2,04\r\n3,05,,y\r\n4\r\n"));
    client.start();
    Log rows;
    for (const std::string& line : client.take())
        if (line.rfind("Work", 0) == 0)
            rows.push_back(line);
    EXPECT_EQ(rows, (Log{"Work DSW_ID=1 DSW_YY=3 DSW_LISTNO=x DSW_MM=7", "Work DSW_ID=2 DSW_YY=4",
                         "Work DSW_ID=3 DSW_YY=5 DSW_LISTNO=y", "Work DSW_ID=4"}));
    ASSERT_EQ(client.kept.size(), 1u);
    // Rows 3 and 4 have been delivered since, yet the kept record still holds the values of row 2.
    EXPECT_EQ(EventLogClient::describe(client.kept[0]), " DSW_ID=2 DSW_YY=4");
}

TEST_F(ReaderEvents, HandlersCallingBackChangeWhatFollowsOnly)
{
    const std::string kar = write("kar.txt", "A,B\r\n");
    const std::string name = iranSystem(u"نام"_s);
    const std::string work = write("work.txt", "1,2,3,4,5,6," + name + "\r\n7,8,9,10,11,12," + name + "\r\n");
    {
        SCOPED_TRACE("a handler flipping IsIranSystem");
        EventLogClient client;
        // The setting changes during the first row's event. That row is already decoded, and the
        // second comes as stored, so the reader looks at the setting again for every row.
        Reentry flip(client, [&](const std::string& line) {
            if (line.rfind("Work", 0) == 0)
                client.reader()->put_IsIranSystem(1);
        });
        client.setHandler(&flip);
        client.setFiles(kar, work);
        client.start();
        const Log log = client.take();
        ASSERT_EQ(log.size(), 8u);
        EXPECT_NE(log[3].find("DSW_LNAME=نام "), std::string::npos);
        EXPECT_NE(log[5].find("DSW_LNAME=" + stored(QByteArray::fromStdString(name))), std::string::npos);
    }
    {
        SCOPED_TRACE("a handler calling Terminate, SetFilesName and Start");
        EventLogClient client;
        client.reader()->put_IsIranSystem(1);
        // Starting from -1 shows that the inner Start really wrote its result of 0.
        LONG nested = -1;
        Reentry meddle(client, [&](const std::string& line) {
            if (line.rfind("Kar", 0) == 0) {
                client.reader()->Terminate();
                client.reader()->Start(&nested);
            }
        });
        client.setHandler(&meddle);
        client.setFiles(kar, work);
        client.start();
        EXPECT_EQ(nested, 0);
        const Log log = client.take();
        // The outer read goes on to its end with both rows, although its files were dropped during
        // the header event.
        ASSERT_EQ(log.size(), 8u);
        EXPECT_EQ(log[6], "Progress 100");
        EXPECT_EQ(log[7], "Start 0 res 1");
        client.setHandler(nullptr);
        client.start();
        // The effect of Terminate shows only afterwards: with no files loaded, Start returns 0.
        EXPECT_EQ(client.take(), (Log{"Start 0 res 0"}));
    }
    {
        SCOPED_TRACE("a handler disconnecting the second sink");
        EventLogClient client;
        client.connectSecondSink();
        Reentry leave(client, [&](const std::string& line) {
            if (line.rfind("Kar", 0) == 0)
                client.disconnectSecondSink();
        });
        client.setHandler(&leave);
        client.setFiles(kar, "" + write("work2.txt", "1\r\n"));
        client.start();
        // The second sink still gets the header event during which it is disconnected, and nothing
        // from the next event on.
        EXPECT_EQ(client.take(), (Log{"SetFilesName 0", "Kar DSK_ID=A DSK_NAME=B", "2:Kar DSK_ID=A DSK_NAME=B",
                                      "Progress 33", "Work DSW_ID=1", "Progress 100", "Start 0 res 1"}));
    }
}
