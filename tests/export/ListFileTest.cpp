/*
 * Checks how one insurance list becomes a pair of files, a header and its rows, in a DBF form and
 * in a comma separated text form. The ListFiles tests read a stored list through source(), format
 * it and compare the result with golden bytes; the DBF pair is also read back by two programs
 * outside this code base. The ListFileFormat tests need no database: they start from headerOf()
 * and rowOf(), change a value and look at single fields. Both formatters return either files or a
 * failure naming field, reason and person, so failure is tested before files is used.
 */
#include "core/ClsRunSql.h"
#include "export/ListFileFormat.h"
#include "export/ListFileLayout.h"
#include "export/ListFileSource.h"
#include "export/clsDbfRecordset.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/TestContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;
using Reason = ListFileFailure::Reason;
using namespace ListFileGolden;

namespace {

// The templates' fields as the list file layouts give them.
const char* const KarFields = "DSK_ID C10 DSK_NAME C100 DSK_FARM C100 DSK_ADRS C100 DSK_KIND N1 DSK_YY N2 DSK_MM N2 "
                              "DSK_LISTNO C12 DSK_DISC C100 DSK_NUM N5 DSK_TDD N6 DSK_TROOZ N12 DSK_TMAH N12 "
                              "DSK_TMAZ N12 DSK_TMASH N12 DSK_TTOTL N12 DSK_TBIME N12 DSK_TKOSO N12 DSK_BIC N12 "
                              "DSK_RATE N5 DSK_PRATE N2 DSK_BIMH N12 MON_PYM C3 DSK_INC N12 DSK_SPOUSE N12";
// The order here is also the index order of a formatted DBF row, counted from 0, so DSW_SDATE is
// value 15. The 29 lengths add up to 712, and one more byte for the deletion mark gives the record
// size of 713 used below.
const char* const WorFields = "DSW_ID C10 DSW_YY N2 DSW_MM N2 DSW_LISTNO C12 DSW_ID1 C10 DSW_FNAME C100 "
                              "DSW_LNAME C100 DSW_DNAME C100 DSW_IDNO C15 DSW_IDPLC C100 DSW_IDATE C8 DSW_BDATE C8 "
                              "DSW_SEX C3 DSW_NAT C10 DSW_OCP C100 DSW_SDATE C8 DSW_EDATE C8 DSW_DD N2 DSW_ROOZ N12 "
                              "DSW_MAH N12 DSW_MAZ N12 DSW_MASH N12 DSW_TOTL N12 DSW_BIME N12 DSW_PRATE N2 "
                              "DSW_JOB C6 PER_NATCOD C10 DSW_INC N12 DSW_SPOUSE N12";

// A reader that is not ours: fields, date and raw records of each table, as JSON.
QJsonArray readWithDbfread(const QStringList& paths)
{
    // With raw=True the reader returns the stored bytes undecoded, padding included, so joined
    // values can be compared with the golden record. Decimals are printed when a field has some:
    // N12 would become N12.2 and no longer match the expected list.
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
    // A reader that is missing, hangs for 30 seconds or exits with an error gives an empty array.
    // The caller asserts the number of tables, so it stops before it indexes into them.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3-dbfread could not read the tables: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Asks the system's file utility for its own description. If it cannot run, the text is empty and
// the caller's contains() checks fail.
QString fileSays(const QString& path)
{
    QProcess file;
    file.start(u"file"_s, {u"-b"_s, path});
    file.waitForFinished(10000);
    return QString::fromUtf8(file.readAllStandardOutput());
}

// A header that both forms accept when year and contract are valid. Callers choose these two
// because their written form is under test: two or four digits for the year, and a contract that
// may be 000.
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

// A row with the values a list cannot do without. Values such as the identity number, the dates
// and the amounts stay as ListRow leaves them, so a test sets just the one it is about.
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

TEST_F(ListFiles, DbfPairMatchesItsGoldenBytesAndReadsBackElsewhere)
{
    const ListFileSource list = source();
    const auto formatted = formatDbfList(list.header, list.rows);
    ASSERT_EQ(formatted.failure, std::nullopt);
    // Row values are set in plain field order, 0 to 28, while the header table is written in the
    // layout's own set order.
    std::vector<int> rowOrder(29);
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    const QString kar = writeTable(u"DSKKAR00.DBF"_s, {formatted.files.header}, ListFileLayout::DskKarSetOrder);
    const QString wor = writeTable(u"DSKWOR00.DBF"_s, formatted.files.rows, rowOrder);

    const QByteArray karTemplate = readAll(dataFolder() + u"/DSKKAR00.DBF"_s);
    const QByteArray worTemplate = readAll(dataFolder() + u"/DSKWOR00.DBF"_s);
    // Field descriptions must come over from the template unchanged, so they are taken from it and
    // just the first 32 bytes are built anew. The header size follows from 25 fields: 32 + 25 * 32
    // + 1 = 833. For the rows, 29 fields give 961. The byte 1A ends a DBF file.
    expectSameBytes(readAll(kar), fileHeader(1, 833, 581) + karTemplate.mid(32, 833 - 32) + KarRecord + "\x1A");
    expectSameBytes(readAll(wor), fileHeader(3, 961, 713) + worTemplate.mid(32, 961 - 32) + WorRecords + "\x1A");

    // The templates go through the same reader, which proves that the field lists above describe
    // them and that the header template starts without records.
    const QJsonArray tables =
        readWithDbfread({dataFolder() + u"/DSKKAR00.DBF"_s, dataFolder() + u"/DSKWOR00.DBF"_s, kar, wor});
    ASSERT_EQ(tables.size(), 4);
    EXPECT_EQ(tables[0][u"fields"_s].toString(), QString::fromLatin1(KarFields));
    EXPECT_EQ(tables[1][u"fields"_s].toString(), QString::fromLatin1(WorFields));
    EXPECT_EQ(tables[0][u"records"_s].toArray().size(), 0);
    EXPECT_EQ(tables[2][u"date"_s].toString(), u"2026-12-17"_s);
    EXPECT_EQ(tables[2][u"records"_s].toArray(), QJsonArray{QString::fromLatin1(KarRecord.mid(1).toHex())});
    QJsonArray rows;
    // Each golden record begins with its deletion mark, which the reader does not return. Record 1
    // therefore starts at byte 713, and its 712 bytes of values at 714.
    for (int i = 0; i < 3; ++i)
        rows.append(QString::fromLatin1(WorRecords.mid(i * 713 + 1, 712).toHex()));
    EXPECT_EQ(tables[3][u"records"_s].toArray(), rows);

    EXPECT_TRUE(fileSays(dataFolder() + u"/DSKKAR00.DBF"_s).contains(u"dBase III DBF, no records"_s));
    EXPECT_TRUE(fileSays(kar).contains(u"dBase III DBF, 1 record"_s));
    EXPECT_TRUE(fileSays(wor).contains(u"dBase III DBF, 3 records"_s));
}

// The text form has no template, so the formatter's output is compared directly, without writing a
// file.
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
    // Just the beginning of the line is compared; the amounts after the day count are left to the
    // golden test.
    expectSameBytes(text.files.header.left(start.size()), start);

    ListHeader h = headerOf("03", "012");
    // A cut that still encodes too long (the ellipsis becomes three dots) drops more from the logical end.
    h.Kar_Name = QString(29, u'a') + u"…bbb"_s;
    const auto dbf = formatDbfList(h, {});
    ASSERT_EQ(dbf.failure, std::nullopt);
    // The 29 letters and three dots would make 32 bytes, which is over what the cut allows. The
    // ellipsis goes as a whole, so no stray dot is left behind the letters.
    EXPECT_EQ(dbf.files.header[1].toByteArray(), QByteArray(29, 'a'));
    EXPECT_EQ(dbf.files.header[5].toByteArray(), "03");
    EXPECT_EQ(dbf.files.header[22].toByteArray(), "012");
    // A contract of 000 is written as an empty field, while 012 above is kept with its leading
    // zero.
    EXPECT_EQ(formatDbfList(headerOf("1403", "000"), {}).files.header[22].toByteArray(), "");
}

// A date without slashes passes through both forms as stored. With slashes, the text form drops
// the century whatever the length: 1403/7/01 becomes 03/7/01. The DBF form does so for the full
// ten characters, which then fill the field of 8, and refuses the nine character date.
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
            // The start date is value 15 in a DBF row but value 14 in a text line, because the two
            // forms order their columns differently.
            EXPECT_EQ(dbf.files.rows[0][15].toByteArray(), c.dbf);
        } else {
            ASSERT_TRUE(dbf.failure);
            EXPECT_EQ(dbf.failure->field, u"DSW_SDATE"_s);
            EXPECT_EQ(dbf.failure->reason, Reason::DoesNotFit);
        }
        const auto text = formatTextList(headerOf("03", "000"), {w});
        ASSERT_EQ(text.failure, std::nullopt);
        // Splitting at commas works because the list has one row. The blank belongs to the text
        // form, which puts one between this value and the comma, even when the date is empty.
        EXPECT_EQ(text.files.rows.split(',').at(14), QByteArray(c.text) + ' ');
    }
}

// One bad value must stop the whole list, and the failure must lead the clerk to the right person
// and field. Each case starts from a good header and row and spoils one thing, or a row value
// together with its header total.
TEST(ListFileFormat, RefusesWhatCannotBeWrittenNamingPersonAndField)
{
    struct Case
    {
        const char* what;
        std::function<void(ListHeader&, ListRow&)> change;
        const char* field;
        Reason reason;
        // Whether each form refuses the case. They differ where a limit belongs to one form: DBF
        // fields have fixed widths, so a name of 101 characters or an amount of 14 digits fails
        // there alone, while a comma in a job code would split a text line and is harmless in a
        // DBF record.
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
         Reason::ControlCharacter, true, true},
        {"a line break in an address", [](ListHeader& h, ListRow&) { h.Kar_Adrs = u"قم\nخيابان"_s; }, "DSK_ADRS",
         Reason::ControlCharacter, true, true},
        {"a tab in a last name", [](ListHeader&, ListRow& w) { w.Per_LName = u"زر\tين"_s; }, "DSW_LNAME",
         Reason::ControlCharacter, true, true},
        {"a wage too large for any integer", [](ListHeader&, ListRow& w) { w.Wor_Wage = 1e20; }, "DSW_ROOZ",
         Reason::DoesNotFit, true, true},
        {"a wage of 17 digits", [](ListHeader&, ListRow& w) { w.Wor_Wage = 12345678901234567.0; }, "DSW_ROOZ",
         Reason::DoesNotFit, true, true},
        {"a header total of 16 digits", [](ListHeader& h, ListRow&) { h.Mon_TTotl = -9007199254740993.0; }, "DSK_TTOTL",
         Reason::DoesNotFit, true, true},
        {"text in an amount column",
         [](ListHeader&, ListRow& w) { w.Wor_TotM = std::numeric_limits<double>::quiet_NaN(); }, "DSW_MASH",
         Reason::DoesNotFit, true, true},
        {"negative days", [](ListHeader&, ListRow& w) { w.Wor_Days = -3; }, "DSW_DD", Reason::Impossible, true, true},
        {"negative days in the header", [](ListHeader& h, ListRow&) { h.Mon_Tdd = -1; }, "DSK_TDD", Reason::Impossible,
         true, true},
        {"negative days in a row, and so in the header",
         [](ListHeader& h, ListRow& w) {
             // Both the row and its header total are negative here. The expected field is the
             // row's, so the failure names a person instead of a sum that merely follows from that
             // row.
             h.Mon_Tdd = -3;
             w.Wor_Days = -3;
         },
         "DSW_DD", Reason::Impossible, true, true},
        {"a wage wider than its field, and so its total",
         [](ListHeader& h, ListRow& w) {
             // 1e13 has 14 digits and exceeds both DBF fields of 12. Again the row is reported
             // rather than the total, and the text form, which has no such width, accepts both.
             h.Mon_TRooz = 1e13;
             w.Wor_Wage = 1e13;
         },
         "DSW_ROOZ", Reason::DoesNotFit, true, false},
        {"the 31st of Mehr", [](ListHeader&, ListRow& w) { w.Per_BDate = u"1360/07/31"_s; }, "DSW_BDATE",
         Reason::Impossible, true, true},
        {"the 30th of Esfand in a common year", [](ListHeader&, ListRow& w) { w.Wor_SDate = u"14021230"_s; },
         "DSW_SDATE", Reason::Impossible, true, true},
        {"a thirteenth month", [](ListHeader&, ListRow& w) { w.Wor_EDate = u"03/13/01"_s; }, "DSW_EDATE",
         Reason::Impossible, true, true},
        {"a date of another shape", [](ListHeader&, ListRow& w) { w.Wor_EDate = u"1403-07-01"_s; }, "DSW_EDATE",
         Reason::Impossible, true, true},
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
        // The field prefix tells where the value came from. A DSW failure must name the person, a
        // DSK failure must leave the name empty.
        const bool ofRow = QByteArray(c.field).startsWith("DSW");
        const auto dbf = formatDbfList(h, {w}).failure;
        const auto text = formatTextList(h, {w}).failure;
        // Both forms share the expected field and reason; just the decision to refuse may differ.
        // An accepted form has no failure to look into, so the loop goes on to the next.
        for (auto [failure, refused] : {std::pair{dbf, c.dbf}, {text, c.text}}) {
            ASSERT_EQ(failure.has_value(), refused);
            if (!refused)
                continue;
            EXPECT_EQ(failure->field, QString::fromLatin1(c.field));
            EXPECT_EQ(failure->reason, c.reason);
            // The name is built from the row after the change, so it stays right for cases that
            // remove or replace part of what identifies the person.
            EXPECT_EQ(failure->person, ofRow ? personOf(w) : QString());
        }
    }
    EXPECT_EQ(personOf(rowOf()), u"علي زرين (0012345678)"_s);
}

// Doubles hold whole numbers exactly up to 2^53, and 9007199254740991 is one below that. It must
// come out digit for digit, where the amounts of 16 and 17 digits beyond it are refused above.
TEST(ListFileFormat, TextFormWritesTheLargestExactAmountsAndLeapEsfandInFull)
{
    ListRow w = rowOf();
    w.Wor_Wage = 9007199254740991.0;
    w.Wor_TotW = -4503599627370496.0;
    w.Wor_SDate = u"1403/12/30"_s;
    const auto text = formatTextList(headerOf("03", "000"), {w});
    ASSERT_EQ(text.failure, std::nullopt);
    const QList<QByteArray> values = text.files.rows.split(',');
    // 1403 is a leap year, so the 30th of Esfand is accepted here, although the same day in 1402
    // is refused as impossible.
    EXPECT_EQ(values.at(14), "03/12/30 ");
    EXPECT_EQ(values.at(17), " 9007199254740991  ");
    // The minus sign takes the place of the blank that stands before a positive amount.
    EXPECT_EQ(values.at(18), "-4503599627370496  ");
}

TEST_F(ListFiles, TextInAnAmountColumnIsRefusedNotWrittenAsZero)
{
    SKIP_ON_SERVER();
    // No WHERE clause, so every row holds the bad text and it does not matter which one the
    // formatter meets first. The refusal matches the not-a-number case above, but here the value
    // comes from the database through source().
    ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Work SET Wor_TotH = 'x12'"_s));
    const ListFileSource list = source();
    for (const auto& failure :
         {formatTextList(list.header, list.rows).failure, formatDbfList(list.header, list.rows).failure}) {
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->field, u"DSW_TOTL"_s);
        EXPECT_EQ(failure->reason, Reason::DoesNotFit);
        // Which person is named depends on the row order, so the test asks just that somebody is
        // named.
        EXPECT_FALSE(failure->person.isEmpty());
    }
}

// Missing names and codes that identify a person are refused above; the values reset here may be
// absent. Texts and dates then become empty and the wage becomes 0, and the commas stay, so later
// columns keep their places.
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
