/*
 * Drives windows as a clerk would and checks how they look. WindowTest adds the program's global
 * connection to the surroundings TestContext makes; key strokes go to the focused widget, and
 * rows, exec, lists and refuse use that same connection, so a test sees the data the window sees.
 * The free functions measure a window's layout and report what is cut off or stands on the wrong
 * side.
 */
#include "tests/support/WindowTest.h"

#include "core/ClsRunSql.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/StorageFaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

using namespace Qt::StringLiterals;

// qWait runs the event loop, without which the activation would not arrive. It polls about every 5
// ms for at most 5 seconds, and the last comparison decides, so an activation right at the
// deadline still counts.
bool WaitUntilActive(QWidget* window)
{
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != window->window() && !deadline.hasExpired())
        QTest::qWait(5);
    return QApplication::activeWindow() == window->window();
}

void ExpectEveryControlWhole(QWidget* window, QWidget* area)
{
    // The parent is the frame measured below; without one the function ends here rather than
    // follow a null pointer.
    ASSERT_TRUE(window->parentWidget());
    EXPECT_FALSE(window->parentWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect frame(window->parentWidget()->mapTo(area, QPoint(0, 0)), window->parentWidget()->size());
    EXPECT_TRUE(area->rect().contains(frame));
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        // Mapped to the window's own coordinates, so controls nested in group boxes or pages are
        // held against the same rectangle.
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window->rect().contains(place)) << widget->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The 8 pixels leave room for the button's border: a text 60 pixels wide needs a
            // button of at least 69.
            EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                << button->text().toStdString();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text())) << edit->text().toStdString();
        }
    }
    EXPECT_EQ(NumbersStandingLeft(window), QStringList{});
}

QStringList NumbersStandingLeft(QWidget* window)
{
    // Matches "12", "12.5" and "1403/05/12"; a sign, a thousands comma, Persian digits or an empty
    // text do not match, and such controls are passed over.
    static const QRegularExpression number(u"^[0-9][0-9/.]*$"_s);
    QStringList faults;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        const QString text = box->text();
        // Only a box with room to spare shows on which side its text stands.
        if (!box->isVisibleTo(window) || !number.match(text).hasMatch() ||
            box->fontMetrics().horizontalAdvance(text) > box->width() / 2)
            continue;
        // Qt does not tell where the text is drawn, so the cursor is put after the last character
        // and its place read, then put back. In a box 100 pixels wide, a 30-pixel number at the
        // left ends near 30, below the middle at 50, and is reported; at the right it ends near
        // 100. A number over 50 pixels wide was skipped above, since it would pass the middle from
        // either side.
        const int cursor = box->cursorPosition();
        box->setCursorPosition(int(text.size()));
        const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        box->setCursorPosition(cursor);
        if (end < box->width() / 2)
            faults << u"box "_s + box->objectName() + u": "_s + text;
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A label lays a number out left to right, and aligns it by that direction.
        const Qt::Alignment shown = QStyle::visualAlignment(Qt::LeftToRight, label->alignment());
        // isVisibleTo also counts labels of a window not yet shown. A centred number is accepted;
        // an alignment with no horizontal part counts as left.
        if (label->isVisibleTo(window) && number.match(label->text()).hasMatch() &&
            !(shown & (Qt::AlignRight | Qt::AlignHCenter)))
            faults << u"label "_s + label->objectName() + u": "_s + label->text();
    }
    return faults;
}

void WindowTest::SetUp()
{
    TestContext::SetUp();
    // A skip or failed assertion in the base leaves only the base's SetUp, so it is asked for here
    // before connecting to a database that may not exist.
    if (IsSkipped() || HasFatalFailure())
        return;
    configureWorking(GlobalConnection());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
}

void WindowTest::TearDown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->hide();
    }
    // The connections close before the base drops the server database, since PostgreSQL does not
    // normally drop one with sessions open.
    ReleaseGlobalConnections();
    TestContext::TearDown();
}

void WindowTest::activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(WaitUntilActive(window));
}

void WindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With no focused widget the key goes to the active window, so window-wide keys can still be
    // tested; type has no such fallback and fails.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    // Focus moves are queued after the key, as the clerk's next key would find them.
    QCoreApplication::processEvents();
}

void WindowTest::type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // The target is chosen once, so the whole text goes to it even if a key moves the focus
    // midway.
    TypeText(target, text);
    QCoreApplication::processEvents();
}

QStringList WindowTest::rows(const QString& sql, const QVariantList& params)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    Recordset rs;
    EXPECT_TRUE(runner.RunMySql(rs, sql, params));
    QStringList result;
    // A row with the columns 7 and "x" becomes "7|x". A query without rows gives an empty list.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fields << rs.Fields(i).toString();
        result << fields.join(u'|');
    }
    return result;
}

void WindowTest::exec(const QString& sql, const QVariantList& params)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    // A failure returns from exec alone; the test's body runs on unless it checks for it.
    ASSERT_TRUE(runner.IDU(sql, params));
    ServerDatabase::KeysFollowInsert(GlobalConnection().cnn(), sql);
}

ListBuilder WindowTest::lists() const
{
    return ListBuilder(GlobalConnection().cnn());
}

void WindowTest::refuse(const QString& name, const QString& event, const QString& message, const QString& condition)
{
    // The statements run in the order given: on the server the function has to exist before its
    // trigger.
    for (const QString& statement : RefusingTrigger(GlobalConnection().cnn(), name, event, message, condition))
        exec(statement);
}
