/*
 * Compares the totals kept in a list's header with the sums of its rows, and checks the one
 * message that names the differences. Each test builds a list through the fixture, upsets chosen
 * values with SQL, calls CheckListTotals and looks at both its result and the messages taken. The
 * context's disketteCheck feature chooses between two sets of pairs and texts, so it has to be set
 * before the call. The last test lets UpdateListTotals fill the header and follows the same sums
 * into the exported files.
 */
#include "export/CheckListTotals.h"
#include "export/DisketteFiles.h"
#include "lists/ListTotals.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/ListsFixture.h"

#include <QFile>

using namespace Qt::StringLiterals;
using Icon = MessageService::Icon;

class TotalsCheck : public ListsFixture
{
protected:
    // A list of two rows whose header carries exactly their sums.
    qlonglong balancedList()
    {
        const qlonglong mon = list(workshop(u"1234567890"_s, u"000"_s), u"000"_s, u"03"_s, u"07"_s, u"01"_s);
        // By column the two rows give days 30+20=50, daily wages 150, monthly wages 4000, then
        // 4250, 4300 and 298, and marriage allowance 250+250=500. The header's benefits of 250 are
        // the 200 and the 50 of this row together.
        row(mon, person(u"0011111111"_s), 1, {30, 100, 3000, 200, 50, 3250, 3300, 228, 10, 250, 0});
        row(mon, person(u"0022222222"_s), 2, {20, 50, 1000, 0, 0, 1000, 1000, 70, 0, 250, 0});
        exec(u"UPDATE Kar_Mon SET Mon_Bimeh = 2, Mon_Tdd = 50, Mon_TRooz = 150, Mon_TMah = 4000, Mon_TMaz = 250, "
             "Mon_TMash = 4250, Mon_TTotl = 4300, Mon_BimK = 298, Mon_SPOUSE = 500 WHERE ID = ?"_s,
             {mon});
        return mon;
    }
};

TEST_F(TotalsCheck, ReportsEveryDifferenceAtOnceInLetteredEntries)
{
    struct Case
    {
        const char* name;
        QStringList changes; // statements on the list, its key bound
        bool passes;
        QString report; // empty: nothing shown
    };
    // Letters follow the entries, not the pairs, so a lone difference gets the first letter
    // wherever its pair stands. A null total counts as 0: it differs from rows of 500 but agrees
    // with rows that are null themselves. Amounts compare as numbers, so 4000 stored as an integer
    // equals 3000 + 1000.0.
    const Case cases[] = {
        {"all pairs equal", {}, true, {}},
        {"a person and the daily wages differ",
         {u"UPDATE Kar_Mon SET Mon_Bimeh = 3, Mon_TRooz = 160 WHERE ID = ?"_s},
         false,
         u"الف-تعداد نفرات ريزليست با ليست ماهانه مغايرت دارد\r\nتعداد نفرات در ليست ماهانه=3\r\n"
         "تعداد نفرات در ريز ليست=2\r\n"
         "ب-جمع دستمزد روزانه ريزليست با ليست ماهانه مغايرت دارد\r\nجمع دستمزد روزانه در ليست ماهانه=160\r\n"
         "جمع دستمزد روزانه در ريز ليست=150\r\n"_s},
        {"a missing marriage allowance against rows of 500",
         {u"UPDATE Kar_Mon SET Mon_SPOUSE = NULL WHERE ID = ?"_s},
         false,
         u"الف-جمع حق تاهل ريزليست با ليست ماهانه مغايرت دارد\r\nجمع حق تاهل در ليست ماهانه=0\r\n"
         "جمع حق تاهل در ريز ليست=500\r\n"_s},
        {"benefits of the header without the non-continuing ones",
         {u"UPDATE Kar_Mon SET Mon_TMaz = 200 WHERE ID = ?"_s},
         false,
         u"الف-جمع مزاياي ماهانه مشمول ريزليست با ليست ماهانه مغايرت دارد\r\n"
         "جمع مزاياي ماهانه مشمول در ليست ماهانه=200\r\nجمع مزاياي ماهانه مشمول در ريز ليست=250\r\n"_s},
        {"1000 against 1000.0",
         {u"UPDATE Kar_Work SET Wor_TotW = 1000.0 WHERE ID = ? AND Wor_Radif = 2"_s,
          u"UPDATE Kar_Mon SET Mon_TMah = CAST(4000 AS INTEGER) WHERE ID = ?"_s},
         true,
         {}},
        {"a missing header total against rows of 0",
         {u"UPDATE Kar_Work SET Wor_SPOUSE = NULL WHERE ID = ?"_s,
          u"UPDATE Kar_Mon SET Mon_SPOUSE = NULL WHERE ID = ?"_s},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case types the same workshop and people again, so it starts from empty tables; the
        // rows go before the list and people they refer to.
        exec(u"DELETE FROM Kar_Work"_s);
        exec(u"DELETE FROM Kar_Mon"_s);
        exec(u"DELETE FROM Bim_Spec"_s);
        exec(u"DELETE FROM Kar_Spec"_s);
        const qlonglong mon = balancedList();
        for (const QString& sql : c.changes)
            ASSERT_TRUE(exec(sql, {mon}));
        EXPECT_EQ(CheckListTotals(*run, ListKey(mon)), c.passes);
        // Taking the messages also empties the queue for the next case.
        const auto shown = messages.take();
        if (c.report.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        // Two differences still make one message, with both entries in its text.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, c.report);
        EXPECT_EQ(shown[0].kind, MessageService::Kind::Program);
        EXPECT_EQ(shown[0].icon, Icon::Stop);
    }
}

TEST_F(TotalsCheck, ListWithoutRowsCannotBeChecked)
{
    const qlonglong mon = list(workshop(u"1234567890"_s, u"000"_s), u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    // Nothing differs here, yet the result is false: a list without rows never counts as checked.
    EXPECT_FALSE(CheckListTotals(*run, ListKey(mon)));
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, u"جدول ريز کارکرد پر نشده اطلاعات را وارد کنيد "_s);
    EXPECT_EQ(shown[0].kind, MessageService::Kind::Plain);
    EXPECT_EQ(shown[0].icon, Icon::Question);

    // The earlier edition has no message of its own for it.
    m_context.features.disketteCheck = false;
    // The result stays false with the feature off; only the message falls away.
    EXPECT_FALSE(CheckListTotals(*run, ListKey(mon)));
    EXPECT_TRUE(messages.empty());
}

TEST_F(TotalsCheck, EarlierEditionChecksEightPairsWithItsOwnDaysTexts)
{
    const qlonglong mon = balancedList();
    // Its rows file carries the continuing benefits alone, and it has no marriage allowance.
    exec(u"UPDATE Kar_Mon SET Mon_Tdd = 51, Mon_TMaz = 200, Mon_SPOUSE = 7 WHERE ID = ?"_s, {mon});
    m_context.features.disketteCheck = false;
    EXPECT_FALSE(CheckListTotals(*run, ListKey(mon)));
    // Only the days are reported, 51 against 50. The benefits of 200 match the continuing ones
    // alone, 200+0, and the header's 7 for the marriage allowance is not compared with the rows'
    // 500.
    EXPECT_EQ(messages.takeTexts(),
              QStringList{u"الف-جمع روزهاي کارکرد ريزليست با ليست ماهانه مغايرت دارد\r\n"
                          " جمع روزهاي کارکرد در ليست ماهانه=51\r\n جمع روزهاي کارکرد در ريز ليست=50\r\n"_s});
}

TEST_F(TotalsCheck, ListBuiltByTheRecomputationPassesAndItsFilesAgree)
{
    const qlonglong mon = list(workshop(u"1234567890"_s, u"000"_s), u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    // The non-continuing benefits are 15, 30 and 45, so a row left out or counted twice changes
    // the sum.
    for (int i = 1; i <= 3; ++i)
        row(mon, person(u"001111111%1"_s.arg(i)), i, {30, 2, 50, 0, 15 * i, 50, 50, 4, 0, 100, 0});
    ASSERT_TRUE(exec(u"UPDATE Kar_Spec SET Kar_Mang = 'x', Kar_Adrs = 'x'"_s));
    ASSERT_TRUE(exec(u"UPDATE Bim_Spec SET Per_FName = 'x', Per_DName = 'x', Per_IdPl1 = 'x'"_s));
    ASSERT_TRUE(exec(u"UPDATE Kar_Work SET Wor_JobName = 'x'"_s));
    // The header was typed without totals and gets them only here. The check after it shows that
    // both functions add the rows up the same way.
    ASSERT_TRUE(UpdateListTotals(*run, ListKey(mon)));
    EXPECT_TRUE(CheckListTotals(*run, ListKey(mon)));
    EXPECT_TRUE(messages.empty());

    // The header line's totals are the sums of the rows lines' values.
    const DisketteTargets targets{tempPath(u"DSKKAR00.txt"_s), tempPath(u"DSKWOR00.txt"_s)};
    // False chooses the text form, which textPairTotals then reads back.
    ASSERT_EQ(WriteDisketteFiles(*run, ListKey(mon), false, targets, dataFolder()).outcome,
              DisketteResult::Outcome::Written);
    const ListFileGolden::TextPairTotals totals = ListFileGolden::textPairTotals(targets.header, targets.rows);
    EXPECT_EQ(totals.header, totals.rows);
    // Three rows of 30 days each; this fixed number keeps two equally empty results from passing.
    EXPECT_EQ(totals.header.value(4), 90.0);
}
