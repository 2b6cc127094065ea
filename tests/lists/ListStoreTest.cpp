#include "lists/ListStore.h"
#include "tests/lists/ListsFixture.h"

using namespace Qt::StringLiterals;

class ListStoreWrites : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        karId = workshop(u"0000000001"_s, u"012"_s);
    }
    ListHeader typed() const
    {
        ListHeader h;
        h.Kar_ID = karId;
        h.MonPym = u"012"_s;
        h.Mon_YY = u"03"_s;
        h.Mon_MM = u"07"_s;
        h.Mon_Seq = u"01"_s;
        h.Mon_Bimeh = 2;
        h.Mon_TMash = 123456789012.0;
        h.Mon_BimH = 4;
        h.Mon_INC = 5;
        h.Mon_SPOUSE = 6;
        h.Mon_DSK_INC = 7;
        return h;
    }
    ListKey lastList() { return ListKey(value(u"SELECT MAX(ID) FROM Kar_Mon"_s).toLongLong()); }

    qlonglong karId = 0;
};

// Both editions write the header from one column table; the earlier one leaves the 1403 columns alone.
TEST_F(ListStoreWrites, TheHeaderIsWrittenAsEachEditionHasItsColumns)
{
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "current");
        m_context.features = earlier ? EditionFeatures::Earlier() : EditionFeatures();
        ListStore store(*run);
        ASSERT_TRUE(store.addHeader(typed()));
        const ListKey list = lastList();
        ListHeader changed = typed();
        changed.Mon_Seq = u"02"_s;
        ASSERT_TRUE(store.changeHeader(list, changed));
        const ListHeaderRead read = store.header(list);
        ASSERT_TRUE(read.found());
        EXPECT_EQ(read.header.Kar_ID, std::optional<qint64>(karId));
        EXPECT_EQ(read.header.Mon_Seq, ListText(u"02"_s));
        EXPECT_EQ(read.header.Mon_TMash, ListAmount(123456789012.0));
        EXPECT_EQ(read.header.Mon_BimH, ListAmount(4));
        // Numbers compared as numbers: the engines spell a stored amount differently.
        for (const auto& [column, expected] :
             {std::pair{u"Mon_INC"_s, 5.0}, {u"Mon_SPOUSE"_s, 6.0}, {u"Mon_DSK_INC"_s, 7.0}}) {
            const QVariant stored = value(u"SELECT %1 FROM Kar_Mon WHERE ID = ?"_s.arg(column), {list.bound()});
            if (earlier)
                EXPECT_TRUE(stored.isNull()) << column.toStdString();
            else
                EXPECT_EQ(stored.toDouble(), expected) << column.toStdString();
        }
        ASSERT_TRUE(store.removeList(list));
        EXPECT_EQ(store.header(list).outcome, ListHeaderRead::Outcome::Missing);
    }
}

TEST_F(ListStoreWrites, TheCounterCountsFromNothingAndAGoneListIsNotCounted)
{
    ListStore store(*run);
    const ListKey list(this->list(karId, u"012"_s, u"03"_s, u"07"_s, u"01"_s));
    exec(u"UPDATE Kar_Mon SET Mon_Disk = NULL"_s);
    EXPECT_TRUE(store.raiseCounter(list));
    EXPECT_TRUE(store.raiseCounter(list));
    EXPECT_EQ(store.header(list).header.Mon_Disk, ListAmount(2));
    EXPECT_FALSE(store.raiseCounter(ListKey(list.id() + 1)));
}

// A row takes its list's own contract row, and the list is marked as having rows.
TEST_F(ListStoreWrites, ARowIsAddedUnderTheNextNumberWithTheListsContractRow)
{
    const qlonglong per = person(u"0000000011"_s);
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "current");
        m_context.features = earlier ? EditionFeatures::Earlier() : EditionFeatures();
        ListStore store(*run);
        const ListKey list(this->list(karId, u"012"_s, earlier ? u"04"_s : u"03"_s, u"07"_s, u"01"_s));
        ListRowEntry row;
        row.Per_ID = per;
        row.Wor_Days = 30;
        row.Wor_TotM = 1000;
        row.Wor_INC_DD = 90;
        row.Wor_JobCod = u"1234"_s;
        ASSERT_TRUE(store.addRow(list, row));
        EXPECT_EQ(value(u"SELECT Wor_Radif || '/' || COALESCE(Wor_Pym, '-') || '/' || COALESCE(Wor_JobCod, '-') "
                        "FROM Kar_Work WHERE ID = ?"_s,
                        {list.bound()})
                      .toString(),
                  earlier ? u"1/-/-"_s : u"1/012/1234"_s);
        EXPECT_EQ(value(u"SELECT Mon_LType FROM Kar_Mon WHERE ID = ?"_s, {list.bound()}).toString(), u"1"_s);
        const QVariant seniority = value(u"SELECT Mon_INC FROM Kar_Mon WHERE ID = ?"_s, {list.bound()});
        if (earlier)
            EXPECT_TRUE(seniority.isNull());
        else
            EXPECT_EQ(seniority.toDouble(), 90.0);
        row.Wor_Days = 29;
        ASSERT_TRUE(store.changeRow(list, double(per), 1, row));
        EXPECT_EQ(value(u"SELECT Wor_Days FROM Kar_Work WHERE ID = ?"_s, {list.bound()}).toInt(), 29);
    }
}
