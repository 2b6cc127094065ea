#include "core/ClsRunSql.h"
#include "export/ListFileFormat.h"
#include "export/ListFileLayout.h"
#include "export/ListFileSource.h"
#include "export/clsDbfRecordset.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/TestContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <numeric>

using namespace Qt::StringLiterals;
using Reason = ListFileFailure::Reason;

namespace {

// Iran System bytes of the fixture's words, worked out by hand from the code page's letter forms.
const QByteArray Daru = QByteArray::fromHex("f8a490a2");                // دارو
const QByteArray Zarin = QByteArray::fromHex("f6fea4a5");               // زرين
const QByteArray Ali = QByteArray::fromHex("fcf3e4");                   // علي
const QByteArray Reza = QByteArray::fromHex("91aea4");                  // رضا
const QByteArray Qom = QByteArray::fromHex("f4ec");                     // قم
const QByteArray QomTehran = QByteArray::fromHex("f690a4fa97208af4ec"); // قم, تهران
const QByteArray Male = QByteArray::fromHex("a2a4f5");
const QByteArray Female = QByteArray::fromHex("f6a5");
const QByteArray Iranian = QByteArray::fromHex("fcf790a4fe90");
const QByteArray NonIranian = QByteArray::fromHex("fcf790a4fe90a4fee8");
// Seven times دارو with blanks between (34 characters); cut to 30 it keeps six words and a blank, which the
// visual order puts first.
const QString Long = u"دارو دارو دارو دارو دارو دارو دارو"_s;
const QByteArray Long34 = Daru + (" " + Daru).repeated(6);
const QByteArray Long30 = " " + Daru + (" " + Daru).repeated(5);

QByteArray c(const QByteArray& bytes, int width)
{
    return bytes.leftJustified(width, ' ');
}

QByteArray n(const char* digits, int width)
{
    return QByteArray(digits).rightJustified(width, ' ');
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file header as dBASE III writes it for the injected date 2026-12-17.
QByteArray fileHeader(quint32 count, int headerLength, int recordLength)
{
    QByteArray out = QByteArray::fromHex("037e0c11");
    for (int i = 0; i < 4; ++i)
        out += char(count >> (8 * i));
    out += char(headerLength & 0xFF);
    out += char(headerLength >> 8);
    out += char(recordLength & 0xFF);
    out += char(recordLength >> 8);
    return out + QByteArray(20, '\0');
}

// The fixture list's header record (the list of 1403, month 07, no contract row).
const QByteArray KarRecord = " " + c("1234567890", 10) + c(Long30, 100) + c(Zarin, 100) + c(QomTehran, 100) + "0" +
                             " 3" + " 7" + c("01", 12) + c("0", 100) + n("3", 5) + n("75", 6) + n("500200", 12) +
                             n("14998000", 12) + n("1000000", 12) + n("16003000", 12) + n("16003000", 12) +
                             n("1120210", 12) + n("3200600", 12) + n("480090", 12) + n("0", 5) + n("0", 2) +
                             n("0", 12) + c("", 3) + n("13", 12) + n("500000", 12);

// Its rows in order of last name: دارو, رضا, زرين.
const QByteArray RowStart = " " + c("1234567890", 10) + " 3" + " 7" + c("01", 12);
const QByteArray WorRecords =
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

const QByteArray KarLine = "1234567890," + Long34 + " ," + Zarin + "," + QomTehran +
                           ", 0 ,1403,07 ,01 , 0  , 3 , 75 , 500200 , 14998000 , 1000000 , 16003000 , 16003000 ,"
                           " 1120210 , 3200600  , 480090 , 23 , 0 , 0 , 13 , 500000 \r\n";

const QByteArray WorLines =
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

// The templates' fields as the list file layouts give them.
const char* const KarFields = "DSK_ID C10 DSK_NAME C100 DSK_FARM C100 DSK_ADRS C100 DSK_KIND N1 DSK_YY N2 DSK_MM N2 "
                              "DSK_LISTNO C12 DSK_DISC C100 DSK_NUM N5 DSK_TDD N6 DSK_TROOZ N12 DSK_TMAH N12 "
                              "DSK_TMAZ N12 DSK_TMASH N12 DSK_TTOTL N12 DSK_TBIME N12 DSK_TKOSO N12 DSK_BIC N12 "
                              "DSK_RATE N5 DSK_PRATE N2 DSK_BIMH N12 MON_PYM C3 DSK_INC N12 DSK_SPOUSE N12";
const char* const WorFields = "DSW_ID C10 DSW_YY N2 DSW_MM N2 DSW_LISTNO C12 DSW_ID1 C10 DSW_FNAME C100 "
                              "DSW_LNAME C100 DSW_DNAME C100 DSW_IDNO C15 DSW_IDPLC C100 DSW_IDATE C8 DSW_BDATE C8 "
                              "DSW_SEX C3 DSW_NAT C10 DSW_OCP C100 DSW_SDATE C8 DSW_EDATE C8 DSW_DD N2 DSW_ROOZ N12 "
                              "DSW_MAH N12 DSW_MAZ N12 DSW_MASH N12 DSW_TOTL N12 DSW_BIME N12 DSW_PRATE N2 "
                              "DSW_JOB C6 PER_NATCOD C10 DSW_INC N12 DSW_SPOUSE N12";

// A reader that is not ours: fields, date and raw records of each table, as JSON.
QJsonArray readWithDbfread(const QStringList& paths)
{
    const QString script = u"import sys, json, dbfread\n"
                           "out = []\n"
                           "for p in sys.argv[1:]:\n"
                           "    t = dbfread.DBF(p, raw=True, load=True)\n"
                           "    out.append({'date': t.date.isoformat(),\n"
                           "                'fields': ' '.join('%s %s%d' % (f.name, f.type, f.length) + "
                           "('.%d' % f.decimal_count if f.decimal_count else '') for f in t.fields),\n"
                           "                'records': [b''.join(r.values()).hex() for r in t.records]})\n"
                           "print(json.dumps(out))\n"_s;
    QProcess python;
    python.start(u"/usr/bin/python3"_s, QStringList{u"-c"_s, script} + paths);
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3-dbfread could not read the tables: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QString fileSays(const QString& path)
{
    QProcess file;
    file.start(u"file"_s, {u"-b"_s, path});
    file.waitForFinished(10000);
    return QString::fromUtf8(file.readAllStandardOutput());
}

ListHeader headerOf(const char* year, const char* contract)
{
    ListHeader h;
    h.Kar_Code = u"1234567890"_s;
    h.Kar_Name = u"نام"_s;
    h.Kar_Mang = u"زرين"_s;
    h.Kar_Adrs = u"قم"_s;
    h.Mon_YY = QString::fromLatin1(year);
    h.Mon_MM = u"07"_s;
    h.Mon_Seq = u"01"_s;
    h.MonPym = QString::fromLatin1(contract);
    h.Mon_Disk = 0;
    h.Mon_Bimeh = 12;
    h.Mon_Tdd = 30;
    return h;
}

ListRow rowOf()
{
    ListRow w;
    w.Kar_Code = u"1234567890"_s;
    w.Mon_YY = u"03"_s;
    w.Mon_MM = u"07"_s;
    w.Mon_Seq = u"01"_s;
    w.Per_Bim = u"0012345678"_s;
    w.Per_FName = u"علي"_s;
    w.Per_LName = u"زرين"_s;
    w.Per_DName = u"رضا"_s;
    w.Per_IdPl1 = u"قم"_s;
    w.Wor_JobName = u"دارو"_s;
    return w;
}

} // namespace

class ListFiles : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        connection = connectWorking();
        runner.setCnn(connection.get());
        insertFixtureList();
    }
    void TearDown() override
    {
        connection.reset();
        TestContext::TearDown();
    }

    void insertFixtureList()
    {
        const QVariant none = QVariant(QMetaType::fromType<QString>());
        ASSERT_TRUE(runner.IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) "
                               "VALUES ('1234567890', '000', ?, ?, ?)"_s,
                               {Long, u"زرين"_s, u"قم, تهران"_s}));
        ASSERT_TRUE(runner.IDU(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, "
                               "Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, "
                               "Mon_BimB, Mon_BimH, Mon_Disk, Mon_DSK_INC, Mon_SPOUSE) VALUES ((SELECT max(Kar_ID) "
                               "FROM Kar_Spec), '000', '1403', '07', '01', 3, 75, 500200, 14998000, 1000000, "
                               "16003000, 16003000, 1120210, 3200600, 480090, NULL, 0, 12.5, 500000)"_s));
        struct Person
        {
            QVariantList spec;
            QVariantList work;
        };
        const Person people[] = {
            {{u"0012345678"_s, u"زرين"_s, u" علي "_s, u"رضا"_s, u"123"_s, u"0012345678"_s, u"1370/01/15"_s, u"قم"_s, 1,
              1},
             {30, 500000, 15000000, 1000000, 200000, 16000000, 16000000, 1120000, u"14030701"_s, u"1403/07/30"_s,
              u"123456"_s, u"دارو"_s, 10000, 500000}},
            {{u"0087654321"_s, u"دارو"_s, u"رضا"_s, u"علي"_s, none, none, u"13700115"_s, Long, 0, 0},
             {15, none, -5000, none, 300, 0, 0, 0, u"1403/07/01"_s, u"14030715"_s, none, u"قم"_s, none, 0}},
            {{u"0011112222"_s, u"رضا"_s, u"زرين"_s, u"دارو"_s, u"9"_s, u"1234567890"_s, none, u"قم"_s, none, none},
             {30, 100, 3000, 0, 0, 3000, 3000, 210, u"14030701"_s, u"14030730"_s, u"654321"_s, u"دارو"_s, 0, 0}},
        };
        for (const Person& p : people) {
            ASSERT_TRUE(runner.IDU(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdNo, "
                                   "Per_NatCod, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                   p.spec));
            ASSERT_TRUE(runner.IDU(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
                                   "Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, "
                                   "Wor_JobName, Wor_INC, Wor_SPOUSE) VALUES ((SELECT max(ID) FROM Kar_Mon), "
                                   "(SELECT max(Per_ID) FROM Bim_Spec), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                   p.work));
        }
        Recordset rs;
        ASSERT_TRUE(runner.RunMySql(rs, u"SELECT max(ID) FROM Kar_Mon"_s));
        listId = rs.Fields(0).toDouble();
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
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(dataFolder() + u'/' + templateName, path));
        clsDbfRecordset table;
        EXPECT_TRUE(table.OpenDbf(path));
        table.setToday(QDate(2026, 12, 17));
        for (const auto& record : records)
            EXPECT_EQ(appendDbfRecord(table, record, order), std::nullopt);
        EXPECT_TRUE(table.dbfClose());
        return path;
    }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
    double listId = 0;
};

TEST_F(ListFiles, DbfPairMatchesItsGoldenBytesAndReadsBackElsewhere)
{
    const ListFileSource list = source();
    const auto formatted = formatDbfList(list.header, list.rows);
    ASSERT_EQ(formatted.failure, std::nullopt);
    std::vector<int> rowOrder(29);
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    const QString kar = writeTable(u"DSKKAR00.DBF"_s, {formatted.files.header}, ListFileLayout::DskKarSetOrder);
    const QString wor = writeTable(u"DSKWOR00.DBF"_s, formatted.files.rows, rowOrder);

    const QByteArray karTemplate = readAll(dataFolder() + u"/DSKKAR00.DBF"_s);
    const QByteArray worTemplate = readAll(dataFolder() + u"/DSKWOR00.DBF"_s);
    expectSameBytes(readAll(kar), fileHeader(1, 833, 581) + karTemplate.mid(32, 833 - 32) + KarRecord + "\x1A");
    expectSameBytes(readAll(wor), fileHeader(3, 961, 713) + worTemplate.mid(32, 961 - 32) + WorRecords + "\x1A");

    const QJsonArray tables =
        readWithDbfread({dataFolder() + u"/DSKKAR00.DBF"_s, dataFolder() + u"/DSKWOR00.DBF"_s, kar, wor});
    ASSERT_EQ(tables.size(), 4);
    EXPECT_EQ(tables[0][u"fields"_s].toString(), QString::fromLatin1(KarFields));
    EXPECT_EQ(tables[1][u"fields"_s].toString(), QString::fromLatin1(WorFields));
    EXPECT_EQ(tables[0][u"records"_s].toArray().size(), 0);
    EXPECT_EQ(tables[2][u"date"_s].toString(), u"2026-12-17"_s);
    EXPECT_EQ(tables[2][u"records"_s].toArray(), QJsonArray{QString::fromLatin1(KarRecord.mid(1).toHex())});
    QJsonArray rows;
    for (int i = 0; i < 3; ++i)
        rows.append(QString::fromLatin1(WorRecords.mid(i * 713 + 1, 712).toHex()));
    EXPECT_EQ(tables[3][u"records"_s].toArray(), rows);

    EXPECT_TRUE(fileSays(dataFolder() + u"/DSKKAR00.DBF"_s).contains(u"dBase III DBF, no records"_s));
    EXPECT_TRUE(fileSays(kar).contains(u"dBase III DBF, 1 record"_s));
    EXPECT_TRUE(fileSays(wor).contains(u"dBase III DBF, 3 records"_s));
}

TEST_F(ListFiles, TextPairMatchesItsGoldenBytes)
{
    const ListFileSource list = source();
    const auto formatted = formatTextList(list.header, list.rows);
    ASSERT_EQ(formatted.failure, std::nullopt);
    expectSameBytes(formatted.files.header, KarLine);
    expectSameBytes(formatted.files.rows, WorLines);
}

TEST(ListFileFormat, HeaderOfTheWorkedExample)
{
    // Year 03, month 07, list 01, counter 0, 12 persons, 30 days, as the layout's example walks through it.
    const auto text = formatTextList(headerOf("03", "012"), {});
    ASSERT_EQ(text.failure, std::nullopt);
    const QByteArray name = QByteArray::fromHex("f491f7"); // نام
    const QByteArray start = "1234567890," + name + " ," + Zarin + "," + Qom + ", 0 ,03,07 ,01 , 0  , 12 , 30 ,";
    expectSameBytes(text.files.header.left(start.size()), start);

    ListHeader h = headerOf("03", "012");
    // A cut that still encodes too long (the ellipsis becomes three dots) drops more from the logical end.
    h.Kar_Name = QString(29, u'a') + u"…bbb"_s;
    const auto dbf = formatDbfList(h, {});
    ASSERT_EQ(dbf.failure, std::nullopt);
    EXPECT_EQ(dbf.files.header[1].toByteArray(), QByteArray(29, 'a'));
    EXPECT_EQ(dbf.files.header[5].toByteArray(), "03");
    EXPECT_EQ(dbf.files.header[22].toByteArray(), "012");
    EXPECT_EQ(formatDbfList(headerOf("1403", "000"), {}).files.header[22].toByteArray(), "");
}

TEST(ListFileFormat, DatesFollowEachFormsRule)
{
    struct Case
    {
        const char* stored;
        const char* dbf; // nullptr: refused, too wide for the field
        const char* text;
    };
    const Case cases[] = {
        {"14030701", "14030701", "14030701"},
        {"1403/7/01", nullptr, "03/7/01"},
        {"1403/07/01", "03/07/01", "03/07/01"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ListRow w = rowOf();
        w.Wor_SDate = QString::fromLatin1(c.stored);
        const auto dbf = formatDbfList(headerOf("03", "000"), {w});
        if (c.dbf) {
            ASSERT_EQ(dbf.failure, std::nullopt);
            EXPECT_EQ(dbf.files.rows[0][15].toByteArray(), c.dbf);
        } else {
            ASSERT_TRUE(dbf.failure);
            EXPECT_EQ(dbf.failure->field, u"DSW_SDATE"_s);
            EXPECT_EQ(dbf.failure->reason, Reason::DoesNotFit);
        }
        const auto text = formatTextList(headerOf("03", "000"), {w});
        ASSERT_EQ(text.failure, std::nullopt);
        EXPECT_EQ(text.files.rows.split(',').at(14), QByteArray(c.text) + ' ');
    }
}

TEST(ListFileFormat, RefusesWhatCannotBeWrittenNamingPersonAndField)
{
    struct Case
    {
        const char* what;
        std::function<void(ListHeader&, ListRow&)> change;
        const char* field;
        Reason reason;
        bool dbf, text;
    };
    const Case cases[] = {
        {"no workshop code", [](ListHeader& h, ListRow&) { h.Kar_Code.reset(); }, "DSK_ID", Reason::Missing, true,
         true},
        {"no insurance number", [](ListHeader&, ListRow& w) { w.Per_Bim.reset(); }, "DSW_ID1", Reason::Missing, true,
         true},
        {"no father's name to convert", [](ListHeader&, ListRow& w) { w.Per_DName.reset(); }, "DSW_DNAME",
         Reason::Missing, true, true},
        {"no employer to convert", [](ListHeader& h, ListRow&) { h.Kar_Mang.reset(); }, "DSK_FARM", Reason::Missing,
         true, true},
        {"Persian digits in an identity number", [](ListHeader&, ListRow& w) { w.Per_IdNo = u"۱۲۳"_s; }, "DSW_IDNO",
         Reason::NotAscii, true, true},
        {"a comma in a job code", [](ListHeader&, ListRow& w) { w.Wor_JobCod = u"12,3"_s; }, "DSW_JOB",
         Reason::LineBreaker, false, true},
        {"a line break in a list number", [](ListHeader& h, ListRow&) { h.Mon_Seq = u"0\r\n1"_s; }, "DSK_LISTNO",
         Reason::LineBreaker, false, true},
        {"a last name wider than its field", [](ListHeader&, ListRow& w) { w.Per_LName = QString(101, u'x'); },
         "DSW_LNAME", Reason::DoesNotFit, true, false},
        {"an amount wider than its field", [](ListHeader&, ListRow& w) { w.Wor_TotW = 1e13; }, "DSW_MAH",
         Reason::DoesNotFit, true, false},
        {"a year that is no number", [](ListHeader& h, ListRow&) { h.Mon_YY = u"14x3"_s; }, "DSK_YY",
         Reason::DoesNotFit, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHeader h = headerOf("1403", "000");
        ListRow w = rowOf();
        w.Per_FName = u" علي "_s;
        c.change(h, w);
        const bool ofRow = QByteArray(c.field).startsWith("DSW");
        const auto dbf = formatDbfList(h, {w}).failure;
        const auto text = formatTextList(h, {w}).failure;
        for (auto [failure, refused] : {std::pair{dbf, c.dbf}, {text, c.text}}) {
            ASSERT_EQ(failure.has_value(), refused);
            if (!refused)
                continue;
            EXPECT_EQ(failure->field, QString::fromLatin1(c.field));
            EXPECT_EQ(failure->reason, c.reason);
            EXPECT_EQ(failure->person, ofRow ? personOf(w) : QString());
        }
    }
    EXPECT_EQ(personOf(rowOf()), u"علي زرين (0012345678)"_s);
}

TEST(ListFileFormat, MissingOptionalValuesAreEmptyOrZeroNeverNull)
{
    ListRow w = rowOf();
    w.Per_IdNo.reset();
    w.Per_NatCod.reset();
    w.Wor_JobCod.reset();
    w.Per_BDate.reset();
    w.Wor_Wage.reset();
    const auto text = formatTextList(headerOf("03", "000"), {w});
    ASSERT_EQ(text.failure, std::nullopt);
    EXPECT_FALSE(text.files.rows.contains("Null"));
    const QList<QByteArray> values = text.files.rows.split(',');
    EXPECT_EQ(values.at(8), " ");     // identity number, then " ,"
    EXPECT_EQ(values.at(17), " 0  "); // daily wage
    EXPECT_EQ(values.at(24), "");     // job code
    EXPECT_EQ(values.at(25), " ");    // birth date
    EXPECT_EQ(values.at(26), " ");    // national code
}
