/*
 * Checks the rules behind the list header without a window. The first part feeds box texts to
 * ListHeaderComputation and reads the derived totals and shares; the second stores workshops and
 * lists in a database and asks for the next free list number and for duplicates. Both number
 * functions share a ListSeqKey of year, month, contract row and workshop, which decides which
 * stored lists count.
 */
#include "lists/ListHeader.h"
#include "tests/support/ListsFixture.h"

using namespace Qt::StringLiterals;
using H = ListHeaderComputation;

// Goes from typed amounts to the subject total and on to its 7, 20 and 3 percent. A subject total
// of 1050 gives 73.5, 210 and 31.5, so both halves must go up, to 74 and 32.
TEST(ListHeaderComputation, SharesFollowTheSubjectTotalRoundedHalfUp)
{
    struct Case
    {
        const char* name;
        std::optional<double> rowsShare;
        QList<std::pair<int, QString>> typed;
        const char* subject;
        const char* insured;
        const char* employer;
        const char* unemployment;
    };
    const Case cases[] = {
        {"500 + 250", std::nullopt, {{H::MonthlyWages, u"500"_s}, {H::Benefits, u"250"_s}}, "750", "53", "150", "23"},
        {"101, box 8 empty", std::nullopt, {{H::MonthlyWages, u"101"_s}}, "101", "7", "20", "3"},
        {"subject typed",
         std::nullopt,
         {{H::MonthlyWages, u"500"_s}, {H::Subject, u"1050"_s}},
         "1050",
         "74",
         "210",
         "32"},
        // Two rows of 50: each row's share is 4, and the header shows their sum, not 7 % of 100.
        {"a list with rows", 8.0, {{H::MonthlyWages, u"100"_s}}, "100", "8", "20", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H model;
        // Set before the texts, so the computation they start already knows whether the insured
        // share comes from the rows.
        model.setRowsInsuredShare(c.rowsShare);
        for (const auto& [box, text] : c.typed)
            model.setText(box, text);
        EXPECT_EQ(model.text(H::Subject), QString::fromLatin1(c.subject));
        EXPECT_EQ(model.text(H::InsuredShare), QString::fromLatin1(c.insured));
        EXPECT_EQ(model.text(H::EmployerShare), QString::fromLatin1(c.employer));
        EXPECT_EQ(model.text(H::UnemploymentShare), QString::fromLatin1(c.unemployment));
    }

    H model;
    model.setText(H::MonthlyWages, u"500"_s);
    model.setText(H::EmployerShare, u"1"_s);
    // setText returns the boxes that changed, the typed one first and then those derived from it.
    EXPECT_EQ(model.setText(H::Benefits, u"250"_s),
              QList<int>({H::Benefits, H::Subject, H::InsuredShare, H::EmployerShare, H::UnemploymentShare}));
    EXPECT_EQ(model.text(H::EmployerShare), u"150"_s) << "a hand-set share holds only until box 9 changes";

    // load takes over stored values as they are: 9 stays, although 7 percent of 100 would be 7.
    // Opening an old list therefore does not alter its amounts.
    H stored;
    stored.load(H::Subject, u"100"_s);
    stored.load(H::InsuredShare, u"9"_s);
    EXPECT_EQ(stored.text(H::InsuredShare), u"9"_s);

    H earlier(EditionFeatures::Earlier());
    earlier.setText(H::MonthlyWages, u"500"_s);
    EXPECT_EQ(earlier.text(H::Subject), u""_s);
}

class ListNumbers : public ListsFixture
{};

// The highest number is sought among lists with the same workshop, contract row, year and month.
// Periods compare as numbers too, so 5 matches 05 and 3 matches 03.
TEST_F(ListNumbers, TheProposalIsTheHighestNumberPlusOneInTwoDigits)
{
    const qlonglong w = workshop(u"0000000001"_s, u"000"_s);
    const qlonglong other = workshop(u"0000000001"_s, u"001"_s);
    list(w, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    list(w, u"000"_s, u"03"_s, u"07"_s, u"02"_s);
    list(other, u"001"_s, u"03"_s, u"07"_s, u"01"_s);
    list(w, u"000"_s, u"03"_s, u"05"_s, u"01"_s);
    // Stored without its zero on purpose: as text 5 sorts above 10 and would lead to 06, as a
    // number 10 is the highest and leads to 11.
    list(w, u"000"_s, u"03"_s, u"09"_s, u"5"_s);
    list(w, u"000"_s, u"03"_s, u"09"_s, u"10"_s);

    struct Case
    {
        const char* name;
        ListSeqKey key;
        const char* proposed;
    };
    // The last key turns the contract row off, so the unknown 999 does not matter and the lists 01
    // and 02 are still counted.
    const Case cases[] = {
        {"01 and 02 stored", {u"03"_s, u"07"_s, u"000"_s, double(w)}, "03"},
        {"a new month", {u"03"_s, u"08"_s, u"000"_s, double(w)}, "01"},
        {"the other contract row", {u"03"_s, u"07"_s, u"001"_s, double(other)}, "02"},
        {"month typed as 5", {u"03"_s, u"5"_s, u"000"_s, double(w)}, "02"},
        {"year typed as 3", {u"3"_s, u"07"_s, u"000"_s, double(w)}, "03"},
        {"5 and 10 stored", {u"03"_s, u"09"_s, u"000"_s, double(w)}, "11"},
        {"earlier edition: no contract row", {u"03"_s, u"07"_s, u"999"_s, double(w), false}, "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextListSeq(*run, c.key), QString::fromLatin1(c.proposed));
    }
    EXPECT_EQ(StoredListSeq(u"5"_s), u"05"_s);
    EXPECT_EQ(StoredListSeq(u"12"_s), u"12"_s);
}

TEST_F(ListNumbers, ADuplicateIsFoundByNumberAndNotInTheListItself)
{
    const qlonglong w = workshop(u"0000000001"_s, u"000"_s);
    const qlonglong mine = list(w, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    // The month is 7 here and 07 in the table, so each lookup with this key also depends on the
    // comparison by number.
    const ListSeqKey key{u"03"_s, u"7"_s, u"000"_s, double(w)};
    EXPECT_EQ(ListSeqTaken(*run, key, u"1"_s), true);
    // The extra key leaves one list out of the search. Without it, saving an edited list under its
    // unchanged number would be refused.
    EXPECT_EQ(ListSeqTaken(*run, key, u"01"_s, ListKey(mine)), false) << "the list being edited";
    EXPECT_EQ(ListSeqTaken(*run, key, u"02"_s), false);
    EXPECT_EQ(ListSeqTaken(*run, {u"03"_s, u"07"_s, u"001"_s, double(w)}, u"01"_s), false);
}
