/*
 * Checks a round trip: one list is stored in the database, written out as a header and rows file
 * pair, then read by the reader library, whose events are compared as an ordered log. Both tests
 * share the same data through written() and differ only in the file form, so differences between
 * their expected logs come from the dbf or text path.
 */
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"
#include "earlier/EarlierDiskette.h"
#include "tests/support/EarlierFixture.h"
#include "tests/support/EventLogClient.h"
#include "tests/support/ReaderLibrary.h"

using namespace Qt::StringLiterals;
using Log = std::vector<std::string>;

namespace {
// The reader library registered as a client machine has it, for a fixture that also has the database.
struct ReaderRegistration : ReaderLibrary
{
    using ReaderLibrary::SetUpTestSuite;
    using ReaderLibrary::TearDownTestSuite;
};
} // namespace

class EarlierPairReadBack : public EarlierFixture
{
protected:
    // Registration is done once for the suite, while the database from EarlierFixture is set up
    // for each test.
    static void SetUpTestSuite() { ReaderRegistration::SetUpTestSuite(); }
    static void TearDownTestSuite() { ReaderRegistration::TearDownTestSuite(); }

    Log written(bool isDbf)
    {
        // The ids link the records: list 10 belongs to workshop 1, and the row joins list 10 to
        // person 1. All of them must exist before the files are written.
        workshop(1, u"1234567890"_s, u"كارگاه"_s, u"رضا"_s, u"قم"_s);
        list(10, 1, u"1403"_s, u"07"_s, u"01"_s);
        Person p = named(u"0012345678"_s, u"احمدي"_s, u"علي"_s);
        p.bdate = u"1370/01/15"_s;
        p.job = u"123456"_s;
        p.jobName = u"دارو"_s;
        person(1, p);
        // The amounts agree with each other: 30 days at 500000 give 15000000, plus 1200000 makes
        // 16200000, and 7 percent of that is 1134000.
        row(10, 1, 1, {30, 500000, 15000000, 1200000, QVariant(), 16200000, 16200000, 1134000}, u"1403/07/01"_s,
            u"1403/07/30"_s);
        ClsRunSql run;
        run.setCnn(&GlobalConnection());
        const QString ext = isDbf ? u"dbf"_s : u"txt"_s;
        const DisketteTargets targets{tempPath(u"DSKKAR00."_s + ext), tempPath(u"DSKWOR00."_s + ext)};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; after a failed write the reader still runs.
        EXPECT_EQ(Earlier::WriteDisketteFiles(run, ListKey(10), isDbf, targets, dataFolder()).outcome,
                  DisketteResult::Outcome::Written);
        EventLogClient client;
        // The form flag must match the files just written: 0 for dbf, 1 for text.
        client.reader()->put_bText(isDbf ? 0 : 1);
        client.reader()->put_IsIranSystem(1); // Windows text, delivered as read
        client.setFiles(targets.header.toStdString(), targets.rows.toStdString());
        client.start();
        return client.take();
    }
};

namespace {
// Person and work fields are separate strings because the text log puts a date between them. The
// trailing space here is part of the exact match.
const std::string PersonFields =
    "DSW_ID=1234567890 DSW_YY=3 DSW_LISTNO=01 DSW_ID1=0012345678 DSW_FNAME=علي DSW_LNAME=احمدي "
    "DSW_DNAME=حسن DSW_IDNO=123 DSW_IDPLC=تهران ";
const std::string WorkFields =
    "DSW_SEX=مرد DSW_NAT=ايراني DSW_OCP=دارو DSW_SDATA=1403/07/01 DSW_EDATE=1403/07/30 DSW_DD=30 "
    "DSW_ROOZ=500000 DSW_MAH=15000000 DSW_MAZ=1200000 DSW_MASH=16200000 DSW_TOTL=16200000 "
    "DSW_BIME=1134000 DSW_MM=7 DSW_JOB=123456";
const std::string WorkshopFields = "Kar DSK_ID=1234567890 DSK_NAME=كارگاه DSK_FARM=رضا DSK_ADRS=قم DSK_YY=3 DSK_MM=7 "
                                   "DSK_LISTNO=01 ";
} // namespace

TEST_F(EarlierPairReadBack, TheDbfPairReadsBackToTheListsValues)
{
    // The header repeats the list's stored totals, 2 and 60, although only one row of 30 days
    // exists, so they are not summed from rows.
    EXPECT_EQ(written(true),
              (Log{"SetFilesName 0",
                   WorkshopFields + "DSK_NUM=2 DSK_TDD=60 DSK_TROOZ=200 DSK_TMAH=6000 DSK_TMAZ=20 DSK_TMASH=6020 "
                                    "DSK_TTOTL=6020 DSK_TBIME=422 DSK_TKOSO=1204 DSK_BIC=181 DSK_RATE=23",
                   "Work " + PersonFields + WorkFields + " DSW_BDATE=1370/01/15", "Progress 100", "Progress 100",
                   "Start 0 res 1"}));
}

// The text form keeps the earlier edition's own line shapes: a third empty value after the list number moves
// the header's totals one place on, and the birth date stands where the reader takes the issue date.
TEST_F(EarlierPairReadBack, TheTextPairReadsBackWithTheEarlierLineShapes)
{
    // Here the stored 2 appears as DSK_TROOZ and 60 as DSK_TMAH, and the closing 23 lands in
    // DSK_BIMH.
    EXPECT_EQ(written(false),
              (Log{"SetFilesName 0",
                   WorkshopFields + "DSK_TROOZ=2 DSK_TMAH=60 DSK_TMAZ=200 DSK_TMASH=6000 DSK_TTOTL=20 DSK_TBIME=6020 "
                                    "DSK_TKOSO=6020 DSK_BIC=422 DSK_RATE=1204 DSK_PRATE=181 DSK_BIMH=23",
                   "Progress 98", "Work " + PersonFields + "DSW_IDATE=1370/01/15 " + WorkFields, "Progress 100",
                   "Start 0 res 1"}));
}
