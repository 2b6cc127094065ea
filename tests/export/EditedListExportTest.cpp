#include "export/CheckListTotals.h"
#include "core/ShowHanded.h"
#include "export/frmDiskette.h"
#include "lists/PremiumComputation.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/ListWindowsFixture.h"

#include "controls/SearchCombo.h"
#include "core/mdlMain.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using P = PremiumComputation;

class EditedListExport : public ListWindows
{
protected:
    void TearDown() override
    {
        delete diskette.data();
        ListWindows::TearDown();
    }

    QPointer<frmDiskette> diskette;
};

// Rows typed by the clerk, each with non-continuing benefits inside its subject total, leave a header that the
// check passes and whose totals the written rows add up to.
TEST_F(EditedListExport, ARowEditorListPassesTheCheckAndItsHeaderCarriesItsRowsSums)
{
    struct Typed
    {
        QString wage, benefits, marriage, other;
    };
    const Typed typed[] = {
        {u"35"_s, u"0"_s, u"0"_s, u"15"_s}, {u"30"_s, u"5"_s, u"0"_s, u"15"_s}, {u"20"_s, u"0"_s, u"10"_s, u"20"_s}};
    for (int i = 1; i <= 3; ++i)
        person(i, u"001000000%1"_s.arg(i), u"خانواده%1"_s.arg(4 - i), u"نام%1"_s.arg(i), u"000123"_s);
    exec(u"UPDATE Bim_Spec SET Per_DName = 'پدر', Per_IdPl1 = 'قم'"_s);
    openRows(ListA);
    ASSERT_NE(openEditor(Qt::Key_F2), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        editorWindow->scboWork()->textBox()->setFocus();
        type(u"001000000%1"_s.arg(i + 1));
        retype(P::Days, u"1"_s);
        retype(P::Wage, typed[i].wage);
        retype(P::Benefits, typed[i].benefits);
        retype(P::Marriage, typed[i].marriage);
        retype(P::OtherBenefits, typed[i].other);
        retype(P::StartDate, u"14030205"_s);
        EXPECT_EQ(box(P::Subject), u"50"_s);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.takeTexts().size(), 1);
    }
    ASSERT_EQ(rows(u"SELECT count(*), sum(Wor_TotM), min(Wor_TotE) FROM Kar_Work WHERE ID = ?"_s, {ListA}),
              QStringList{u"3|150|15"_s});

    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    EXPECT_TRUE(CheckListTotals(run, ListKey(ListA)));
    EXPECT_TRUE(messages.empty());

    // Written by the export window in the text form, into a folder the window keeps for the next time.
    const QString stick = tempPath(u"stick"_s);
    QDir().mkpath(stick);
    diskette = ShowHanded<frmDiskette>(nullptr, {ListKey(ListA), {}});
    activate(diskette);
    diskette->txtDiskette[0]->setText(stick + u"/DSKKAR00"_s);
    diskette->txtDiskette[1]->setText(stick + u"/DSKWOR00"_s);
    QTest::mouseClick(diskette->chkFormat[1], Qt::LeftButton);
    QTest::mouseClick(diskette->cmdOK, Qt::LeftButton);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".عمليات انتقال اطلاعات به ديسكت با موفقيت انجام شد"_s});
    const ListFileGolden::TextPairTotals totals =
        ListFileGolden::textPairTotals(stick + u"/DSKKAR00.txt"_s, stick + u"/DSKWOR00.txt"_s);
    EXPECT_EQ(totals.header, totals.rows);
    EXPECT_EQ(totals.header.value(4), 65.0); // benefits: the continuing ones, marriage allowance and the others
    EXPECT_EQ(settings->text(u"Diskette"_s, u"Folder"_s), stick);
}
