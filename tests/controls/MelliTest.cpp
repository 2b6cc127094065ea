/*
 * Exercises a box that takes a ten-digit code in three line edits of 3, 6 and 1 digits. Typing
 * moves the focus on as each part fills up, setValText() splits a whole value over the parts
 * without touching the focus, and ValText() joins them again. Tests that follow the focus show the
 * host first, because a widget in a hidden window cannot hold it.
 */
#include "controls/melli.h"
#include "core/FormFont.h"
#include "core/FormHelpers.h"
#include "tests/support/ControlsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

class NationalCodeBox : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The host is the parent and deletes the box, so the fixture keeps a plain pointer.
        box = new melli(host.get());
        box->move(40, 40);
    }
    // Each key goes wherever the focus is by then, as the clerk's keyboard sends it.
    void typeIntoFocus(const QString& text)
    {
        // The focused widget is looked up anew for every character, since a digit that fills one
        // part sends the next to another. Pending events run in between so that a focus change
        // still waiting takes effect first.
        for (QChar c : text) {
            TypeText(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    }
    QStringList parts() const { return {box->Text1->text(), box->Text3->text(), box->Text4->text()}; }

    melli* box = nullptr;
};

TEST_F(NationalCodeBox, TenDigitsTypedInOneRunFillTheThreeBoxes)
{
    showHost();
    EXPECT_EQ(box->ValText(), QString());
    box->Text1->setFocus();
    typeIntoFocus(u"12x3۴56-789 0"_s); // letters, signs and blanks are dropped, a Persian digit is a digit
    EXPECT_EQ(parts(), (QStringList{u"123"_s, u"456789"_s, u"0"_s}));
    EXPECT_EQ(box->ValText(), u"1234567890"_s);
    EXPECT_EQ(QApplication::focusWidget(), box->Text4);
}

TEST_F(NationalCodeBox, BackspaceEditsWithoutMovingTheFocusBack)
{
    showHost();
    box->Text1->setFocus();
    typeIntoFocus(u"1234"_s);
    ASSERT_EQ(QApplication::focusWidget(), box->Text3);
    // The first Backspace removes the 4; the second finds the middle part empty and must neither
    // delete from the first part nor go back to it.
    QTest::keyClick(box->Text3, Qt::Key_Backspace);
    QTest::keyClick(box->Text3, Qt::Key_Backspace);
    EXPECT_EQ(parts(), (QStringList{u"123"_s, QString(), QString()}));
    EXPECT_EQ(QApplication::focusWidget(), box->Text3);
}

TEST_F(NationalCodeBox, ValueSetIsSplitAcrossTheBoxes)
{
    struct Case
    {
        QString value;
        QStringList parts;
        QString readBack;
    };
    // The parts are filled from the left: five digits give 3 and 2 with the last part empty. Of
    // twelve digits the last two are dropped, so the value read back is shorter than the one set.
    const Case cases[] = {
        {u"1234567890"_s, {u"123"_s, u"456789"_s, u"0"_s}, u"1234567890"_s},
        {u"12345"_s, {u"123"_s, u"45"_s, QString()}, u"12345"_s},
        {u"12"_s, {u"12"_s, QString(), QString()}, u"12"_s},
        {u"123456789012"_s, {u"123"_s, u"456789"_s, u"0"_s}, u"1234567890"_s},
        {QString(), {QString(), QString(), QString()}, QString()},
    };
    // Hidden, as on the employee window: setting it must not need the focus.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        box->setValText(c.value);
        EXPECT_EQ(parts(), c.parts);
        EXPECT_EQ(box->ValText(), c.readBack);
    }
    showHost();
    box->Text1->setFocus();
    // The first part is full after this, yet the focus stays, unlike when the digits are typed.
    box->setValText(u"9876543210"_s);
    EXPECT_EQ(QApplication::focusWidget(), box->Text1);
}

TEST_F(NationalCodeBox, KeepsItsLayoutAndFontsInARightToLeftWindow)
{
    // The form font is global; the rollbacks restore name and size when the test ends, even if a
    // check fails. The name is padded with blanks to 20 characters.
    const QScopedValueRollback name(FormFontName, u"Tahoma"_s.leftJustified(20, u' '));
    const QScopedValueRollback size(FormFontSize, quint8(14));
    SetFormFont(*host);
    showHost();
    EXPECT_EQ(box->size(), QSize(139, 41));
    // Left to right whatever the window: the first three digits stay on the left.
    EXPECT_EQ(box->Text1->geometry(), QRect(8, 8, 25, 25));
    // The first part ends at 8 + 25 = 33, which leaves 7 pixels for the label before the second
    // part at 40.
    EXPECT_EQ(box->Text3->geometry(), QRect(40, 8, 41, 25));
    EXPECT_EQ(box->Text4->geometry(), QRect(88, 8, 17, 25));
    EXPECT_LT(box->Label1->x(), box->Text3->x());
    // The form font of size 14 must not reach the parts or the label, which keep sizes of their
    // own.
    EXPECT_EQ(box->Text1->font().pointSizeF(), 8.25);
    EXPECT_EQ(box->Label1->font().pointSize(), 24);
}
