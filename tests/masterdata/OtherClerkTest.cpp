#include "controls/VGrid.h"
#include "core/ErrorRows.h"
#include "core/clsConnection.h"
#include "masterdata/frmKar_Spec.h"
#include "masterdata/frmPay.h"
#include "tests/support/WindowTest.h"

#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString RowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;

// What another clerk's program does to the row this clerk has on show, and what this clerk's save then meets.
struct Case
{
    const char* name;
    QStringList otherSaves;
    QString typed;
    QString told;
    QString shown; // the box after the refusal: the row as it now stands
    QStringList after;
};
} // namespace

// Two programs on one database: this clerk edits a row in a record window while another clerk's program saves or
// deletes it. The save over that work is told why and changes nothing, the window shows the row as it now stands
// (a deleted one leaves it), the clerk's change typed again over it is saved, and the other clerk is not kept
// waiting while a message is read.
class OtherClerk : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        otherClerk = connectWorking();
        exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) VALUES "
             u"(1, '0000000123', '000', 'نساجي البرز', 'رضا كريمي', 'تهران', '23')"_s);
        exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName) VALUES (1, '1000000001', 'احمدي')"_s);
        exec(
            u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (1, '03', '01', 100000, 5000)"_s);
    }
    void TearDown() override
    {
        delete form.data();
        otherClerk.reset();
        WindowTest::TearDown();
    }

    // Edits the shown row's box, lets the other clerk save first, then saves; true when the other clerk could write
    // the row (otherWrite) while each message showed.
    bool editAfterTheOther(RecordForm* window, int box, const QString& otherWrite, const Case& c)
    {
        form = window;
        activate(form);
        press(Qt::Key_F3);
        EXPECT_TRUE(form->isEntryState());
        for (const QString& sql : c.otherSaves)
            EXPECT_TRUE(otherClerk->Execute(sql));
        form->txt(box)->setFocus();
        form->txt(box)->selectAll();
        type(c.typed);
        bool otherWrote = true;
        messages.whileShown = [&](const MessageService::Message&) {
            otherWrote = otherWrote && otherClerk->Execute(otherWrite, true);
        };
        press(Qt::Key_F5);
        EXPECT_EQ(messages.takeTexts(), QStringList{c.told});
        EXPECT_EQ(form->txt(box)->text(), c.shown);
        const bool refusedChange = c.told == clsConnection::ErrorRowMessage(ErrorRow::NotStored);
        EXPECT_EQ(form->isEntryState(), refusedChange) << "a changed row is edited again, a deleted one left";
        if (refusedChange) {
            form->txt(box)->setFocus();
            form->txt(box)->selectAll();
            type(c.typed);
            press(Qt::Key_F5);
            EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice}) << "the change typed again is saved";
            EXPECT_FALSE(form->isEntryState());
        }
        messages.whileShown = nullptr;
        delete form.data();
        return otherWrote;
    }

    std::unique_ptr<clsConnection> otherClerk;
    QPointer<RecordForm> form;
};

TEST_F(OtherClerk, WorkshopSavedOverAnotherClerksChangeOrDeletionIsRefused)
{
    const QString notStored = clsConnection::ErrorRowMessage(ErrorRow::NotStored);
    // Each case starts from what the ones before left.
    const Case cases[] = {
        {"unchanged", {}, u"صنايع نو"_s, EditNotice, u"صنايع نو"_s, {u"صنايع نو|23"_s}},
        {"changed",
         {u"UPDATE Kar_Spec SET Kar_Rate = '20', Kar_Name = 'صنايع' WHERE Kar_ID = 1"_s},
         u"صنايع پارس"_s,
         notStored,
         u"صنايع"_s,
         {u"صنايع پارس|20"_s}},
        {"a list added for it",
         {u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym) VALUES (1, '000')"_s},
         u"صنايع ملي"_s,
         EditNotice,
         u"صنايع ملي"_s,
         {u"صنايع ملي|20"_s}},
        {"deleted",
         {u"DELETE FROM Kar_Mon WHERE Mon_Kar_ID = 1"_s, u"DELETE FROM Kar_Spec WHERE Kar_ID = 1"_s},
         u"آهن"_s,
         RowGone,
         QString(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(editAfterTheOther(new frmKar_Spec, 1, u"UPDATE Kar_Spec SET KAR_OPNO = '1'"_s, c))
            << "a message waited with the workshop locked";
        EXPECT_EQ(rows(u"SELECT Kar_Name, Kar_Rate FROM Kar_Spec WHERE Kar_ID = 1"_s), c.after);
    }
}

TEST_F(OtherClerk, WageRowSavedOverAnotherClerksChangeOrDeletionIsRefused)
{
    const QString notStored = clsConnection::ErrorRowMessage(ErrorRow::NotStored);
    const Case cases[] = {
        {"unchanged", {}, u"120000"_s, EditNotice, u"120000"_s, {u"01|120000|5000"_s}},
        {"changed",
         {u"UPDATE Bim_Wage SET Per_RMaz = 7000 WHERE Per_ID = 1"_s},
         u"130000"_s,
         notStored,
         u"120000"_s,
         {u"01|130000|7000"_s}},
        {"deleted", {u"DELETE FROM Bim_Wage WHERE Per_ID = 1"_s}, u"140000"_s, RowGone, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* wages = new frmPay;
        wages->hand({u"1"_s});
        EXPECT_TRUE(editAfterTheOther(wages, 2, u"UPDATE Bim_Wage SET per_opno = '1'"_s, c))
            << "a message waited with the wage row locked";
        EXPECT_EQ(rows(u"SELECT Per_MM, Per_Wage, Per_RMaz FROM Bim_Wage WHERE Per_ID = 1"_s), c.after);
    }
}
