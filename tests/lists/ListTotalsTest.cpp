#include "lists/ListTotals.h"
#include "core/NumberText.h"
#include "lists/WageInForce.h"
#include "tests/support/ListsFixture.h"
#include "tests/support/StorageFaults.h"

using namespace Qt::StringLiterals;

class ListTotals : public ListsFixture
{
protected:
    qlonglong newList()
    {
        const qlonglong w = workshop(u"%1"_s.arg(++m_workshops, 10, 10, QChar(u'0')), u"000"_s);
        const qlonglong mon = list(w, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
        exec(u"UPDATE Kar_Mon SET Mon_BimH = 44, Mon_INC = 9, Mon_TMash = 1, Mon_BimK = 1 WHERE ID = ?"_s, {mon});
        return mon;
    }
    // The header's totals as numbers, whatever column type holds them.
    QString header(qlonglong mon)
    {
        QStringList numbers;
        for (const char* column :
             {"Mon_Bimeh", "Mon_Tdd", "Mon_TRooz", "Mon_TMah", "Mon_TMaz", "Mon_TMash", "Mon_TTotl", "Mon_BimK",
              "Mon_BimF", "Mon_BimB", "Mon_SPOUSE", "Mon_DSK_INC", "Mon_BimH", "Mon_INC"}) {
            const QVariant v = value(u"SELECT %1 FROM Kar_Mon WHERE ID = ?"_s.arg(QString::fromLatin1(column)), {mon});
            numbers << (v.isNull() ? u"null"_s : PlainNumberText(v.toDouble()));
        }
        return numbers.join(u' ');
    }

private:
    int m_workshops = 0;
};

TEST_F(ListTotals, TheHeaderTakesTheSumsOfItsRows)
{
    struct Case
    {
        const char* name;
        QList<Row> rows;
        // count days wage totW tMaz tMash tTotl bimK bimF bimB spouse dskInc bimH inc
        const char* header;
    };
    const Case cases[] = {
        {"two rows of 50",
         {{30, 1, 50, 0, 0, 50, 50, 4, 0, 0, 0}, {30, 1, 50, 0, 0, 50, 50, 4, 0, 0, 0}},
         "2 60 2 100 0 100 100 8 20 3 0 0 44 9"},
        {"a subject total of 1050",
         {{30, 35, 1050, 0, 0, 1050, 1200, 74, 0, 0, 0}},
         "1 30 35 1050 0 1050 1200 74 210 32 0 0 44 9"},
        {"non-continuing benefits count with the continuing ones",
         {{30, 10, 300, 250, 40, 590, 590, 41, 2, 50, 60}},
         "1 30 10 300 290 590 590 41 118 18 50 60 44 9"},
        {"rows without the 1403 columns",
         {{30, 10, 300, 0, 0, 300, 300, 21, QVariant(), QVariant(), QVariant()},
          {20, 10, 200, QVariant(), QVariant(), 200, 200, 14, 3, 5, 60}},
         "2 50 20 500 0 500 500 35 100 15 5 60 44 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong mon = newList();
        for (int i = 0; i < c.rows.size(); ++i)
            row(mon, person(u"00%1"_s.arg(mon * 10 + i, 8, 10, QChar(u'0'))), i + 1, c.rows.at(i));
        EXPECT_TRUE(UpdateListTotals(*run, ListKey(mon)));
        EXPECT_EQ(header(mon), QString::fromLatin1(c.header));
    }
}

TEST_F(ListTotals, AListWithoutRowsKeepsItsHeader)
{
    const qlonglong mon = newList();
    const QString before = value(u"SELECT Mon_TMash || ' ' || Mon_BimK FROM Kar_Mon WHERE ID = ?"_s, {mon}).toString();
    EXPECT_TRUE(UpdateListTotals(*run, ListKey(mon)));
    EXPECT_EQ(value(u"SELECT Mon_TMash || ' ' || Mon_BimK FROM Kar_Mon WHERE ID = ?"_s, {mon}).toString(), before);
    const ListRowSums sums = LoadListRowSums(*run, ListKey(mon));
    EXPECT_TRUE(sums.ok);
    EXPECT_FALSE(sums.hasRows);
}

TEST_F(ListTotals, AFailingHeaderUpdateFailsTheCallersTransaction)
{
    const qlonglong mon = newList();
    for (const QString& statement :
         RefusingTrigger(connection->cnn(), u"refuse"_s, u"BEFORE UPDATE OF Mon_TMash ON Kar_Mon"_s, u"refused"_s))
        ASSERT_TRUE(run->IDU(statement));
    ASSERT_TRUE(connection->BeginTrans());
    row(mon, person(u"0000000001"_s), 1, {30, 1, 50, 0, 0, 50, 50, 4, 0, 0, 0});
    EXPECT_FALSE(UpdateListTotals(*run, ListKey(mon)));
    EXPECT_EQ(messages.takeTexts().size(), 1) << "the data layer reports the failed statement";
    ASSERT_TRUE(connection->RollBackTrans());
    EXPECT_EQ(value(u"SELECT Count(*) FROM Kar_Work WHERE ID = ?"_s, {mon}).toInt(), 0);
}

TEST_F(ListTotals, HintsShowTheRowSumOfTheFocusedBox)
{
    const qlonglong mon = newList();
    row(mon, person(u"0000000001"_s), 1, {30, 10, 300, 250, 40, 590, 600, 41, 2, 50, 60});
    const ListRowSums sums = LoadListRowSums(*run, ListKey(mon));
    struct Case
    {
        int box;
        bool earlier;
        const char* value; // nullptr: panels emptied and hidden
    };
    const Case cases[] = {{4, false, "1"},   {8, false, "290"},  {9, false, "590"},    {11, false, "41"},
                          {15, false, "60"}, {18, false, "50"},  {12, false, nullptr}, {8, true, "590"},
                          {10, true, "600"}, {15, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const std::optional<RowSumHint> hint =
            RowSumHintFor(c.box, u"سال"_s, sums, c.earlier ? EditionFeatures::Earlier() : EditionFeatures{});
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(hint->visible, c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(hint->panel1, QString(19, u' ') + QString::fromLatin1(c.value) + QString(7, u' '));
            EXPECT_TRUE(hint->panel2.startsWith(QString(7, u' ') + u"سال"_s));
        }
    }
    EXPECT_FALSE(RowSumHintFor(4, u"سال"_s, ListRowSums{}, EditionFeatures{}).has_value());
}

TEST_F(ListTotals, TheWageInForceIsTheNewestNotAfterTheListsPeriodAcrossTheCentury)
{
    const qlonglong per = person(u"0000000001"_s);
    wage(per, u"99"_s, u"11"_s, 9911);
    wage(per, u"99"_s, u"12"_s, 9912);
    wage(per, u"00"_s, u"02"_s, 2);
    wage(person(u"0000000002"_s), u"00"_s, u"01"_s, 1);
    const std::pair<QString, int> cases[] = {{u"0001"_s, 9912}, {u"0002"_s, 2},      {u"0309"_s, 2},
                                             {u"9911"_s, 9911}, {u"140001"_s, 9912}, {u"9910"_s, 0}};
    for (const auto& [period, expected] : cases) {
        SCOPED_TRACE(period.toStdString());
        const WageInForce found = FindWageInForce(*run, double(per), period.chopped(2), period.right(2));
        EXPECT_TRUE(found.ok);
        EXPECT_EQ(found.found, expected != 0);
        EXPECT_EQ(found.wage.toInt(), expected);
    }
}
