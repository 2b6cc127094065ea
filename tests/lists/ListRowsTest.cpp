/*
 * Checks that the rows of a list stay numbered 1, 2, 3 without gaps. Each test stores rows with
 * chosen numbers in the list made by SetUp, lets ListStore delete or renumber, and compares the
 * outcome as one string from numbering().
 */
#include "lists/ListStore.h"
#include "tests/support/ListsFixture.h"

using namespace Qt::StringLiterals;

class ListRows : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        mon = list(workshop(u"0000000001"_s, u"000"_s), u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    }
    // Person by row number, in row order.
    QString numbering()
    {
        // A row reads as person:number, so "p4:3" shows both who stayed and which number they got.
        Recordset rs;
        EXPECT_TRUE(run->RunMySql(rs,
                                  u"SELECT Per_Bim || ':' || Wor_Radif FROM Kar_Work JOIN Bim_Spec USING (Per_ID) "
                                  "WHERE ID = ? ORDER BY Wor_Radif"_s,
                                  {mon}));
        QStringList rows;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            rows << rs.Fields(0).toString();
        return rows.join(u' ');
    }
    qlonglong rowOf(const QString& bim, int radif)
    {
        const qlonglong per = person(bim);
        row(mon, per, radif, {});
        return per;
    }

    qlonglong mon = 0;
};

TEST_F(ListRows, DeletingARowLeavesTheOthersNumberedWithoutAGap)
{
    // Index 0 stays unused so that the index equals the row number. Adding from 5 down to 1 makes
    // the order of insertion the reverse of the row order.
    QList<qlonglong> people(6);
    for (int radif = 5; radif >= 1; --radif)
        people[radif] = rowOf(u"p%1"_s.arg(radif), radif);

    EXPECT_EQ(ListStore(*run).deleteRow(ListKey(mon), double(people[3]), 3), RowOutcome::Done);
    EXPECT_EQ(numbering(), u"p1:1 p2:2 p4:3 p5:4"_s);

    // A window that still shows p5 as row 5 finds nothing to delete and changes nothing.
    EXPECT_EQ(ListStore(*run).deleteRow(ListKey(mon), double(people[5]), 5), RowOutcome::NotFound);
    // Row 2 exists but belongs to p2: person and number must both match.
    EXPECT_EQ(ListStore(*run).deleteRow(ListKey(mon), double(people[1]), 2), RowOutcome::NotFound);
    EXPECT_EQ(numbering(), u"p1:1 p2:2 p4:3 p5:4"_s);
    EXPECT_EQ(ListStore(*run).nextRowNumber(ListKey(mon)), 5.0);
}

TEST_F(ListRows, RenumberingMendsRepeatedAndMissingNumbers)
{
    rowOf(u"a"_s, 2);
    rowOf(u"b"_s, 2);
    rowOf(u"c"_s, 7);
    rowOf(u"d"_s, 1);
    ASSERT_TRUE(ListStore(*run).renumberRows(ListKey(mon)));
    // The old numbers decide the order, 1, 2, 2, 7, and of the two equal ones the row added first
    // stays first.
    EXPECT_EQ(numbering(), u"d:1 a:2 b:3 c:4"_s);
    EXPECT_EQ(ListStore(*run).nextRowNumber(ListKey(mon + 1)), 1.0) << "a list without rows";
}
