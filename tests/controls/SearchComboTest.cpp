/*
 * Types into a SearchCombo and checks which row of a code table it finds. Each change of the text
 * starts a lookup that sets CodeValue and DescValue from the row found, or empties them when none
 * is. With a show value of 2 the typed text is a code, padded with zeros to the maximum length;
 * with 1 it is a description, compared without regard to blanks and letter variants. Tests fill
 * the table, add the box and show the host before typing. Later ones cover failed lookups, rows
 * changed meanwhile, a very large table, the F4 key and the disabled state.
 */
#include "controls/SearchCombo.h"
#include "controls/frmComboSearch.h"
#include "tests/support/ControlsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using LookupBox = ControlsTest;

TEST_F(LookupBox, TypedCodeIsPaddedToMaxLengthOnEveryKey)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s,
         {{u"0001"_s, u"c1"_s}, {u"0012"_s, u"c12"_s}, {u"0123"_s, u"c123"_s}, {u"1234"_s, u"c1234"_s}});
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    showHost();
    QSignalSpy changes(box, &SearchCombo::Change);
    struct Step
    {
        QString key;
        QString code;
        QString desc;
    };
    // The text grows by one digit per step and is padded anew each time: "1" gives 0001, "12"
    // gives 0012, and so on. Every prefix has a row of its own, so each key must find a different
    // one. The second digit is typed in Persian and counts as a 2.
    const QList<Step> steps = {{u"1"_s, u"0001"_s, u"c1"_s},
                               {u"۲"_s, u"0012"_s, u"c12"_s},
                               {u"3"_s, u"0123"_s, u"c123"_s},
                               {u"4"_s, u"1234"_s, u"c1234"_s}};
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(box->Text().toStdString());
        TypeText(box->textBox(), steps[i].key);
        EXPECT_EQ(box->CodeValue, steps[i].code);
        EXPECT_EQ(box->DescValue, steps[i].desc);
        // One key gives exactly one Change, not a further one for the padding.
        EXPECT_EQ(changes.count(), i + 1);
        EXPECT_TRUE(box->IsSet);
    }
    EXPECT_EQ(box->CodeSize, 4);
}

TEST_F(LookupBox, BoxWithoutMaxLengthLooksTheTextUpAsTyped)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s, {{u"0012"_s, u"c12"_s}});
    // A maximum length of 0 means no padding, so "12" does not find 0012.
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 0);
    showHost();
    TypeText(box->textBox(), u"12"_s);
    EXPECT_EQ(box->CodeValue, QString());
    // Setting the text from code starts a lookup just as typing does.
    box->setText(u"0012"_s);
    EXPECT_EQ(box->DescValue, u"c12"_s);
}

TEST_F(LookupBox, DescriptionIsFoundWhateverItsBlanksKafAndTatweel)
{
    fill(u"Field"_s, u"Code"_s, u"\"Desc\""_s,
         {{u"0001"_s, u"بندر عباس"_s},
          {u"0002"_s, u"كرمان"_s},
          {u"0003"_s, u"كـرج"_s},
          {u"0004"_s, u"O'Brien"_s},
          {u"0005"_s, u"ايلام"_s}});
    struct Case
    {
        const char* name;
        QString typed;
        QString code;
    };
    // Differences in blanks, kaf, yeh, tatweel and letter case are ignored whether they are in the
    // stored or the typed text. The last case shows that the whole description is compared: a
    // longer word does not match because it begins with a stored one.
    const QList<Case> cases = {
        {"stored with a blank, typed without", u"بندرعباس"_s, u"0001"_s},
        {"typed with two blanks", u"بندر  عباس"_s, u"0001"_s},
        {"typed with the Persian kaf", u"کرمان"_s, u"0002"_s},
        {"stored with a tatweel", u"كرج"_s, u"0003"_s},
        {"with an apostrophe", u"O'Brien"_s, u"0004"_s},
        {"letter case of the description", u"o'brien"_s, u"0004"_s},
        {"typed with the Farsi yeh", u"ایلام"_s, u"0005"_s},
        {"nothing like it", u"كرمانشاه"_s, QString()},
    };
    SearchCombo* box = addBox(u"Field"_s, u"Code"_s, u"\"Desc\""_s, 40, 1);
    showHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is emptied first because typing adds to what is there, and a code left from the
        // case before could pass for a new match.
        box->setText(QString());
        TypeText(box->textBox(), c.typed);
        EXPECT_EQ(box->CodeValue, c.code);
    }
}

// On the server every lookup, the job codes' too, takes the normalised form that ignores letter case.
TEST_F(LookupBox, JobCodesDifferingInLetterCaseAreDifferentJobsExceptInTheEarlierEdition)
{
    fill(u"Tab_Job"_s, u"Job_Code"_s, u"Job_Desc"_s, {{u"0001ab"_s, u"جوشكار"_s}});
    struct Case
    {
        const char* name;
        QString program;
        int showValue;
        QString typed;
        QString onFile;
        QString onServer;
    };
    // On file, a job code is compared with its letter case, and it is taken as a code even when
    // the box shows descriptions. On the server letter case is ignored, but with show value 1 the
    // text is looked up as a description, so the code finds nothing.
    const QList<Case> cases = {
        {"same case", u"velmora"_s, 2, u"0001ab"_s, u"0001ab"_s, u"0001ab"_s},
        {"other case", u"velmora"_s, 2, u"0001AB"_s, QString(), u"0001ab"_s},
        {"job code even when the box shows descriptions", u"velmora"_s, 1, u"0001ab"_s, u"0001ab"_s, QString()},
        {"earlier edition, other case", u"dursen"_s, 2, u"0001AB"_s, u"0001ab"_s, u"0001ab"_s},
    };
    // The code is six characters long, as is the maximum length, so padding plays no part once it
    // is fully typed.
    SearchCombo* box = addBox(u"Tab_Job"_s, u"Job_Code"_s, u"Job_Desc"_s, 6);
    showHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edition is changed while the box exists, so each lookup has to go by the current
        // program name and not by the one at creation.
        edition(c.program);
        box->ShowValue = c.showValue;
        box->setText(QString());
        TypeText(box->textBox(), c.typed);
        const QString code = onServer() ? c.onServer : c.onFile;
        EXPECT_EQ(box->CodeValue, code);
        EXPECT_EQ(box->DescValue, code.isEmpty() ? QString() : u"جوشكار"_s);
    }
}

TEST_F(LookupBox, CodeThatMatchesNothingEmptiesEveryValueAndLeavingEmptiesTheBox)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s, {{u"0001"_s, u"c1"_s}});
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    // Names a further column to fetch with the row; its value comes back in VirtualDescValue. Here
    // it is the description column again, so both values are the same.
    box->VirtualDescName = u"\"Desc\""_s;
    auto* next = new QLineEdit(host.get());
    showHost();
    box->textBox()->setFocus();
    TypeText(box->textBox(), u"1"_s);
    EXPECT_EQ(box->VirtualDescValue, u"c1"_s);
    // The box now holds "19", which is looked up as 0019 and has no row; nothing of row 0001 may
    // remain.
    TypeText(box->textBox(), u"9"_s);
    EXPECT_EQ(box->CodeValue, QString());
    EXPECT_EQ(box->DescValue, QString());
    EXPECT_EQ(box->VirtualDescValue, QString());

    QSignalSpy changes(box, &SearchCombo::Change);
    // Leaving a box whose text matched nothing empties it and reports that with a single Change.
    next->setFocus();
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(changes.count(), 1);

    box->textBox()->setFocus();
    TypeText(box->textBox(), u"1"_s);
    next->setFocus();
    // When there is a match, leaving replaces the typed text with the full code.
    EXPECT_EQ(box->Text(), u"0001"_s);
}

TEST_F(LookupBox, FailedLookupLeavesNoValueOfAnotherRow)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s, {{u"0001"_s, u"c1"_s}});
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    showHost();
    TypeText(box->textBox(), u"1"_s);
    ASSERT_EQ(box->CodeValue, u"0001"_s);
    // The table does not exist, so the lookup for the next key fails with one message. The values
    // found for "1" must go all the same, or they would stand beside the text "12".
    box->TableName = u"NoSuchTable"_s;
    TypeText(box->textBox(), u"2"_s);
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_EQ(box->CodeValue, QString());
    EXPECT_EQ(box->DescValue, QString());
}

TEST_F(LookupBox, RowsWrittenAfterALookupAreFoundAtTheNextChange)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s, {{u"0001"_s, u"c1"_s}});
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    showHost();
    // Emptying the box first makes typing the same text a change again, and thus a new lookup.
    const auto lookUp = [box](const QString& typed) {
        box->setText(QString());
        TypeText(box->textBox(), typed);
        return box->DescValue;
    };
    EXPECT_EQ(lookUp(u"2"_s), QString());
    ASSERT_TRUE(runner.IDU(u"INSERT INTO City (Code, \"Desc\") VALUES ('0002', 'c2')"_s));
    EXPECT_EQ(lookUp(u"2"_s), u"c2"_s);

    // These writes go through a second connection, so the box cannot learn of them from its own.
    // The connection is declared before the runner that uses it and is therefore destroyed after
    // it.
    auto other = connectWorking();
    ClsRunSql elsewhere;
    elsewhere.setCnn(other.get());
    ASSERT_TRUE(elsewhere.IDU(u"UPDATE City SET \"Desc\" = 'c2x' WHERE Code = '0002'"_s));
    EXPECT_EQ(lookUp(u"2"_s), u"c2x"_s);
    ASSERT_TRUE(elsewhere.IDU(u"DELETE FROM City WHERE Code = '0002'"_s));
    // The box's connection is made again after the row is deleted; rows kept from before would
    // show up here as a description that no longer exists.
    ASSERT_TRUE(connection->ConnectMeToDB());
    EXPECT_EQ(lookUp(u"2"_s), QString());
}

TEST_F(LookupBox, TableTooLargeToHoldIsAskedForTheExactCodeThenFolded)
{
    fill(u"Field"_s, u"Code"_s, u"\"Desc\""_s, {{u"0001"_s, u"بندر عباس"_s}});
    // Adds rows 2 to 25000, each with the last five characters of its zero-padded number as code:
    // 2 gives 00002 and 24999 gives 24999. With the row filled above the table has 25000 rows.
    ASSERT_TRUE(runner.IDU(
        u"INSERT INTO Field (Code, \"Desc\") WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 "
        u"FROM n WHERE i < 25000) SELECT SUBSTR('0000' || i, LENGTH('0000' || i) - 4, 5), 'f' || i FROM n"_s));
    SearchCombo* code = addBox(u"Field"_s, u"Code"_s, u"\"Desc\""_s, 5);
    SearchCombo* desc = addBox(u"Field"_s, u"Code"_s, u"\"Desc\""_s, 40, 1);
    showHost();
    TypeText(code->textBox(), u"24999"_s);
    EXPECT_EQ(code->DescValue, u"f24999"_s);
    // The description is stored with a blank and typed without one, so comparing the exact text
    // would not find it.
    TypeText(desc->textBox(), u"بندرعباس"_s);
    EXPECT_EQ(desc->CodeValue, u"0001"_s);
    // The letter is added to the text already there, and the longer text has no row.
    TypeText(desc->textBox(), u"x"_s);
    EXPECT_EQ(desc->CodeValue, QString());
}

TEST_F(LookupBox, F4WithAModifierOrTakenByTheHostOpensNothing)
{
    fill(u"City"_s, u"Code"_s, u"\"Desc\""_s, {{u"0001"_s, u"c1"_s}});
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    showHost();
    int keys = 0;
    // The signal passes the key by reference, so a directly connected slot can change it before
    // the box goes on. This one only counts, to show that the host hears of F4 even when a
    // modifier keeps the list closed.
    QObject::connect(box, &SearchCombo::KeyDown, box,
                     [&keys](int& code, Qt::KeyboardModifiers&) { keys += code == Qt::Key_F4; });
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(box->textBox(), Qt::Key_F4, modifier);
        EXPECT_FALSE(box->popup()->isVisible());
    }
    EXPECT_EQ(keys, 3);

    // Setting the key to 0 takes it from the box, so plain F4 opens nothing either.
    QObject::connect(box, &SearchCombo::KeyDown, box, [](int& code, Qt::KeyboardModifiers&) {
        if (code == Qt::Key_F4)
            code = 0;
    });
    QTest::keyClick(box->textBox(), Qt::Key_F4);
    EXPECT_FALSE(box->popup()->isVisible());
}

TEST_F(LookupBox, DisabledBoxShowsTheDisabledButtonAndKeepsItsHeight)
{
    // No table is filled, as nothing is looked up in this test.
    SearchCombo* box = addBox(u"City"_s, u"Code"_s, u"\"Desc\""_s, 4);
    showHost();
    box->setEnabled(false);
    // Pictures 0 and 2 take turns: the first is visible while the box is enabled, the second while
    // it is disabled.
    EXPECT_TRUE(box->picture(2)->isVisible());
    EXPECT_FALSE(box->picture(0)->isVisible());
    box->setEnabled(true);
    EXPECT_TRUE(box->picture(0)->isVisible());
    EXPECT_FALSE(box->picture(2)->isVisible());
    // The height is fixed at 26 whatever is asked for.
    box->resize(300, 80);
    EXPECT_EQ(box->height(), 26);
}
