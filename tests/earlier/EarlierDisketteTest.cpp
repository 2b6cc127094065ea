/*
 * Checks the writing of the earlier edition's diskette, a header file and a rows file, as text or
 * as dBASE tables. The first fixture stores one workshop, one list and two people, calls
 * Earlier::WriteDisketteFiles directly and compares the output with bytes built by the helpers at
 * the top. Many tests place recognisable earlier files at the targets first, because a refused or
 * killed write must leave them as they were. The second fixture goes through the export window
 * with keys and looks at the messages, the files and the diskette count in the database.
 */
#include "core/ClsRunSql.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "earlier/EarlierDiskette.h"
#include "earlier/EarlierEdition.h"
#include "earlier/EarlierFileLayout.h"
#include "export/frmDiskette.h"
#include "lists/frmList_Mon.h"
#include "platform/Windows1256.h"
#include "tests/support/EarlierFixture.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/KilledChild.h"

#include <QDir>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;
using Reason = ListFileFailure::Reason;

namespace {

// Returns empty bytes when the file cannot be opened, so a file that is absent compares like an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray cp1256(const QString& text)
{
    return Windows1256::fromText(text);
}

// A character field's bytes: the text at the left, blanks after it; a numeric field's digits at the right.
QByteArray c(const QString& text, int width)
{
    // The width counts bytes, which works because Windows-1256 uses one byte for each character.
    // leftJustified pads but does not cut: a text longer than its field would shift what follows
    // it, so the expected texts must fit.
    return cp1256(text).leftJustified(width, ' ');
}
QByteArray n(const char* digits, int width)
{
    return QByteArray(digits).rightJustified(width, ' ');
}

// Ten characters wide, the full width of the code field, with leading zeros that must survive as
// text.
const QString Code = u"0000000123"_s;
const QString Workshop = u"نساجي نو"_s;
const QString Employer = u"رضا كريمي"_s;
const QString Address = u"تهران"_s;
// The second person's last name holds an apostrophe, and neither his father's name nor his benefits were typed.
const QString ApostropheName = u"دانش'پور"_s;

// Numbers stand between blanks and texts do not, so 83 and 07 are texts here. The totals are not
// the sums of WorLines, 60 days against 30 + 20, so the writer has to take them from the list's
// stored values. Of the three empty fields in a row, the last has no dBASE counterpart.
const QString KarLine =
    u"0000000123,نساجي نو,رضا كريمي,تهران, 0 ,83,07,01,,,, 2 , 60 , 200 , 6000 , 20 , 6020 , 6020 , 422 , 1204 , "
    u"181 , 23 , 0 , 0 \r\n"_s;
// The second person's missing father's name is an empty field, but the benefits not entered become
// 0. The last field has no comma after it.
const QString WorLines =
    u"0000000123,83,07,01,0011111111,علي,احمدي,حسن,123,تهران,1360/01/01,مرد,ايراني,كارگر,1383/07/01,, 30 , 100 , "
    u"3000 , 10 , 3010 , 3010 , 211 , 0 ,001\r\n"
    u"0000000123,83,07,01,0022222222,رضا,دانش'پور,,123,تهران,1360/01/01,زن,غيرايراني,كارگر,,, 20 , 200 , 4000 "
    u", 0 , 4000 , 4100 , 280 , 0 ,001\r\n"_s;

// The leading blank is the deletion flag of a live record. The month is numeric here, 7 without
// its zero, while the text form writes 07. The closing six blanks belong to a field that stands
// earlier in the text form, so the two orders must not be mixed up.
QByteArray karRecord()
{
    return " " + c(Code, 10) + c(Workshop, 100) + c(Employer, 100) + c(Address, 100) + n("0", 1) + n("83", 2) +
           n("7", 2) + c(u"01"_s, 12) + c({}, 100) + n("2", 5) + n("60", 6) + n("200", 12) + n("6000", 12) +
           n("20", 12) + n("6020", 12) + n("6020", 12) + n("422", 12) + n("1204", 12) + n("181", 12) + n("23", 5) +
           n("0", 2) + n("0", 12) + c({}, 6);
}

// The parameters are the values in which the two people differ; the rest is fixed. Called with
// empty values it still has the full record length, which the long-list test uses to measure a
// record.
QByteArray worRecord(const QString& bim, const QString& fname, const QString& lname, const QString& dname,
                     const QString& sex, const QString& nat, const QString& sdate, const char* days, const char* wage,
                     const char* totW, const char* rMaz, const char* totM, const char* totH, const char* bimK)
{
    // The eight blanks after the address are a field the text form does not have: 26 fields here
    // against 25 there.
    return " " + c(Code, 10) + n("83", 2) + n("7", 2) + c(u"01"_s, 12) + c(bim, 10) + c(fname, 100) + c(lname, 100) +
           c(dname, 100) + c(u"123"_s, 15) + c(Address, 100) + c({}, 8) + c(u"1360/01/01"_s, 10) + c(sex, 3) +
           c(nat, 10) + c(u"كارگر"_s, 100) + c(sdate, 10) + c({}, 10) + n(days, 2) + n(wage, 12) + n(totW, 12) +
           n(rMaz, 12) + n(totM, 12) + n(totH, 12) + n(bimK, 12) + n("0", 2) + c(u"001"_s, 6);
}

// The records of a written table, each with its deletion flag.
QByteArray recordsOf(const QString& path)
{
    // Cuts out just the records, leaving aside the header and whatever follows the last record.
    // EXPECT is used because a fatal ASSERT cannot return from a function with a result.
    DbfTable table;
    EXPECT_TRUE(table.open(path));
    const QByteArray bytes = readAll(path);
    return bytes.mid(table.headerLength(), table.recordLength() * table.recordCount());
}

} // namespace

// Holds the list, the paths and the runner that its tests share. Tests change the database through
// exec and the paths through `targets`, then call write.
class EarlierDiskette : public EarlierFixture
{
protected:
    void SetUp() override
    {
        EarlierFixture::SetUp();
        workshop(1, Code, Workshop, Employer, Address);
        list(10, 1, u"1383"_s, u"07"_s, u"01"_s);
        person(1, named(u"0011111111"_s, u"احمدي"_s, u"علي"_s));
        Person second = named(u"0022222222"_s, ApostropheName, u"رضا"_s);
        // A null father's name, sex 0 and nationality 2 give the second person the less usual
        // branch of each of these fields.
        second.dname = QString();
        second.sex = 0;
        second.nat = 2;
        person(2, second);
        // Typed out of row order: the second row first.
        row(10, 2, 2, {20, 200, 4000, QVariant(), QVariant(), 4000, 4100, 280});
        // The start date goes to the first person alone, so the second row shows how an empty date
        // is written.
        row(10, 1, 1, {30, 100, 3000, 10, QVariant(), 3010, 3010, 211}, u"1383/07/01"_s);
        QDir().mkpath(tempPath(u"stick"_s));
        // The default pair has dBASE names; tests of the text form set other paths before they
        // call write.
        targets = {tempPath(u"stick/DSKKAR00.dbf"_s), tempPath(u"stick/DSKWOR00.dbf"_s)};
        run.setCnn(&GlobalConnection());
    }

    DisketteResult write(bool isDbf, const DisketteHook& hook = {})
    {
        // Works on list 10 and protects the data folder, where the templates lie. The hook is
        // empty unless a test passes one.
        return Earlier::WriteDisketteFiles(run, ListKey(10), isDbf, targets, dataFolder(), hook);
    }
    // Puts a known text at both targets. Each holds its own path, so files exchanged with one
    // another would be noticed as well.
    void earlierPair()
    {
        for (const QString& path : {targets.header, targets.rows}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("earlier " + path.toUtf8());
        }
    }
    void expectEarlierPair()
    {
        for (const QString& path : {targets.header, targets.rows})
            EXPECT_EQ(readAll(path), "earlier " + path.toUtf8());
        // Counts hidden files too, since a temporary may be hidden; two means that just the pair
        // itself is there.
        EXPECT_EQ(QDir(tempPath(u"stick"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "a temporary file was left behind";
    }
    QString karTemplate() const { return EarlierFileLayout::DskKarTemplate(dataFolder()); }
    QString worTemplate() const { return EarlierFileLayout::DskWorTemplate(dataFolder()); }

    ClsRunSql run;
    DisketteTargets targets;
};

TEST_F(EarlierDiskette, TextPairIsTheGoldenBytesInTheArabicCodePage)
{
    // The expected bytes do not depend on the extension; `false` in the next call chooses the text
    // form.
    targets = {tempPath(u"stick/DSKKAR00.txt"_s), tempPath(u"stick/DSKWOR00.txt"_s)};
    ASSERT_EQ(write(false).outcome, Outcome::Written);
    expectSameBytes(readAll(targets.header), cp1256(KarLine));
    expectSameBytes(readAll(targets.rows), cp1256(WorLines));
    // The code page's own bytes: "مرد" is E3 D1 CF.
    EXPECT_TRUE(readAll(targets.rows).contains(QByteArray::fromHex("2ce3d1cf2c")));
    for (const QByteArray& line : readAll(targets.rows).split('\n')) {
        // Splitting after the last line's end leaves one empty piece, which is no row.
        if (line.isEmpty())
            continue;
        // Counting commas finds a field too many or too few even when the bytes around it look
        // right: 25 fields have 24 commas. After the split a line still ends in a carriage return,
        // hence ",\r" for a trailing comma.
        EXPECT_EQ(line.count(',') + 1, 25);
        EXPECT_FALSE(line.endsWith(",\r"));
    }
    EXPECT_EQ(readAll(targets.header).count(',') + 1, 24);
}

TEST_F(EarlierDiskette, DbfPairFillsTheEarlierTemplatesFieldByField)
{
    ASSERT_EQ(write(true).outcome, Outcome::Written);
    DbfTable kar, wor;
    ASSERT_TRUE(kar.open(targets.header));
    ASSERT_TRUE(wor.open(targets.rows));
    EXPECT_EQ(kar.fieldCount(), 23);
    EXPECT_EQ(wor.fieldCount(), 26);
    expectSameBytes(recordsOf(targets.header), karRecord());
    expectSameBytes(recordsOf(targets.rows),
                    worRecord(u"0011111111"_s, u"علي"_s, u"احمدي"_s, u"حسن"_s, u"مرد"_s, u"ايراني"_s, u"1383/07/01"_s,
                              "30", "100", "3000", "10", "3010", "3010", "211") +
                        worRecord(u"0022222222"_s, u"رضا"_s, ApostropheName, {}, u"زن"_s, u"غيرايراني"_s, {}, "20",
                                  "200", "4000", "0", "4000", "4100", "280"));
    // Everything but the records is the template's.
    const QByteArray written = readAll(targets.header);
    const QByteArray empty = readAll(karTemplate());
    // The first 32 bytes of a dBASE header hold the date of the last change and the number of
    // records, which must differ from the empty template. From byte 32 to the header's end stand
    // the field descriptions, which must be equal.
    EXPECT_EQ(written.mid(32, kar.headerLength() - 32), empty.mid(32, kar.headerLength() - 32));
}

TEST_F(EarlierDiskette, TheYearSexAndNationalityWordsFollowTheStoredValues)
{
    struct Case
    {
        const char* year;
        QVariant sex, nat;
        const char* yearOut;
        QString sexWord, natWord;
    };
    // The last two digits of the year are written, so 1402 gives 02 and a stored 83 stays. Just
    // the stored value 1 means a man or an Iranian; 0, 2 and a missing value fall to the other
    // word.
    const Case cases[] = {
        {"1383", 1, 1, "83", u"مرد"_s, u"ايراني"_s},
        {"83", 0, 0, "83", u"زن"_s, u"غيرايراني"_s},
        {"1402", 2, 2, "02", u"زن"_s, u"غيرايراني"_s},
        {"1383", QVariant(), QVariant(), "83", u"زن"_s, u"غيرايراني"_s},
    };
    targets = {tempPath(u"stick/k.txt"_s), tempPath(u"stick/w.txt"_s)};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.year);
        exec(u"UPDATE Kar_Mon SET Mon_YY = ?"_s, {QString::fromLatin1(t.year)});
        // Changes person 1, whose row number is 1, so the result is found in the first line.
        exec(u"UPDATE Bim_Spec SET Per_Sex = ?, Per_Nat = ? WHERE Per_ID = 1"_s, {t.sex, t.nat});
        ASSERT_EQ(write(false).outcome, Outcome::Written);
        // The header is a single line, so its year can be taken at index 5 without splitting
        // lines. In the rows the year is at index 1, sex at 11 and nationality at 12.
        const QStringList header = Windows1256::toText(readAll(targets.header)).split(u',');
        const QStringList first = Windows1256::toText(readAll(targets.rows)).split(u"\r\n"_s).value(0).split(u',');
        EXPECT_EQ(header.value(5), QString::fromLatin1(t.yearOut));
        EXPECT_EQ(first.value(1), QString::fromLatin1(t.yearOut));
        EXPECT_EQ(first.value(11), t.sexWord);
        EXPECT_EQ(first.value(12), t.natWord);
    }
}

TEST_F(EarlierDiskette, ATemplateIsFilledByNameAndOneLackingAFieldIsRefused)
{
    // Shuffled, lower-case names and a field of the template's own, which stays blank.
    std::vector<DbfFieldDef> fields = EarlierFileLayout::DskKarFields();
    // Reversed order and lower-case names leave the name, compared without regard to case, as the
    // one way to match a value to its field.
    std::reverse(fields.begin(), fields.end());
    for (DbfFieldDef& field : fields)
        field.name = field.name.toLower();
    fields.push_back({"EXTRA", 'C', 4, 0});
    // Overwrites the template in the test's data folder, which the next write then reads.
    ASSERT_TRUE(DbfTable::create(karTemplate(), fields, QDate(2026, 12, 17)));
    ASSERT_EQ(write(true).outcome, Outcome::Written);
    DbfTable kar;
    ASSERT_TRUE(kar.open(targets.header));
    EXPECT_EQ(kar.fieldBytes(kar.fieldIndex("dsk_name")).toByteArray(), c(Workshop, 100));
    EXPECT_EQ(kar.fieldBytes(kar.fieldIndex("dsk_rate")).toByteArray(), n("23", 5));
    EXPECT_EQ(kar.fieldBytes(kar.fieldIndex("EXTRA")).toByteArray(), QByteArray(4, ' '));

    // Replaces the files the write above has just produced, so that the refusal has something
    // recognisable to leave alone.
    earlierPair();
    // The list is reversed, so index 3 was index 22 - 3 = 19 of the 23 original fields. The name
    // expected below comes from there. EXTRA sits at the end and does not shift the count.
    fields.erase(fields.begin() + 3);
    ASSERT_TRUE(DbfTable::create(karTemplate(), fields, QDate(2026, 12, 17)));
    const DisketteResult refused = write(true);
    EXPECT_EQ(refused.outcome, Outcome::BadTemplate);
    // For a bad template the result names the template, not the diskette file that would have been
    // made from it.
    EXPECT_EQ(refused.target, karTemplate());
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->field, QString::fromLatin1(EarlierFileLayout::DskKarFields()[19].name));
    expectEarlierPair();
}

// The rows are read and written a piece at a time: a list of many pieces arrives whole and in row order, and a value
// refused far down it still names its person and leaves the earlier files.
TEST_F(EarlierDiskette, ALongListArrivesWholeAndARefusalFarDownLeavesTheEarlierFiles)
{
    // Adds 600 copies of person 1 with IDs 101 to 700 and insurance numbers equal to the ID,
    // padded to ten digits. With the two people from SetUp the list has 602 rows.
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_FName, Per_LName, Per_IdNo, Per_IdPl1, Per_BDate, Per_Sex, "
         u"Per_Nat, Per_Job, Per_JobName) SELECT 100 + i, printf('%010d', 100 + i), Per_FName, Per_LName, Per_IdNo, "
         u"Per_IdPl1, Per_BDate, Per_Sex, Per_Nat, Per_Job, Per_JobName FROM Bim_Spec, (WITH RECURSIVE n(i) AS "
         u"(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) SELECT i FROM n) WHERE Per_ID = 1"_s);
    // The row number is the person's ID, so the new rows follow the first two in rising order.
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_TotM, Wor_TotH, Wor_BimK) "
         u"SELECT 10, Per_ID, Per_ID, 30, 100, 3000, 3000, 3000, 210 FROM Bim_Spec WHERE Per_ID > 100"_s);

    ASSERT_EQ(write(false).outcome, Outcome::Written);
    const QList<QByteArray> lines = readAll(targets.rows).split('\n');
    ASSERT_EQ(lines.size(), 603); // the last line's end leaves an empty piece
    EXPECT_EQ(lines[0] + '\n' + lines[1] + '\n', cp1256(WorLines));
    // Index 2 is person 101, so index 601 is person 700, the last one.
    EXPECT_TRUE(lines[601].startsWith("0000000123,83,07,01,0000000700,"));

    ASSERT_EQ(write(true).outcome, Outcome::Written);
    const QByteArray records = recordsOf(targets.rows);
    const qsizetype width = worRecord({}, {}, {}, {}, {}, {}, {}, "", "", "", "", "", "", "").size();
    ASSERT_EQ(records.size(), 602 * width);
    // Record 101 is person 200 and record 2 is person 101. They differ in the insurance number
    // alone, so exchanging it must make the records equal; a value lost or shifted between pieces
    // would show here.
    EXPECT_EQ(records.sliced(101 * width, width), records.sliced(2 * width, width).replace("0000000101", "0000000200"));
    // The offset skips the deletion flag and the code, year, month and list number: 1 + 10 + 2 + 2
    // + 12 = 27, where the insurance number begins.
    EXPECT_EQ(records.sliced(601 * width + 1 + 10 + 2 + 2 + 12, 10), "0000000700");

    // Seven characters for a job field of six, in the last row, so the refusal comes after 601
    // good rows have been read.
    exec(u"UPDATE Bim_Spec SET Per_Job = '1234567' WHERE Per_ID = 700"_s);
    for (bool isDbf : {true, false}) {
        earlierPair();
        const DisketteResult refused = write(isDbf);
        EXPECT_EQ(refused.outcome, Outcome::ValueRefused);
        ASSERT_TRUE(refused.failure.has_value());
        EXPECT_EQ(refused.failure->field, u"DSW_JOB"_s);
        EXPECT_TRUE(refused.failure->person.contains(u"0000000700"_s)) << qPrintable(refused.failure->person);
        expectEarlierPair();
    }
}

TEST_F(EarlierDiskette, RefusalsNameThePersonAndFieldAndLeaveTheEarlierFiles)
{
    struct Case
    {
        const char* what;
        QString sql;
        bool isDbf;
        Outcome outcome;
        Reason reason;
        QString field;
    };
    const QString person = u"رضا دانش'پور (0022222222)"_s;
    // Control characters and values too wide are refused in both forms, while the comma is tried
    // in the text form, where it would split a field. The numeric columns can hold 'abc' or '3O'
    // because SQLite stores text it cannot convert as it is. The Farsi yeh differs from the Arabic
    // one and has no place in Windows-1256. 100 days need three digits in a field of two.
    const Case cases[] = {
        {"comma", u"UPDATE Bim_Spec SET Per_FName = 'رضا,علي' WHERE Per_ID = 2"_s, false, Outcome::ValueRefused,
         Reason::LineBreaker, u"DSW_FNAME"_s},
        {"line feed", u"UPDATE Bim_Spec SET Per_IdPl1 = 'قم' || char(10) WHERE Per_ID = 2"_s, false,
         Outcome::ValueRefused, Reason::ControlCharacter, u"DSW_IDPLC"_s},
        {"line feed, dBASE", u"UPDATE Bim_Spec SET Per_IdPl1 = 'قم' || char(10) WHERE Per_ID = 2"_s, true,
         Outcome::ValueRefused, Reason::ControlCharacter, u"DSW_IDPLC"_s},
        {"tab", u"UPDATE Bim_Spec SET Per_LName = 'دانش' || char(9) WHERE Per_ID = 2"_s, false, Outcome::ValueRefused,
         Reason::ControlCharacter, u"DSW_LNAME"_s},
        {"tab, dBASE", u"UPDATE Bim_Spec SET Per_LName = 'دانش' || char(9) WHERE Per_ID = 2"_s, true,
         Outcome::ValueRefused, Reason::ControlCharacter, u"DSW_LNAME"_s},
        {"C0", u"UPDATE Bim_Spec SET Per_IdNo = '12' || char(1) WHERE Per_ID = 2"_s, true, Outcome::ValueRefused,
         Reason::ControlCharacter, u"DSW_IDNO"_s},
        {"C1", u"UPDATE Bim_Spec SET Per_FName = 'رضا' || char(133) WHERE Per_ID = 2"_s, false, Outcome::ValueRefused,
         Reason::ControlCharacter, u"DSW_FNAME"_s},
        {"text as a wage", u"UPDATE Kar_Work SET Wor_Wage = 'abc' WHERE Per_ID = 2"_s, true, Outcome::ValueRefused,
         Reason::DoesNotFit, u"DSW_ROOZ"_s},
        {"a letter O among the days", u"UPDATE Kar_Work SET Wor_Days = '3O' WHERE Per_ID = 2"_s, false,
         Outcome::ValueRefused, Reason::DoesNotFit, u"DSW_DD"_s},
        {"a thirteenth month", u"UPDATE Bim_Spec SET Per_BDate = '1403/13/40' WHERE Per_ID = 2"_s, true,
         Outcome::ValueRefused, Reason::Impossible, u"DSW_BDATE"_s},
        {"a forty-fifth day", u"UPDATE Kar_Work SET Wor_EDate = '1403/13/45' WHERE Per_ID = 2"_s, false,
         Outcome::ValueRefused, Reason::Impossible, u"DSW_EDATE"_s},
        {"Farsi yeh", u"UPDATE Bim_Spec SET Per_DName = 'علی' WHERE Per_ID = 2"_s, true, Outcome::ValueRefused,
         Reason::NotInCodePage, u"DSW_DNAME"_s},
        {"too wide", u"UPDATE Bim_Spec SET Per_Job = '1234567' WHERE Per_ID = 2"_s, true, Outcome::ValueRefused,
         Reason::DoesNotFit, u"DSW_JOB"_s},
        {"too many days", u"UPDATE Kar_Work SET Wor_Days = 100 WHERE Per_ID = 2"_s, false, Outcome::ValueRefused,
         Reason::DoesNotFit, u"DSW_DD"_s},
        {"too many days, dBASE", u"UPDATE Kar_Work SET Wor_Days = 100 WHERE Per_ID = 2"_s, true, Outcome::ValueRefused,
         Reason::DoesNotFit, u"DSW_DD"_s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Puts person 2 back to valid values before each case, so that the field reported is the
        // one this case spoiled and not one left over from the case before.
        exec(u"UPDATE Bim_Spec SET Per_FName = 'رضا', Per_IdPl1 = 'تهران', Per_DName = NULL, Per_Job = '001' "
             u"WHERE Per_ID = 2"_s);
        exec(u"UPDATE Bim_Spec SET Per_LName = ?, Per_IdNo = '123', Per_BDate = '1360/01/01' WHERE Per_ID = 2"_s,
             {ApostropheName});
        exec(u"UPDATE Kar_Work SET Wor_Days = 20, Wor_Wage = 200, Wor_EDate = NULL WHERE Per_ID = 2"_s);
        exec(t.sql);
        earlierPair();
        const DisketteResult result = write(t.isDbf);
        EXPECT_EQ(result.outcome, t.outcome);
        // Has to be fatal: the lines below read through the optional, which must not be empty.
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->reason, t.reason);
        EXPECT_EQ(result.failure->field, t.field);
        EXPECT_FALSE(result.failure->person.isEmpty());
        expectEarlierPair();
    }

    // A list without rows, and a missing rows template, are refused before anything is written too.
    exec(u"UPDATE Bim_Spec SET Per_FName = 'رضا', Per_IdPl1 = 'تهران', Per_DName = NULL, Per_Job = '001'"_s);
    exec(u"UPDATE Kar_Work SET Wor_Days = 20 WHERE Per_ID = 2"_s);
    // The header's template is still there, so the refusal must come before the first of the two
    // files is touched.
    QFile::remove(worTemplate());
    earlierPair();
    const DisketteResult missing = write(true);
    EXPECT_EQ(missing.outcome, Outcome::BadTemplate);
    EXPECT_EQ(missing.target, worTemplate());
    expectEarlierPair();
    // The list itself stays, now without people, and that has its own outcome, apart from a
    // refused value.
    exec(u"DELETE FROM Kar_Work"_s);
    EXPECT_EQ(write(false).outcome, Outcome::NoRows);
    expectEarlierPair();
}

TEST_F(EarlierDiskette, ARowsValueIsNamedBeforeTheHeadersTotalOfIt)
{
    // Both too wide: the row's daily wage for its field, and the header's sum of them for its own.
    exec(u"UPDATE Kar_Work SET Wor_Wage = 1000000000000 WHERE Per_ID = 2"_s);
    // 1000000000000 has 13 digits and the amount fields hold 12. The header's total is that wage
    // plus the other row's 100, so it is too wide as well.
    exec(u"UPDATE Kar_Mon SET Mon_TRooz = 1000000000100"_s);
    for (bool isDbf : {true, false}) {
        SCOPED_TRACE(isDbf);
        const DisketteResult result = write(isDbf);
        ASSERT_EQ(result.outcome, Outcome::ValueRefused);
        EXPECT_EQ(result.failure->field, u"DSW_ROOZ"_s);
        EXPECT_EQ(result.failure->person, u"رضا دانش'پور (0022222222)"_s);
    }
    // The header's own value is still refused when no row's is.
    exec(u"UPDATE Kar_Work SET Wor_Wage = 200 WHERE Per_ID = 2"_s);
    const DisketteResult header = write(false);
    ASSERT_EQ(header.outcome, Outcome::ValueRefused);
    EXPECT_EQ(header.failure->field, u"DSK_TROOZ"_s);
    EXPECT_TRUE(header.failure->person.isEmpty());
}

// Every kind a column may hold goes out through both forms as the same value, or both refuse it alike.
TEST_F(EarlierDiskette, BothFormsCarryTheSameValueForEveryStoredKind)
{
    struct Case
    {
        // The member `expected` is compared with both forms after trimming, so padding and
        // alignment do not matter here.
        const char* what;
        QString table, column;
        QVariant stored;
        const char* field;
        QString expected; // empty with a reason: refused
        std::optional<Reason> reason = std::nullopt;
    };
    const QString work = u"Kar_Work"_s, person = u"Bim_Spec"_s, header = u"Kar_Mon"_s;
    // Fractions are rounded to the nearest whole number, halves upwards: 12.75 gives 13, 150000.49
    // gives 150000 and 6000.5 gives 6001. Missing or blank amounts become 0, but text that is no
    // number is refused. For sex and nationality the stored words themselves do not count: just
    // the number 1, whole or real, selects the first word.
    const Case cases[] = {
        {"integer days", work, u"Wor_Days"_s, 12, "DSW_DD", u"12"_s},
        {"real days without a fraction", work, u"Wor_Days"_s, 12.0, "DSW_DD", u"12"_s},
        {"real days with a fraction", work, u"Wor_Days"_s, 12.75, "DSW_DD", u"13"_s},
        {"a wage with a fraction", work, u"Wor_Wage"_s, 150000.75, "DSW_ROOZ", u"150001"_s},
        {"a wage of half a rial less", work, u"Wor_Wage"_s, 150000.49, "DSW_ROOZ", u"150000"_s},
        {"a negative benefit", work, u"Wor_RMaz"_s, -25, "DSW_MAZ", u"-25"_s},
        {"missing days", work, u"Wor_Days"_s, QVariant(), "DSW_DD", u"0"_s},
        {"a blank wage", work, u"Wor_Wage"_s, u"  "_s, "DSW_ROOZ", u"0"_s},
        {"text as a wage", work, u"Wor_Wage"_s, u"abc"_s, "DSW_ROOZ", {}, Reason::DoesNotFit},
        {"text as days", work, u"Wor_Days"_s, u"3O"_s, "DSW_DD", {}, Reason::DoesNotFit},
        {"text as a header total", header, u"Mon_TTotl"_s, u"x"_s, "DSK_TTOTL", {}, Reason::DoesNotFit},
        {"a header total with a fraction", header, u"Mon_TMah"_s, 6000.5, "DSK_TMAH", u"6001"_s},
        {"a one-character text", person, u"Per_IdNo"_s, u"x"_s, "DSW_IDNO", u"x"_s},
        {"a missing text", person, u"Per_IdNo"_s, QVariant(), "DSW_IDNO", {}},
        {"a Persian text", person, u"Per_DName"_s, u"حسن"_s, "DSW_DNAME", u"حسن"_s},
        {"a one-character sex", person, u"Per_Sex"_s, u"a"_s, "DSW_SEX", u"زن"_s},
        {"the word of a man as the sex", person, u"Per_Sex"_s, u"مرد"_s, "DSW_SEX", u"زن"_s},
        {"sex 1", person, u"Per_Sex"_s, 1, "DSW_SEX", u"مرد"_s},
        {"sex 1.0", person, u"Per_Sex"_s, 1.0, "DSW_SEX", u"مرد"_s},
        {"a missing sex", person, u"Per_Sex"_s, QVariant(), "DSW_SEX", u"زن"_s},
        {"nationality 1", person, u"Per_Nat"_s, 1, "DSW_NAT", u"ايراني"_s},
        {"the word of Iranian as the nationality", person, u"Per_Nat"_s, u"ايراني"_s, "DSW_NAT", u"غيرايراني"_s},
        {"nationality 2", person, u"Per_Nat"_s, 2, "DSW_NAT", u"غيرايراني"_s},
        {"a date", person, u"Per_BDate"_s, u"1360/01/01"_s, "DSW_BDATE", u"1360/01/01"_s},
        {"a thirteenth month", person, u"Per_BDate"_s, u"1403/13/40"_s, "DSW_BDATE", {}, Reason::Impossible},
        {"a line feed", person, u"Per_FName"_s, u"علي\n"_s, "DSW_FNAME", {}, Reason::ControlCharacter},
    };
    // A text line has no field names, so a name's index in this list is its place in the line. The
    // order must follow the written line exactly.
    const QStringList rowFields = {u"DSW_ID"_s,    u"DSW_YY"_s,    u"DSW_MM"_s,    u"DSW_LISTNO"_s, u"DSW_ID1"_s,
                                   u"DSW_FNAME"_s, u"DSW_LNAME"_s, u"DSW_DNAME"_s, u"DSW_IDNO"_s,   u"DSW_IDPLC"_s,
                                   u"DSW_BDATE"_s, u"DSW_SEX"_s,   u"DSW_NAT"_s,   u"DSW_OCP"_s,    u"DSW_SDATE"_s,
                                   u"DSW_EDATE"_s, u"DSW_DD"_s,    u"DSW_ROOZ"_s,  u"DSW_MAH"_s,    u"DSW_MAZ"_s,
                                   u"DSW_MASH"_s,  u"DSW_TOTL"_s,  u"DSW_BIME"_s,  u"DSW_PRATE"_s,  u"DSW_JOB"_s};
    // The "-" holds the place of the empty field without a dBASE counterpart; without it the names
    // after it would point one field too early.
    const QStringList headerFields = {u"DSK_ID"_s,   u"DSK_NAME"_s,  u"DSK_FARM"_s,   u"DSK_ADRS"_s,  u"DSK_KIND"_s,
                                      u"DSK_YY"_s,   u"DSK_MM"_s,    u"DSK_LISTNO"_s, u"DSK_DISC"_s,  u"DSK_JOB"_s,
                                      u"-"_s,        u"DSK_NUM"_s,   u"DSK_TDD"_s,    u"DSK_TROOZ"_s, u"DSK_TMAH"_s,
                                      u"DSK_TMAZ"_s, u"DSK_TMASH"_s, u"DSK_TTOTL"_s,  u"DSK_TBIME"_s, u"DSK_TKOSO"_s,
                                      u"DSK_BIC"_s,  u"DSK_RATE"_s,  u"DSK_PRATE"_s,  u"DSK_BIMH"_s};
    // write uses the member `targets`, so both pairs are kept here and exchanged before each call.
    const DisketteTargets dbf = targets;
    const DisketteTargets text{tempPath(u"stick/k.txt"_s), tempPath(u"stick/w.txt"_s)};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const QString field = QString::fromLatin1(t.field);
        // The prefix of the field tells which file of the pair to read: DSW for the rows, other
        // names for the header.
        const bool ofRow = field.startsWith(u"DSW"_s);
        const QString where = t.table == header ? QString() : u" WHERE Per_ID = 1"_s;
        // The value is saved as text and put back after both writes, since the cases share one
        // database. An empty text goes back as NULL.
        const QStringList before = rows(u"SELECT "_s + t.column + u" FROM "_s + t.table + where);
        exec(u"UPDATE "_s + t.table + u" SET "_s + t.column + u" = ?"_s + where, {t.stored});
        targets = dbf;
        const DisketteResult asDbf = write(true);
        targets = text;
        const DisketteResult asText = write(false);
        exec(u"UPDATE "_s + t.table + u" SET "_s + t.column + u" = ?"_s + where,
             {before.value(0).isEmpty() ? QVariant() : QVariant(before.value(0))});
        if (t.reason) {
            for (const DisketteResult& result : {asDbf, asText}) {
                ASSERT_EQ(result.outcome, Outcome::ValueRefused);
                EXPECT_EQ(result.failure->field, field);
                EXPECT_EQ(result.failure->reason, *t.reason);
                // A refused value of a row must name its person; a value of the header has none to
                // name.
                EXPECT_EQ(result.failure->person.isEmpty(), !ofRow);
            }
            continue;
        }
        ASSERT_EQ(asDbf.outcome, Outcome::Written);
        ASSERT_EQ(asText.outcome, Outcome::Written);
        DbfTable table;
        ASSERT_TRUE(table.open(ofRow ? dbf.rows : dbf.header));
        table.moveFirst();
        const QString inDbf =
            Windows1256::toText(table.fieldBytes(table.fieldIndex(field.toLatin1())).toByteArray()).trimmed();
        // Person 1 has row number 1 and so stands in the first line and the first record, which is
        // why the first piece is enough.
        const QString line = Windows1256::toText(readAll(ofRow ? text.rows : text.header)).split(u"\r\n"_s).value(0);
        const QString inText = line.split(u',').value((ofRow ? rowFields : headerFields).indexOf(field)).trimmed();
        EXPECT_EQ(inDbf, t.expected);
        EXPECT_EQ(inText, t.expected);
    }
}

TEST_F(EarlierDiskette, KilledWriterLeavesTheEarlierFilesByteForByte)
{
    earlierPair();
    // Runs the test below by its full name in a process of its own; renaming that test means
    // changing this text too. The paths travel as one value joined by a bar, in the order header,
    // rows.
    KilledChild child(
        u"EarlierDisketteChild.KilledBeforeItsRenames"_s,
        {{u"db"_s, oldDb()}, {u"data"_s, dataFolder()}, {u"targets"_s, targets.header + u'|' + targets.rows}});
    // Shows that the child reached the hook. Had it ended earlier, untouched files would prove
    // nothing.
    EXPECT_TRUE(child.killedItself());
    // Compares the two files and not the number of files, because a killed process has no chance
    // to remove its temporaries.
    for (const QString& path : {targets.header, targets.rows})
        EXPECT_EQ(readAll(path), "earlier " + path.toUtf8());
}

TEST(EarlierDisketteChild, KilledBeforeItsRenames)
{
    // Keeps the body from running in an ordinary pass, where it would kill the whole test program.
    RUN_ONLY_AS_KILLED_CHILD();
    ChildProgram program;
    ASSERT_TRUE(program.open(ChildValue(u"data"_s), ChildValue(u"db"_s)));
    const QStringList paths = ChildValue(u"targets"_s).split(u'|');
    Earlier::WriteDisketteFiles(program.runner, ListKey(10), true, {paths.value(0), paths.value(1)},
                                program.context.dataFolder, [](DisketteStep step) {
                                    // Both files are whole under their temporary names by now.
                                    if (step == DisketteStep::BeforeRenames)
                                        KillSelf();
                                    return true;
                                });
    // Reached when the hook was not called or the kill did not work, so the child cannot pass by
    // finishing normally.
    FAIL() << "not killed";
}

// Drives the export as a user would. The database gets a list with two people, the main window is
// built for the earlier edition, and the tests judge messages, files and the stored count.
class EarlierDisketteWindow : public EarlierFixture
{
protected:
    void SetUp() override
    {
        EarlierFixture::SetUp();
        workshop(1, Code, Workshop, Employer, Address);
        list(10, 1, u"1383"_s, u"07"_s, u"01"_s);
        person(1, named(u"0011111111"_s, u"احمدي"_s, u"علي"_s));
        person(2, named(u"0022222222"_s, ApostropheName, u"رضا"_s));
        row(10, 1, 1);
        row(10, 2, 2);
        QDir().mkpath(tempPath(u"stick"_s));
    }
    void TearDown() override
    {
        // The main window goes before the base class takes down what the window still uses.
        main.reset();
        EarlierFixture::TearDown();
    }
    // The list browser's export button, both paths typed, the text form ticked and OK pressed.
    void exportByKeys()
    {
        main = std::make_unique<frmMain>(EarlierEdition());
        main->resize(1366, 768);
        main->show();
        // Typed keys go to the active window, so the test must wait until this one has become
        // active.
        ASSERT_TRUE(WaitUntilActive(main.get()));
        auto* browser = qobject_cast<frmList_Mon*>(main->showMenuWindow(u"mnuKar_Work"_s));
        ASSERT_NE(browser, nullptr);
        browser->button(12)->trigger();
        // The export window opens as a subwindow and is active at once, so it can be taken from
        // the area right after the trigger.
        auto* window = qobject_cast<frmDiskette*>(main->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(window, nullptr);
        window->txtDiskette[0]->setFocus();
        type(header);
        // Leaves the path field by the keyboard, as a user would, so whatever the field does on
        // losing focus happens too.
        press(Qt::Key_Tab);
        window->txtDiskette[1]->setFocus();
        type(rowsFile);
        window->chkFormat[1]->click();
        window->cmdOK->setFocus();
        // Space presses the focused button, so the focus set on the line above decides what is
        // triggered.
        press(Qt::Key_Space);
    }

    std::unique_ptr<frmMain> main;
    // Set while the fixture is built, before SetUp creates the folder; these are paths only, no
    // files yet.
    const QString header = tempPath(u"stick/DSKKAR00.txt"_s), rowsFile = tempPath(u"stick/DSKWOR00.txt"_s);
};

TEST_F(EarlierDisketteWindow, TheEditionsExportWindowWritesTheEarlierLayoutAndCountsTheDiskette)
{
    exportByKeys();
    EXPECT_EQ(messages.takeTexts(), QStringList{u".عمليات انتقال اطلاعات به ديسکت با موفقيت انجام شد"_s});
    EXPECT_EQ(readAll(header).count(',') + 1, 24);
    EXPECT_TRUE(readAll(rowsFile).startsWith(cp1256(Code + u",83,07,01,0011111111,"_s)));
    // Each successful export raises the list's diskette count, from 0 to 1 here.
    EXPECT_EQ(rows(u"SELECT Mon_Disk FROM Kar_Mon WHERE ID = 10"_s), QStringList{u"1"_s});
}

TEST_F(EarlierDisketteWindow, TextInAnAmountColumnIsRefusedNamingPersonAndFieldAndNothingIsCounted)
{
    // The rows' sum takes the text as 0, so the totals check passes and the writer meets it.
    exec(u"UPDATE Kar_Work SET Wor_Wage = 'abc' WHERE Per_ID = 2"_s);
    // Person 1's wage of 100 and the text counted as 0 make 100, so the stored total agrees with
    // the sum.
    exec(u"UPDATE Kar_Mon SET Mon_TRooz = 100"_s);
    exportByKeys();
    const QStringList shown = messages.takeTexts();
    // Must be fatal, as the lines below read the first message by its index.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(u"DSW_ROOZ"_s)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(u"رضا دانش'پور (0022222222)"_s)) << shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(header));
    EXPECT_FALSE(QFile::exists(rowsFile));
    // A refused export must not count as a diskette, and neither target may exist, since none was
    // there before.
    EXPECT_EQ(rows(u"SELECT Mon_Disk FROM Kar_Mon WHERE ID = 10"_s), QStringList{u"0"_s});
}
