#include "core/Edition.h"
#include "core/frmMain.h"
#include "lists/frmKar_Mon.h"
#include "lists/frmList_Mon.h"
#include "tests/lists/ListWindowTest.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {
// Every input and label of the window lies inside it and shows its whole text.
void ExpectAllInSight(QWidget* window)
{
    const QRect inside = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget)))
            continue;
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(inside.contains(place)) << widget->objectName().toStdString() << " of "
                                            << window->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width() - label->margin() * 2)
                << label->text().toStdString();
        }
    }
}
} // namespace

class ListScreens : public ListWindowTest
{
};

// Writes both windows as the clerk sees them at 1366x768 into the build folder, for a look by eye.
TEST_F(ListScreens, BothWindowsShowEveryInputOnASmallScreen)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    list(11, 3, u"03"_s, u"06"_s, u"02"_s);
    Edition edition = Edition::Velmora();
    edition.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
    frmMain main(edition);
    main.resize(1366, 768);
    main.show();
    ASSERT_TRUE(WaitUntilActive(&main));
    auto* browser = qobject_cast<frmList_Mon*>(main.showMenuWindow(u"mnuKar_Work"_s));
    ASSERT_NE(browser, nullptr);
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR);
    main.grab().save(QDir(folder).filePath(u"frmList_Mon.png"_s));
    ExpectAllInSight(browser);

    browser->setFocus();
    press(Qt::Key_F3);
    auto* header = qobject_cast<frmKar_Mon*>(main.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(header, nullptr);
    header->txt(4)->setFocus();
    QCoreApplication::processEvents();
    main.grab().save(QDir(folder).filePath(u"frmKar_Mon.png"_s));
    ExpectAllInSight(header);
    // Hidden first, as closing does: the focused box is left before the window goes.
    header->hide();
    delete header;
    delete browser;
}
