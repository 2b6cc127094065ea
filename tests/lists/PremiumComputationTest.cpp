#include "lists/PremiumComputation.h"
#include "lists/ListTotals.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using P = PremiumComputation;

namespace {

// Types the boxes in the order given, as the clerk would, one whole text per box.
void type(P& model, const QList<std::pair<int, QString>>& boxes)
{
    for (const auto& [box, text] : boxes)
        model.setText(box, text);
}

} // namespace

TEST(RoundToNearest, HalvesGoUpAndNothingBelowAHalfDoes)
{
    const std::pair<double, const char*> cases[] = {
        {2.5, "3"},
        {2.4999, "2"},
        {-2.5, "-2"},
        {7, "7"},
        {0.49999999999999994, "0"},
        {1050 * 0.07, "74"},
        {1234 * 0.07, "86"},
        {50 * 0.07, "4"},
        {1050 * 0.03, "32"},
        {-0.2, "0"},
        {-0.7, "-1"},
        {4503599627370496.0, "4503599627370496"},
        {4503599627370495.5, "4503599627370496"},
        {9007199254740993.0, "9007199254740992"},
        {-0.0, "0"},
    };
    for (const auto& [x, expected] : cases) {
        SCOPED_TRACE(x);
        EXPECT_EQ(RoundToNearest(x), QString::fromLatin1(expected));
    }
}

TEST(PremiumComputation, TypedAmountsGiveTheSubjectTotalAndTheRoundedShare)
{
    struct Case
    {
        const char* name;
        QList<std::pair<int, QString>> typed;
        const char* monthlyWage;
        const char* benefitsWithMarriage;
        const char* subject;
        const char* share;
    };
    const Case cases[] = {
        {"15 x 70", {{P::Days, u"15"_s}, {P::Wage, u"70"_s}}, "1050", "0", "1050", "74"},
        {"1 x 50", {{P::Days, u"1"_s}, {P::Wage, u"50"_s}}, "50", "0", "50", "4"},
        {"10 x 123", {{P::Days, u"10"_s}, {P::Wage, u"123"_s}}, "1230", "0", "1230", "86"},
        {"31 x 3225", {{P::Days, u"31"_s}, {P::Wage, u"3225"_s}}, "99975", "0", "99975", "6998"},
        {"no wage, base 1000", {{P::Days, u"30"_s}, {P::SeniorityBase, u"1000"_s}}, "30000", "0", "30000", "2100"},
        {"base 12.5", {{P::Days, u"18"_s}, {P::SeniorityBase, u"12.5"_s}}, "225", "0", "225", "16"},
        {"every part",
         {{P::Days, u"10"_s},
          {P::Wage, u"100"_s},
          {P::SeniorityBase, u"5"_s},
          {P::Benefits, u"200"_s},
          {P::Marriage, u"50"_s},
          {P::OtherBenefits, u"0"_s}},
         "1050",
         "250",
         "1300",
         "91"},
        {"a 30-day month",
         {{P::Days, u"30"_s},
          {P::Wage, u"3463656"_s},
          {P::Benefits, u"9000000"_s},
          {P::Marriage, u"5000000"_s},
          {P::OtherBenefits, u"1500000"_s}},
         "103909680",
         "14000000",
         "119409680",
         "8358678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P model;
        type(model, c.typed);
        EXPECT_EQ(model.text(P::MonthlyWage), QString::fromLatin1(c.monthlyWage));
        EXPECT_EQ(model.text(P::BenefitsWithMarriage), QString::fromLatin1(c.benefitsWithMarriage));
        EXPECT_EQ(model.text(P::Subject), QString::fromLatin1(c.subject));
        EXPECT_EQ(model.text(P::Total), QString::fromLatin1(c.subject));
        EXPECT_EQ(model.text(P::InsuredShare), QString::fromLatin1(c.share));
    }
}

TEST(PremiumComputation, HandSetBoxesHoldUntilABoxThatFeedsThemChanges)
{
    P model;
    type(model, {{P::Days, u"30"_s}, {P::Wage, u"100"_s}});
    EXPECT_EQ(model.setText(P::Total, u"3500"_s), QList<int>{P::Total}) << "box 6 feeds nothing";
    model.setText(P::InsuredShare, u"200"_s);
    EXPECT_EQ(model.text(P::InsuredShare), u"200"_s);

    const QList<int> changed = model.setText(P::OtherBenefits, u"1000"_s);
    EXPECT_EQ(changed.first(), P::OtherBenefits);
    EXPECT_TRUE(changed.contains(P::Subject) && changed.contains(P::Total) && changed.contains(P::InsuredShare));
    EXPECT_EQ(model.text(P::Subject), u"4000"_s);
    EXPECT_EQ(model.text(P::Total), u"4000"_s);
    EXPECT_EQ(model.text(P::InsuredShare), u"280"_s);
    EXPECT_TRUE(model.setText(P::OtherBenefits, u"1000"_s).isEmpty()) << "the same text runs nothing";

    // Computed values never take an exponent form.
    P tiny;
    type(tiny, {{P::Days, u"1"_s}, {P::SeniorityBase, u"0.00005"_s}});
    EXPECT_EQ(tiny.text(P::MonthlyWage), u"0.00005"_s);
}

TEST(PremiumComputation, DaysAreANumberFromOneTo31)
{
    const std::pair<const char*, bool> cases[] = {{"", true},    {"1", true},   {"4", true},   {"04", true},
                                                  {"31", true},  {"0", false},  {"00", false}, {"32", false},
                                                  {"45", false}, {"3a", false}, {" 3", false}};
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(P::daysAreValid(QString::fromLatin1(text)), valid);
    }
}

TEST(PremiumComputation, DatesAreCheckedAsTheyAreTypedAndSlashedOnlyWhenWhole)
{
    struct Case
    {
        const char* typed;
        P::DateProblem problem;
        const char* shown;
    };
    const Case cases[] = {
        {"140", P::DateProblem::None, "140"},
        {"1103", P::DateProblem::Year, ""},
        {"1503", P::DateProblem::Year, ""},
        {"1299", P::DateProblem::None, "1299"},
        {"140313", P::DateProblem::Month, ""},
        {"140300", P::DateProblem::Month, ""},
        {"14030105", P::DateProblem::None, "1403/01/05"},
        {"14031230", P::DateProblem::None, "1403/12/30"}, // a leap year
        {"14021230", P::DateProblem::Day, "14021230"},
        {"14030731", P::DateProblem::Day, "14030731"},
        {"14030100", P::DateProblem::Day, "14030100"},
        {"1403/01/0", P::DateProblem::None, "1403010"},
        {"1403/01/", P::DateProblem::None, "140301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        P model;
        model.setText(P::StartDate, QString::fromLatin1(c.typed));
        EXPECT_EQ(model.takeDateProblem(), c.problem);
        EXPECT_EQ(model.text(P::StartDate), QString::fromLatin1(c.shown));
    }

    // A shown date backspaced is never saved in a garbled form.
    P model;
    model.setText(P::StartDate, u"14030105"_s);
    EXPECT_EQ(model.storedDate(P::StartDate), u"14030105"_s);
    model.setText(P::StartDate, u"1403/01/0"_s);
    model.setText(P::StartDate, u"140301"_s);
    EXPECT_TRUE(model.validate({}).contains(u"       تاريخ آغاز بکار را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s));
}

TEST(PremiumComputation, SavingGathersEveryProblemAndComputesWhatIsLeftEmpty)
{
    P empty;
    EXPECT_EQ(empty.validate({}), QStringList({u"       شماره بيمه شده را وارد کنيد       "_s,
                                               u"       روزهاي کارکرد را وارد کنيد          "_s,
                                               u"       عنوان شغل را وارد کنيد        "_s}))
        << "box 1 became 0, which filled boxes 2, 5 and 6";
    EXPECT_EQ(empty.text(P::Wage), u"0"_s);
    EXPECT_EQ(empty.text(P::Subject), u"0"_s);

    P noTotals;
    noTotals.setText(P::Wage, u"10"_s);
    noTotals.setText(P::MonthlyWage, u""_s);
    noTotals.setText(P::Subject, u""_s);
    noTotals.setText(P::Total, u""_s);
    EXPECT_EQ(noTotals.validate({u"0012345678"_s, true, true}),
              QStringList({u"       روزهاي کارکرد را وارد کنيد          "_s,
                           u"       دستمزد ماهانه مشمول را وارد کنيد        "_s,
                           u"       جمع دستمزد و مزاياي ماهانه مشول را وارد کنيد          "_s,
                           u"       جمع دستمزد و مزاياي ماهانه مشول و غير مشمول را وارد کنيد      "_s}));

    const P::Lookups found{u"0012345678"_s, true, true};
    P noWage;
    type(noWage, {{P::Days, u"10"_s}, {P::SeniorityBase, u"5"_s}});
    EXPECT_TRUE(noWage.validate(found).isEmpty());
    EXPECT_EQ(noWage.text(P::MonthlyWage), u"50"_s);
    EXPECT_EQ(noWage.subjectBenefits(), 0.0) << "computed, not empty";
    EXPECT_EQ(noWage.seniorityPay(), 50.0);

    P subjectTyped;
    type(subjectTyped, {{P::Days, u"30"_s}, {P::Subject, u"1000"_s}});
    EXPECT_TRUE(subjectTyped.validate(found).isEmpty());
    EXPECT_EQ(subjectTyped.text(P::InsuredShare), u"70"_s);

    P unknownPerson;
    type(unknownPerson, {{P::Days, u"30"_s}, {P::Wage, u"10"_s}});
    EXPECT_EQ(unknownPerson.validate({u"0099999999"_s, false, true}),
              QStringList{u"       شماره بيمه شده را وارد کنيد       "_s});

    // Boxes 10 and 11 take any key, so what they hold is checked as a non-negative number.
    const std::pair<const char*, bool> numbers[] = {{"", true},    {"12", true},     {"12.5", true}, {".5", true},
                                                    {"-1", false}, {"1.2.3", false}, {"1e3", false}, {"abc", false}};
    for (const auto& [text, valid] : numbers) {
        SCOPED_TRACE(text);
        P model;
        type(model, {{P::Days, u"30"_s},
                     {P::SeniorityBase, QString::fromLatin1(text)},
                     {P::Marriage, QString::fromLatin1(text)}});
        const QStringList lines = model.validate(found);
        EXPECT_EQ(lines.contains(u"       پايه سنواتي (روزانه) را بصورت صحيح وارد کنيد       "_s), !valid);
        EXPECT_EQ(lines.contains(u"       حق تاهل (ماهانه) را بصورت صحيح وارد کنيد       "_s), !valid);
    }
}

TEST(PremiumComputation, LoadingKeepsStoredValuesAndRecomputesOnlyARowThatBreaksTheRules)
{
    struct Case
    {
        const char* name;
        P::StoredRow row;
        QList<std::pair<int, QString>> shown;
    };
    const Case cases[] = {
        {"hand-set monthly wage, share and a total above the subject",
         {30, 100, 2500, 250, 0, 2750, 4000, 300, u"14030105"_s, QVariant(), 5, 50},
         {{P::MonthlyWage, u"2500"_s},
          {P::Benefits, u"200"_s},
          {P::BenefitsWithMarriage, u"250"_s},
          {P::Subject, u"2750"_s},
          {P::Total, u"4000"_s},
          {P::InsuredShare, u"300"_s},
          {P::StartDate, u"1403/01/05"_s},
          {P::LeaveDate, u""_s}}},
        {"subject total not the sum of its parts",
         {30, 100, 3000, 250, 100, 9999, 9999, 700, u"1403/02/01"_s, u"1403/02"_s, QVariant(), 50},
         {{P::Subject, u"3350"_s},
          {P::Total, u"3350"_s},
          {P::InsuredShare, u"235"_s},
          {P::StartDate, u"1403/02/01"_s},
          {P::LeaveDate, u"1403/02"_s},
          {P::SeniorityBase, u""_s}}},
        {"a row of the time before the seniority columns",
         {30, 100, 3000, 200, 0, 3200, 3200, 224, QVariant(), QVariant(), QVariant(), QVariant()},
         {{P::Benefits, u"200"_s}, {P::BenefitsWithMarriage, u"200"_s}, {P::Subject, u"3200"_s}, {P::Marriage, u""_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P model;
        model.setText(P::Days, u"12"_s);
        model.load(c.row);
        for (const auto& [box, text] : c.shown) {
            SCOPED_TRACE(box);
            EXPECT_EQ(model.text(box), text);
        }
        EXPECT_FALSE(model.differsFromLoaded());
        EXPECT_EQ(model.takeDateProblem(), P::DateProblem::None);
    }

    P model;
    model.load(cases[0].row);
    model.setText(P::Total, u"4001"_s);
    EXPECT_TRUE(model.differsFromLoaded());
    model.setText(P::Total, u"4000"_s);
    EXPECT_FALSE(model.differsFromLoaded());
}

TEST(PremiumComputation, TheEarlierEditionHasItsOwnRulesAndChecksNothing)
{
    P model(EditionFeatures::Earlier());
    type(model, {{P::Days, u"10"_s},
                 {P::Wage, u"100"_s},
                 {P::Benefits, u"50"_s},
                 {P::OtherBenefits, u"25"_s},
                 {P::SeniorityBase, u"7"_s}});
    EXPECT_EQ(model.text(P::MonthlyWage), u"1000"_s) << "no seniority base";
    EXPECT_EQ(model.text(P::Subject), u"1075"_s);
    EXPECT_EQ(model.text(P::InsuredShare), u"75.25"_s) << "not rounded";
    EXPECT_EQ(model.text(P::Total), u""_s) << "typed by hand";

    model.setText(P::Days, u"45"_s);
    model.setText(P::StartDate, u"1103/1/5"_s);
    EXPECT_EQ(model.takeDateProblem(), P::DateProblem::None);
    EXPECT_EQ(model.text(P::StartDate), u"1103/1/5"_s);
    EXPECT_EQ(model.storedDate(P::StartDate), u"1103/1/5"_s);
    EXPECT_TRUE(model.validate({}).isEmpty());

    P loaded(EditionFeatures::Earlier());
    loaded.load({30, 100, 2500, 250, 0, 9999, 9999, 700, u"1403/1/5"_s, QVariant(), QVariant(), QVariant()});
    EXPECT_EQ(loaded.text(P::Benefits), u"250"_s);
    EXPECT_EQ(loaded.text(P::Subject), u"9999"_s);
    EXPECT_FALSE(loaded.differsFromLoaded());
}
