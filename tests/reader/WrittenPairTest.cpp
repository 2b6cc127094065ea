/*
 * Formats one list in both the dBASE and the text form, writes each as a header and a row file,
 * and checks what the reader reports for the pair. A logging client runs the reader and returns
 * its events as lines, which are compared as a whole, so the order of events counts as much as the
 * values. The expected lines share constants for the parts that are equal in both forms.
 */
#include "tests/support/EventLogClient.h"
#include "tests/support/ReaderLibrary.h"

#include "export/ListFileFormat.h"
#include "export/ListFileLayout.h"
#include "export/clsDbfRecordset.h"

#include <numeric>

using namespace Qt::StringLiterals;
using Log = std::vector<std::string>;

namespace {

// A list as the database holds it: one workshop, one person.
ListHeader listHeader()
{
    ListHeader h;
    h.Kar_Code = u"1234567890"_s;
    h.Kar_Name = u"كارگاه"_s;
    h.Kar_Mang = u"رضا"_s;
    h.Kar_Adrs = u"قم"_s;
    h.Mon_YY = u"1403"_s;
    h.Mon_MM = u"07"_s;
    h.Mon_Seq = u"01"_s;
    h.MonPym = u"000"_s;
    h.Mon_Disk = 4;
    h.Mon_Bimeh = 1;
    // The figures agree with each other: 30 days at 500000 make 15000000, and 1200000 more gives
    // 16200000. Of that, 7% is 1134000, 20% is 3240000 and 3% is 486000.
    h.Mon_Tdd = 30;
    h.Mon_TRooz = 500000;
    h.Mon_TMah = 15000000;
    h.Mon_TMaz = 1200000;
    h.Mon_TMash = 16200000;
    h.Mon_TTotl = 16200000;
    h.Mon_BimK = 1134000;
    h.Mon_BimF = 3240000;
    h.Mon_BimB = 486000;
    h.Mon_BimH = 0;
    h.Mon_DSK_INC = 0;
    h.Mon_SPOUSE = 0;
    return h;
}

ListRow listRow()
{
    ListRow r;
    r.Kar_Code = u"1234567890"_s;
    r.Mon_YY = u"1403"_s;
    r.Mon_MM = u"07"_s;
    r.Mon_Seq = u"01"_s;
    r.Per_Bim = u"0012345678"_s;
    r.Per_FName = u"علي"_s;
    r.Per_LName = u"احمدي"_s;
    r.Per_DName = u"رضا"_s;
    r.Per_IdNo = u"123"_s;
    r.Per_IdPl1 = u"قم"_s;
    r.Per_BDate = u"1370/01/15"_s;
    r.Per_Sex = u"1"_s;
    r.Per_Nat = u"1"_s;
    r.Wor_JobName = u"دارو"_s;
    // The start date has no slashes and the end date has them. They read back differently, as
    // 14030701 and as 03/07/30.
    r.Wor_SDate = u"14030701"_s;
    r.Wor_EDate = u"1403/07/30"_s;
    r.Wor_JobCod = u"123456"_s;
    r.Per_NatCod = u"0012345678"_s;
    // With a single person in the list, these amounts must equal the header's totals, so a change
    // here needs the same change in listHeader().
    r.Wor_Days = 30;
    r.Wor_Wage = 500000;
    r.Wor_TotW = 15000000;
    r.Wor_RMaz = 1200000;
    r.Wor_TotM = 16200000;
    r.Wor_TotH = 16200000;
    r.Wor_BimK = 1134000;
    r.Wor_INC = 0;
    r.Wor_SPOUSE = 0;
    return r;
}

// What the reader gives for the list: the database's values, where the decoder leaves a blank after a word-final
// letter form (كارگاه, قم, علي, احمدي end in one) as it always has.
const std::string Totals = "DSK_NUM=1 DSK_TDD=30 DSK_TROOZ=500000 DSK_TMAH=15000000 DSK_TMAZ=1200000 "
                           "DSK_TMASH=16200000 DSK_TTOTL=16200000 DSK_TBIME=1134000 DSK_TKOSO=3240000 DSK_BIC=486000";
// The dBASE form writes the year's last two digits, the text form the year as stored.
std::string person(const std::string& year)
{
    // DSW_ID1 loses the leading zeros of 0012345678. The blank that ends this text belongs to the
    // value of DSW_NAT; the callers add the separating blank themselves.
    return "DSW_ID=1234567890 DSW_YY=" + year +
           " DSW_LISTNO=01 DSW_ID1=12345678 DSW_FNAME=علي  DSW_LNAME=احمدي  "
           "DSW_DNAME=رضا DSW_IDNO=123 DSW_IDPLC=قم  DSW_IDATE=0 DSW_SEX=مرد DSW_NAT=ايراني ";
}
const std::string Job = "DSW_OCP=دارو DSW_SDATA=14030701";
const std::string Amounts = "DSW_DD=30 DSW_ROOZ=500000 DSW_MAH=15000000 DSW_MAZ=1200000 DSW_MASH=16200000 "
                            "DSW_TOTL=16200000 DSW_BIME=1134000";

} // namespace

// Supplies the two halves of the round trip: writeTable() turns formatted records into a dBASE
// file on disk, and readBack() runs the reader over a finished pair. The text form needs no table,
// so its files go through write() instead.
class WrittenPair : public ReaderLibrary
{
protected:
    // Pass 0 for text to read a dBASE pair and 1 for a text pair. The client is new on each call,
    // so the returned log holds the events of this run alone.
    Log readBack(const std::string& kar, const std::string& work, LONG text)
    {
        EventLogClient client;
        // Both switches are set before the start, because the reader does its work and fires its
        // events inside start().
        client.reader()->put_bText(text);
        client.reader()->put_IsIranSystem(0);
        client.setFiles(kar, work);
        client.start();
        return client.take();
    }
    std::string writeTable(const QString& name, const std::vector<DbfFieldDef>& fields,
                           const std::vector<std::vector<QVariant>>& records, std::span<const int> order)
    {
        const QString path = files.filePath(name);
        // A fixed date keeps the table independent of the day the test runs.
        EXPECT_TRUE(DbfTable::create(path, fields, QDate(2026, 12, 17)));
        clsDbfRecordset table;
        EXPECT_TRUE(table.OpenDbf(path));
        for (const auto& record : records)
            EXPECT_EQ(appendDbfRecord(table, record, order), std::nullopt);
        // The table is closed before its path is handed out, so the reader opens a completed file.
        EXPECT_TRUE(table.dbfClose());
        return path.toStdString();
    }
};

TEST_F(WrittenPair, TheWritersPairsReadBackToTheListsValues)
{
    const auto dbf = formatDbfList(listHeader(), {listRow()});
    ASSERT_EQ(dbf.failure, std::nullopt);
    // The rows use the identity order 0 to 28, one entry for each of the 29 values, whereas the
    // header record is written with the layout's own order.
    std::vector<int> rowOrder(29);
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    const std::string kar = writeTable(u"DSKKAR00.DBF"_s, ListFileLayout::DskKarFields(), {dbf.files.header},
                                       ListFileLayout::DskKarSetOrder);
    const std::string work = writeTable(u"DSKWOR00.DBF"_s, ListFileLayout::DskWorFields(), dbf.files.rows, rowOrder);
    // Year 1403 is stored as 03 and reads back as 3. The birth date 1370/01/15 appears as 70/01/15
    // in this form only, and both progress events follow the records.
    EXPECT_EQ(readBack(kar, work, 0),
              (Log{"SetFilesName 0",
                   "Kar DSK_ID=1234567890 DSK_NAME=كارگاه  DSK_FARM=رضا DSK_ADRS=قم  DSK_YY=3 DSK_MM=7 DSK_LISTNO=01 "
                   "DSK_DISK=4 " +
                       Totals,
                   "Work " + person("3") + " " + Job + " DSW_EDATE=03/07/30 " + Amounts +
                       " DSW_MM=7 DSW_JOB=123456 DSW_BDATE=70/01/15",
                   "Progress 100", "Progress 100", "Start 0 res 1"}));

    const auto text = formatTextList(listHeader(), {listRow()});
    ASSERT_EQ(text.failure, std::nullopt);
    // Here the year stays 1403, DSK_RATE=23 appears and no birth date is reported. The header's
    // names carry no added blank, though the person's still do, and a progress event of 99 falls
    // between the header and the row.
    EXPECT_EQ(readBack(write("DSKKAR00.TXT", text.files.header.toStdString()),
                       write("DSKWOR00.TXT", text.files.rows.toStdString()), 1),
              (Log{"SetFilesName 0",
                   "Kar DSK_ID=1234567890 DSK_NAME=كارگاه DSK_FARM=رضا DSK_ADRS=قم DSK_YY=1403 DSK_MM=7 "
                   "DSK_LISTNO=01 DSK_DISK=4 " +
                       Totals + " DSK_RATE=23",
                   "Progress 99",
                   "Work " + person("1403") + " " + Job + " DSW_EDATE=03/07/30 " + Amounts + " DSW_MM=7 DSW_JOB=123456",
                   "Progress 100", "Start 0 res 1"}));
}
