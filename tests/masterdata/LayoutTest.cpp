/*
 * Opens the main window and its child windows with wide test values, sends them keys and clicks,
 * and compares where widgets stand with where they should. Each test goes through the Layout
 * fixture: SetUp sets the form font and inserts rows, openMain builds the main window, and
 * openFromMenu triggers a menu action and hands back the child that became active. Answers to
 * questions are queued before the key or call that raises them, and shown() takes the texts that
 * came up. The main window is shared through m_main, so a test that opens it again in a loop
 * deletes the old one first. The free helpers draw screens to image files and list the layout
 * faults of a window.
 */
#include "controls/FrmGridSearch.h"
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/frmComboSearch.h"
#include "core/FormFont.h"
#include "core/PersianInterface.h"
#include "core/frmMain.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/frmBim_Spec.h"
#include "masterdata/frmKar_Spec.h"
#include "masterdata/frmPay.h"
#include "platform/MessageService.h"
#include "platform/WidgetMessageService.h"
#include "tests/support/WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;
using Box = EmployeeRecord::Box;

namespace {
const QString WorkshopMenu = u"mnuKar_Spec"_s;
const QString EmployeeMenu = u"mnuBim_Spec"_s;

// Falls back to the primary screen when no screen has the name, so the tests still run on a
// platform without those screens; both rounds of a two-screen test then use the same one.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QString shotsFolder()
{
    const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(folder);
    return folder;
}

void saveShot(const QString& name, const QImage& image)
{
    image.save(shotsFolder() + u'/' + name + u".png"_s);
}

// What the screen shows: every visible window drawn where it stands, lowest first.
QImage screenImage(QScreen* screen)
{
    // The image starts at the screen's own corner, while window positions are global, so the
    // corner is subtracted below: a window at x 1400 on a screen that starts at x 1280 is drawn at
    // x 120.
    QImage image(screen->geometry().size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The active window is held back here and drawn after the loop, so it covers the others
        // whatever place the list gives it. If it stands on another screen it is drawn by neither
        // step.
        if (!window->isVisible() || window->screen() != screen || window->isActiveWindow())
            continue;
        painter.drawPixmap(window->geometry().topLeft() - screen->geometry().topLeft(), window->grab());
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->screen() == screen)
        painter.drawPixmap(active->geometry().topLeft() - screen->geometry().topLeft(), active->grab());
    return image;
}

// The room a box gives its text: inside its frame and its own margins, as it paints.
int textRoom(const QLineEdit* box)
{
    // The option is filled by hand because the box's own initStyleOption is protected. A frameless
    // box gets line width 0, or the style would take off room for a frame that is not there.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // QLineEdit keeps this many pixels free on each side of its text on top of the style's
    // contents and the text margins. Contents 100 wide with no text margins leave 96 for the text.
    constexpr int InnerMargin = 2;
    return contents.width() - margins.left() - margins.right() - 2 * InnerMargin;
}

// Repeats the digit with the largest advance in this font. The comparison is strict, so digits of
// equal width keep the first, '0'; if '8' is the widest, a count of 3 gives "888", and a count of
// 0 gives an empty text.
QString widestDigits(const QFontMetrics& metrics, int count)
{
    QChar widest = u'0';
    for (QChar digit : u"0123456789"_s) {
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    }
    return QString(count, widest);
}

// isVisibleTo counts hidden parents between the widget and the window but not whether the window
// itself is on the screen. A widget squeezed to no width counts as not shown.
bool shownTo(const QWidget* widget, const QWidget* window)
{
    return widget->isVisibleTo(window) && widget->width() > 0;
}

// What a window shows wrongly at its font: a box of at most 20 characters too narrow for that many digits, a
// label narrower than its text, a grid column narrower than its header or its values, inputs over each other.
QStringList layoutFaults(QWidget* window)
{
    // Faults are gathered as texts instead of failing at the first, so the caller compares the
    // list with an empty one and one run can report several.
    QStringList faults;
    const auto name = [](const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" at "_s +
               QString::number(w->x()) + u',' + QString::number(w->y());
    };
    for (const QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (box->window() != window || !shownTo(box, window) || box->maxLength() > 20)
            continue;
        // As the box reckons it: the text, its caret and the font's widest overhangs.
        const QFontMetrics metrics = box->fontMetrics();
        // Negative bearings are strokes that reach outside a character's advance; positive ones
        // count as 0. Ten digits of 9 pixels with a left bearing of -1 and a right one of 0 need
        // 90 + 1 + 1 + 0 = 92. The limit of 20 above also passes over boxes with no length set, as
        // QLineEdit allows 32767 characters by default.
        const int needed = metrics.horizontalAdvance(widestDigits(metrics, box->maxLength())) + 1 +
                           qMax(0, -metrics.minLeftBearing()) + qMax(0, -metrics.minRightBearing());
        if (needed > textRoom(box))
            faults << u"box "_s + name(box) + u" needs "_s + QString::number(needed) + u" has "_s +
                          QString::number(textRoom(box));
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label that wraps may rightly be narrower than its text on one line, and an empty one
        // has nothing to cut, so neither is measured.
        if (label->window() != window || !shownTo(label, window) || label->text().isEmpty() || label->wordWrap())
            continue;
        if (label->width() < label->sizeHint().width())
            faults << u"label cut: "_s + label->text();
    }
    for (const QAbstractButton* option : window->findChildren<QAbstractButton*>()) {
        // Push buttons and tool buttons are QAbstractButtons too, so the casts narrow the check to
        // radio buttons and check boxes. These are measured in both directions, since a low one
        // cuts its text as well.
        const bool choice = qobject_cast<const QRadioButton*>(option) || qobject_cast<const QCheckBox*>(option);
        if (choice && option->window() == window && shownTo(option, window) &&
            (option->height() < option->sizeHint().height() || option->width() < option->sizeHint().width()))
            faults << u"option cut: "_s + option->text();
    }
    for (const VGrid* grid : window->findChildren<VGrid*>()) {
        if (!shownTo(grid, window))
            continue;
        // Hidden columns are skipped because their width says nothing about what is shown. Row 0
        // holds the headers, so the fault names the column by its caption.
        for (int column = 0; column < grid->Cols(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            if (grid->columnWidth(column) < grid->valuesWidth(column))
                faults << u"column cut: "_s + grid->TextMatrix(0, column);
        }
    }
    // A SearchCombo counts as one input: its direct children are left out, since they lie inside
    // its rectangle by design. Labels are included, so a label running under a box is reported
    // too.
    QList<const QWidget*> inputs;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() == window && shownTo(w, window) &&
            (qobject_cast<const QLineEdit*>(w) || qobject_cast<const SearchCombo*>(w) ||
             qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)) &&
            !qobject_cast<const SearchCombo*>(w->parentWidget()))
            inputs << w;
    }
    for (int i = 0; i < inputs.size(); ++i) {
        // Widgets may have different parents, so both rectangles are brought into the window's
        // coordinates before they are compared.
        const QRect a(inputs[i]->mapTo(window, QPoint(0, 0)), inputs[i]->size());
        // Starting at i + 1 reports a pair once and keeps a widget from being compared with
        // itself. A widget and its own container are skipped because they overlap by nature.
        for (int j = i + 1; j < inputs.size(); ++j) {
            if (inputs[i]->isAncestorOf(inputs[j]) || inputs[j]->isAncestorOf(inputs[i]))
                continue;
            const QRect b(inputs[j]->mapTo(window, QPoint(0, 0)), inputs[j]->size());
            // Touching is allowed: a box at x 0 with width 10 covers 0 to 9, so a neighbour at x
            // 10 passes and one at x 9 is a fault.
            if (a.intersects(b))
                faults << u"over each other: "_s + name(inputs[i]) + u" / "_s + name(inputs[j]);
        }
    }
    return faults;
}
} // namespace

class Layout : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The static's initializer runs on the first test only, so the Persian interface and the
        // font substitution are set up once for the whole process and not once per test.
        static const bool persian = [] {
            UsePersianInterface();
            SubstituteMissingFont(u"Tahoma"_s);
            return true;
        }();
        Q_UNUSED(persian);
        // The form font is global and outlives the test, so the old name and size are kept for
        // TearDown to put back.
        m_fontName = FormFontName;
        m_fontSize = FormFontSize;
        // Six letters and 14 blanks make 20 characters, so the windows are given a padded font
        // name and not a bare one.
        FormFontName = u"Tahoma"_s.leftJustified(20, u' ');
        FormFontSize = 10;
        // One workshop has long texts and codes made of eights, the other short ones, so wide and
        // narrow values stand in the same columns. Tests that add rows must keep clear of these
        // two codes.
        exec(
            u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) VALUES "
            u"('8888888888', '888', 'شركت ساختمانی پارس گستر شمال', 'محمدرضا حسین زاده', 'تهران، خیابان آزادی', '23'), "
            u"('0000000001', '000', 'نانوایی', 'علی', 'كرج', '7')"_s);
        // The employee's values are mostly filled to their length with eights, a wide digit, to
        // press against the box widths. The support row repeats the same ten-digit number, and the
        // wage row below refers to this employee by Per_ID 1.
        exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, "
             u"Per_NatCod, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat, Per_Job, Per_JobName) VALUES "
             u"(1, '8888888888', '8888888888', 'حسین زاده', 'محمدرضا', 'حسن', '888888888888888', '8888888888', "
             u"'1388/08/28', 'تهران', 1, 1, '000001', 'كارگر ساده')"_s);
        exec(
            u"INSERT INTO Support (risuID, Bim_pers, risuIDcode, BirthCityCode, bornCountry, AmountStudy, "
            u"FieldStudy, Language1, otherLANG, risuSerial1, risuSerial2, risuIDplc, risuADRS, CFFname1, CFtel2) "
            u"VALUES ('8888888888', '8888888888', '0001', '0006', '0001', '06', '0004', '10000000001', 'ترکي', "
            u"'الف', '888888', 'مركزي', 'تهران، خيابان آزادي، كوچه هشتم، پلاك هشت', 'مينا', '88888888888888888888')"_s);
        // Twelve-digit amounts, so that the columns of the wage history are tested with wide
        // values.
        exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES "
             u"(1, '03', '08', 888888888888, 888888888888)"_s);
    }
    void TearDown() override
    {
        // The windows go before the font is put back, so none of them lives on under another font.
        // A test may have deleted the main window already; the QPointer is null then and deleting
        // null does nothing.
        delete m_main.data();
        FormFontName = m_fontName;
        FormFontSize = m_fontSize;
        WindowTest::TearDown();
    }

    // Replaces m_main without deleting what it held, so a caller that opens a second main window
    // must delete the first. Without a name it opens on the laptop screen.
    frmMain* openMain(const QString& screen = u"laptop"_s)
    {
        // The factories run when the menu is used and not here. A test that needs another window
        // from the menu has to register it here as well.
        Edition edition = Edition::Velmora();
        edition.registerWindow(WorkshopMenu, [] { return new frmKar_Spec; });
        edition.registerWindow(EmployeeMenu, [] { return new frmBim_Spec; });
        m_main = new frmMain(edition);
        m_main->setLayoutDirection(Qt::RightToLeft);
        // The move comes before showMaximized, so the window is maximized on the screen it was
        // moved to.
        m_main->move(screenNamed(screen)->geometry().topLeft());
        m_main->showMaximized();
        m_main->activateWindow();
        // EXPECT and not ASSERT, because ASSERT leaves with an empty return and this method
        // returns a pointer.
        EXPECT_TRUE(WaitUntilActive(m_main));
        return m_main;
    }
    // Needs openMain first. The events are processed so that the new child is shown and active
    // before it is looked up. It gives null when no child is active or the active one is of
    // another type, which is why callers test the result.
    template <typename Window> Window* openFromMenu(const QString& menu)
    {
        m_main->menuAction(menu)->trigger();
        QCoreApplication::processEvents();
        auto* sub = m_main->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<Window*>(sub->widget()) : nullptr;
    }
    QStringList shown() { return messages.takeTexts(); }
    void shootEveryWindow(const QString& screenName, const QString& suffix);

    // A QPointer, so it turns null when a test deletes the window and TearDown can delete it
    // blindly.
    QPointer<frmMain> m_main;

private:
    QString m_fontName;
    quint8 m_fontSize = 0;
};

// Not a check: what each window looks like on each of the clerk's screens, written beside the build for a person to
// look at (the wider screen's shots named with "-1280").
TEST_F(Layout, Screenshots)
{
    // The suffix keeps the two rounds from writing over each other: "main" becomes main.png on the
    // first screen and main-1280.png on the second.
    for (const auto& [screenName, suffix] : {std::pair{u"laptop"_s, QString()}, std::pair{u"wide"_s, u"-1280"_s}}) {
        SCOPED_TRACE(screenName.toStdString());
        shootEveryWindow(screenName, suffix);
        delete m_main.data();
    }
}

// A void method, as ASSERT requires. A failed ASSERT leaves only this method, so the test still
// deletes the main window and goes on to the next screen.
void Layout::shootEveryWindow(const QString& screenName, const QString& suffix)
{
    frmMain* main = openMain(screenName);
    QScreen* screen = screenNamed(screenName);
    // Hides the free function of the same name so that each shot below gets the suffix; the
    // leading :: is what reaches the free one.
    const auto saveShot = [&suffix](const QString& name, const QImage& image) { ::saveShot(name + suffix, image); };
    saveShot(u"main"_s, screenImage(screen));

    auto* workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
    ASSERT_NE(workshop, nullptr);
    saveShot(u"workshop"_s, screenImage(screen));
    // Keys go to the widget with the focus, so the grid must have it before F11 opens the search.
    workshop->grid()->setFocus();
    press(Qt::Key_F11);
    QCoreApplication::processEvents();
    saveShot(u"search"_s, screenImage(screen));
    if (workshop->MyGridSearch->isVisible())
        workshop->MyGridSearch->close();
    // The main window must be active again, or the following keys would go elsewhere.
    activate(main);

    auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
    ASSERT_NE(employee, nullptr);
    saveShot(u"employee-top"_s, screenImage(screen));
    // The parent is the child's frame in the area. Grabbing it draws the whole window, including
    // what is scrolled out of sight and so missing from the screen image.
    saveShot(u"employee-whole"_s, employee->parentWidget()->grab().toImage());
    press(Qt::Key_F3);
    // The Tab reason makes this count as a move by keys, the kind that scrolls the area to the
    // box.
    employee->txt(Box::CFAdrs2)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    saveShot(u"employee-bottom"_s, screenImage(screen));

    employee->scboPer->textBox()->setFocus();
    QCoreApplication::processEvents();
    press(Qt::Key_F4);
    QCoreApplication::processEvents();
    saveShot(u"popup-job"_s, screenImage(screen));
    employee->scboPer->popup()->hide();
    activate(main);
    employee->cmbField->textBox()->setFocus();
    QCoreApplication::processEvents();
    press(Qt::Key_F4);
    QCoreApplication::processEvents();
    saveShot(u"popup-field"_s, screenImage(screen));
    employee->cmbField->popup()->hide();
    activate(main);
    // Queued first, because CancelEdit asks before it gives up the edit. The texts are then taken
    // so that the check after the save counts from an empty list.
    messages.answer(Answer::Yes);
    employee->CancelEdit();
    shown();

    // After a save the identity row and the photo stand filled in; New empties both.
    employee->EditRecord();
    // A new QImage has undefined pixels, so it is filled before it is written.
    QImage face(150, 220, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    const QString facePath = tempPath(u"face.png"_s);
    ASSERT_TRUE(face.save(facePath, "PNG"));
    // The path has to be waiting before the click, since the click asks for a file at once.
    files.answer(facePath);
    employee->cmdPath->click();
    files.takeTitles();
    // The answers are used in the order they are queued, so Ok must stand before Yes.
    messages.answer(Answer::Ok);
    messages.answer(Answer::Yes); // the ten-digit insurance number is saved anyway
    press(Qt::Key_F5);
    // The notice of the save is the third text, at index 2. value() gives an empty string if fewer
    // came up, so the check fails without a read past the end.
    EXPECT_EQ(shown().value(2), u".تغييرات ثبت شد"_s);
    saveShot(u"employee-saved"_s, screenImage(screen));
    saveShot(u"employee-saved-whole"_s, employee->parentWidget()->grab().toImage());
    press(Qt::Key_F2);
    QCoreApplication::processEvents();
    saveShot(u"employee-new"_s, screenImage(screen));
    saveShot(u"employee-new-whole"_s, employee->parentWidget()->grab().toImage());
    messages.answer(Answer::Yes);
    employee->CancelEdit();
    shown();

    // Row 0 is the header, so row 1 is the first employee. It is chosen before the action that
    // opens the wage window.
    employee->grid()->setRow(1);
    employee->button(11)->trigger();
    QCoreApplication::processEvents();
    saveShot(u"wage"_s, screenImage(screen));

    // The toolkit's own box, as the clerk gets it.
    WidgetMessageService real;
    // The timer is set before the box opens, because the call below comes back only when the box
    // is closed. It fires while the box is up, takes the shot and closes it. The copied lambda
    // still refers to suffix, which lives until this method returns.
    QTimer::singleShot(200, [screen, saveShot] {
        saveShot(u"message"_s, screenImage(screen));
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    real.plain(u"آيا تغييرات ثبت شود؟"_s, MessageService::Buttons::YesNoCancel, MessageService::Icon::Question);
}

TEST_F(Layout, EveryWindowShowsItsWidestValuesAndWholeLabels)
{
    frmMain* main = openMain();
    auto* workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
    ASSERT_NE(workshop, nullptr);
    auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
    ASSERT_NE(employee, nullptr);
    employee->button(11)->trigger();
    QCoreApplication::processEvents();
    auto* wage = qobject_cast<frmPay*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(wage, nullptr);
    // The casts give the list one element type; three different window classes could not be
    // deduced together.
    for (QWidget* window :
         {static_cast<QWidget*>(workshop), static_cast<QWidget*>(employee), static_cast<QWidget*>(wage)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(layoutFaults(window), QStringList{});
        EXPECT_EQ(NumbersStandingLeft(window), QStringList{});
    }
    // The wage history shows every column whole, its last one included.
    VGrid* grid = wage->grid();
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // Walks back from the last column over hidden ones, so the edges are measured on a column that
    // is really shown. It stops at column 0.
    int last = grid->Cols() - 1;
    while (last > 0 && grid->isColumnHidden(last))
        --last;
    // Position plus width is one past the column's last pixel, so equality with the viewport's
    // width still fits: 700 + 100 in a viewport of 800 passes.
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    // The grid runs from right to left, so its last column is the leftmost, and a grid too wide
    // would push it below 0 and not past the right edge.
    EXPECT_GE(grid->columnViewportPosition(last), 0);
    workshop->MyGridSearch->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(layoutFaults(workshop->MyGridSearch), QStringList{});
}

TEST_F(Layout, ChildTallerThanTheAreaScrollsAndTheFocusBringsItsInputIntoSight)
{
    for (const QString& screen : {u"laptop"_s, u"wide"_s}) {
        SCOPED_TRACE(screen.toStdString());
        frmMain* main = openMain(screen);
        auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
        ASSERT_NE(employee, nullptr);
        QWidget* viewport = main->mdiArea()->viewport();
        EXPECT_TRUE(main->mdiArea()->verticalScrollBar()->isVisible());
        press(Qt::Key_F3);
        // Each box starts from the scroll position the one before left, so the area is tested from
        // more than its first position.
        for (int box : {int(Box::CFAdrs2), int(Box::Bim), int(Box::Adrs)}) {
            SCOPED_TRACE(box);
            employee->txt(box)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(employee->txt(box)->hasFocus());
            // Measured after the events are processed, in the viewport's coordinates. contains()
            // needs the whole box in sight; a box cut at an edge fails.
            const QRect at(employee->txt(box)->mapTo(viewport, QPoint(0, 0)), employee->txt(box)->size());
            EXPECT_TRUE(viewport->rect().contains(at)) << at.y() << " in " << viewport->height();
        }
        // Escape asks whether to drop the edit. Answering Yes ends it before the main window is
        // deleted.
        messages.answer(Answer::Yes);
        press(Qt::Key_Escape);
        shown();
        delete m_main.data();
    }
}

TEST_F(Layout, ClosingAChildAnyWayTakesItsFrameAndListEntryWithIt)
{
    struct Case
    {
        const char* name;
        std::function<void(frmKar_Spec&)> close;
    };
    // The third way has unsaved input: F2 starts a new row, 55 is typed, and F12 then asks about
    // saving. No must close the window as surely as the ways without a question.
    const Case cases[] = {
        {"F12", [this](frmKar_Spec&) { press(Qt::Key_F12); }},
        {"exit button", [](frmKar_Spec& form) { form.button(Role::Exit)->trigger(); }},
        {"No to the save question",
         [this](frmKar_Spec&) {
             press(Qt::Key_F2);
             type(u"55"_s);
             messages.answer(Answer::No);
             press(Qt::Key_F12);
             EXPECT_EQ(shown(), QStringList{u"آيا تغييرات ثبت شود؟"_s});
         }},
    };
    frmMain* main = openMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain pointer could not tell that the form is gone; the QPointer turns null when it is
        // destroyed.
        QPointer<frmKar_Spec> workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
        ASSERT_FALSE(workshop.isNull());
        workshop->grid()->setFocus();
        c.close(*workshop);
        // processEvents does not carry out deleteLater here, outside a running event loop, so the
        // deferred deletes are sent by name before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(workshop.isNull());
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 0);
        // The signal is sent by hand so that the menu gets its cue to list the windows without
        // opening on the screen.
        Q_EMIT main->windowMenu()->aboutToShow();
        EXPECT_TRUE(main->windowMenu()->actions().isEmpty());
        // Opening the same window again shows that the closed one left nothing behind that blocks
        // it. The area is then emptied for the next case.
        ASSERT_NE(openFromMenu<frmKar_Spec>(WorkshopMenu), nullptr);
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Layout, LookupListOpensAgainstItsBoxAndInsideTheScreen)
{
    frmMain* main = openMain();
    auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
    ASSERT_NE(employee, nullptr);
    press(Qt::Key_F3);
    // The available geometry leaves out task bars, so a list hidden behind one fails.
    const QRect screen = main->screen()->availableGeometry();
    for (SearchCombo* box : {employee->cmbEducation, employee->cmbCity, employee->scboPer, employee->cmbField,
                             employee->cmbCountry, employee->cmbBirth}) {
        SCOPED_TRACE(box->TableName.toStdString());
        box->textBox()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        press(Qt::Key_F4);
        frmComboSearch* popup = box->popup();
        ASSERT_TRUE(popup->isVisible());
        const QRect list = popup->frameGeometry();
        // The popup's frame is in global coordinates, so the box is brought into them too.
        const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
        EXPECT_TRUE(screen.contains(list));
        // bottom() is the last row inside a rectangle. A box at y 100 with height 20 ends at 119,
        // so a list below starts at 120 and a list above ends at 99. A gap or an overlap of one
        // pixel fails.
        EXPECT_TRUE(list.top() == at.bottom() + 1 || list.bottom() + 1 == at.top())
            << list.top() << "-" << list.bottom() << " box " << at.top() << "-" << at.bottom();
        // Sideways the list needs to share only one column of pixels with its box, since near a
        // screen edge it may have to shift.
        EXPECT_TRUE(list.left() <= at.right() && list.right() >= at.left());
        EXPECT_EQ(popup->flexSearch->TextMatrix(0, 0), u"شرح"_s);
        EXPECT_EQ(popup->flexSearch->TextMatrix(0, 1), u"كد"_s);
        // Sent straight to the popup's search box. The main window is then activated so that the
        // next F4 reaches the next combo.
        QTest::keyClick(popup->txtSearch, Qt::Key_Escape);
        activate(main);
    }
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    shown();
}

TEST_F(Layout, SavedNewLastRowComesIntoSight)
{
    // Adds twelve workshops, 0000000002 to 0000000013. With the fixture's two, the new row should
    // lie below what the grid shows at first.
    for (int i = 2; i < 14; ++i)
        exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) VALUES "
             u"(?, '000', 'نام', 'كارفرما', 'نشاني', '1')"_s,
             {QString::number(i).rightJustified(10, u'0')});
    openMain();
    auto* workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
    ASSERT_NE(workshop, nullptr);
    workshop->grid()->setFocus();
    press(Qt::Key_F2);
    // One value per cell in column order, with Tab moving on to the next cell, so the order of the
    // list matters.
    for (const QString& typed : {u"777"_s, u"000"_s, u"تازه"_s, u"كارفرما"_s, u"نشاني"_s, u"5"_s}) {
        type(typed);
        press(Qt::Key_Tab);
    }
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u".مشخصات كارگاه جديد ثبت شد "_s});
    VGrid* grid = workshop->grid();
    const int last = grid->Rows() - 1;
    EXPECT_EQ(grid->TextMatrix(last, 1), u"0000000777"_s);
    // Rows() counts the header and the model does not, hence the 1 taken off: with 15 rows under
    // the header, last is 15 and the model row is 14.
    const QRect row = grid->visualRect(grid->model()->index(last - 1, 1));
    EXPECT_TRUE(grid->viewport()->rect().contains(row));
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    shown();
}

TEST_F(Layout, OtherLanguageShownOrHiddenMovesNothing)
{
    openMain();
    auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
    ASSERT_NE(employee, nullptr);
    press(Qt::Key_F3);
    // Taken relative to the employee window and not the screen, so scrolling the area does not
    // count as a move.
    const QPoint before = employee->txt(Box::CFFName1)->mapTo(employee, QPoint(0, 0));
    const int height = employee->height();
    employee->chkLang[11]->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(employee->txt(Box::OtherLang)->isVisible());
    EXPECT_EQ(employee->txt(Box::CFFName1)->mapTo(employee, QPoint(0, 0)), before);
    EXPECT_EQ(employee->height(), height);
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    shown();
}

TEST_F(Layout, MenusAndDropDownListsRunRightToLeft)
{
    frmMain* main = openMain();
    auto* workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
    ASSERT_NE(workshop, nullptr);
    workshop->MyGridSearch->Show();
    QCoreApplication::processEvents();
    const QComboBox* columns = workshop->MyGridSearch->findChild<QComboBox*>();
    ASSERT_NE(columns, nullptr);
    // The drop-down list is a separate view, so its direction is checked on its own and not taken
    // from the combo box.
    EXPECT_TRUE(columns->view()->isRightToLeft());
    for (const QString& name : {u"mnuBase"_s, u"mnuAction"_s, u"mnuWindow"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(main->menuAction(name)->menu()->isRightToLeft());
    }
}

TEST_F(Layout, ToolkitTextsReadInPersian)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        // The ampersand only marks the shortcut letter and is not part of the caption as read.
        const QString caption = box.button(button)->text().remove(u'&');
        EXPECT_TRUE(caption.contains(QRegularExpression(u"\\p{Arabic}"_s))) << caption.toStdString();
    }
    // translate() gives the source text back when no translation is loaded. That has no letter of
    // the Arabic script, so a missing translation fails the check.
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_TRUE(lookIn.contains(QRegularExpression(u"\\p{Arabic}"_s))) << lookIn.toStdString();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
}

// A window opens whole across the area, also the one taller than the area that brings up its scroll bar.
TEST_F(Layout, ChildOpensWithBothEdgesInSightOnEitherScreen)
{
    // Both orders are tried because the first window can bring up the scroll bar, which narrows
    // the area for the second.
    for (const QString& screen : {u"laptop"_s, u"wide"_s})
        for (const bool employeeFirst : {true, false}) {
            SCOPED_TRACE(screen.toStdString() + (employeeFirst ? " employee first" : " workshop first"));
            frmMain* main = openMain(screen);
            QWidget* employee = nullptr;
            QWidget* workshop = nullptr;
            // With employeeFirst false the list is false, true: the workshop opens first and the
            // employee second.
            for (const bool openEmployee : {employeeFirst, !employeeFirst}) {
                if (openEmployee)
                    employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
                else
                    workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
                QCoreApplication::processEvents();
            }
            QWidget* viewport = main->mdiArea()->viewport();
            for (QWidget* window : {employee, workshop}) {
                SCOPED_TRACE(window->objectName().toStdString());
                // The frame is measured and not the form inside it, and only after both windows
                // are open, when the viewport has its final width. Only the sides are checked, as
                // a tall window may run past the bottom.
                const QRect frame(window->parentWidget()->mapTo(viewport, QPoint(0, 0)),
                                  window->parentWidget()->size());
                EXPECT_GE(frame.left(), 0);
                EXPECT_LE(frame.right(), viewport->rect().right());
            }
            delete m_main.data();
        }
}

// A click leaves the area where the clerk scrolled it, also when the window hands its focus back to a box out of
// sight; moving the focus by keys still brings the box into sight.
TEST_F(Layout, ClickingAWindowLeavesTheAreaWhereTheClerkScrolledIt)
{
    frmMain* main = openMain();
    auto* workshop = openFromMenu<frmKar_Spec>(WorkshopMenu);
    auto* employee = openFromMenu<frmBim_Spec>(EmployeeMenu);
    ASSERT_TRUE(workshop && employee);
    QScrollBar* bar = main->mdiArea()->verticalScrollBar();
    QWidget* viewport = main->mdiArea()->viewport();
    auto* tools = employee->findChild<QToolBar*>();
    ASSERT_NE(tools, nullptr);
    press(Qt::Key_F3);
    employee->txt(Box::CFAdrs2)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // If the area had not scrolled to the box, the box would be in sight at 0 as well and the
    // clicks below would prove nothing.
    ASSERT_GT(bar->value(), 0);

    const auto clickOn = [](QWidget* widget, QPoint at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    struct Case
    {
        const char* name;
        std::function<void()> click;
    };
    // The third case takes the focus away first, so the click on the title makes the employee
    // window give it back to a box out of sight.
    const Case cases[] = {
        {"its body", [&] { clickOn(employee, QPoint(employee->width() / 2, tools->height() + 5)); }},
        {"its title", [&] { clickOn(employee->parentWidget(), QPoint(employee->width() / 2, 10)); }},
        {"another window, then its title",
         [&] {
             clickOn(workshop, QPoint(20, workshop->height() - 10));
             clickOn(employee->parentWidget(), QPoint(employee->width() / 2, 10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scrolls back to the top, so that the box with the focus is out of sight again before
        // each click.
        bar->setValue(0);
        c.click();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(viewport->rect().contains(QRect(tools->mapTo(viewport, QPoint(0, 0)), tools->size())));
        // The box must keep the focus although it is out of sight; an unmoved area alone could
        // also mean that the focus was lost.
        EXPECT_EQ(QApplication::focusWidget(), employee->txt(Box::CFAdrs2));
    }
    saveShot(u"employee-after-click"_s, screenImage(screenNamed(u"laptop"_s)));
    messages.answer(Answer::Yes);
    employee->CancelEdit();
    shown();
}
