/*
 * Searches one column of a host window's grid for a text and selects the row that matches. The
 * owner sets the window and the grid before Show; load fills a closed dialog, and each press of
 * the search button runs search, which calls found on a match. RestartFromTop carries the state
 * from one press to the next: a match clears it, a miss or a fresh load sets it again.
 * SearchAllowed gates search and is cleared by Exit, Esc and deactivation. Hiding the dialog
 * stores column and text for the next load.
 */
#include "controls/FrmGridSearch.h"

#include "controls/GridSearchHost.h"
#include "controls/VGrid.h"
#include "controls/mdlSearch.h"
#include "core/AppContext.h"
#include "core/FormHelpers.h"
#include "core/InputBehaviour.h"
#include "core/PubMessageClass.h"
#include "core/WaitCursor.h"
#include "core/Twips.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace mdlSearch;

namespace {
const QString Caption = u"جستجو"_s;
const QString FieldLabel = u" فيلد جستجو"_s;
const QString ValueLabel = u" مقدار جستجو"_s;
const QString MsgNothingFound = u".مقدار جستجو در فهرست يافت نشد"_s;
const QString MsgNoMore = u".مقدار جستجو بيش از اين در فهرست يافت نشد"_s;
const QString DirectionFrame = u"جهت جستجو"_s;
const QString WholeGrid = u" كلي"_s;
const QString Downwards = u" به سمت پايين"_s;
const QString Upwards = u" به سمت بالا "_s;
const QString KindFrame = u"  نوع جستجو "_s;
const QString ContainsOption = u" شبيه به متن "_s;
const QString ExactOption = u" دقيق"_s;
const QString SearchButton = u"جستجو"_s;
const QString ExitButton = u"خروج"_s;

const QString SearchItemSection = u"SearchItem"_s;
const QString SearchTextSection = u"SearchText"_s;
const QSize DesignSize(5745, 3330);

enum Direction { Whole = 0, Down = 1, Up = 2 };
enum Kind { Contains = 0, Exact = 1 };

// Contains folds both sides with SearchKey and ignores case. Exact keeps case and evens out only
// the two forms of kaf and the outer blanks, so a cell holding " Ab " equals "Ab" but not "ab".
bool matches(const QString& cell, const QString& text, int kind)
{
    if (kind == Contains)
        return SearchKey(cell).contains(SearchKey(text), Qt::CaseInsensitive);
    const QChar persianKaf(0x06A9);
    const QChar arabicKaf(0x0643);
    // QString::replace changes the string it is called on, so each side works on a copy of its
    // own.
    return QString(cell).replace(persianKaf, arabicKaf).trimmed() ==
           QString(text).replace(persianKaf, arabicKaf).trimmed();
}

// Null when the context holds no settings; load and saveSettings test for that and do without
// stored values.
Settings* settings()
{
    return AppContext::current().settings;
}
} // namespace

FrmGridSearch::FrmGridSearch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(Px(DesignSize.width()), Px(DesignSize.height()));
    buildControls();
    connect(CmdSer, &QPushButton::clicked, this, &FrmGridSearch::search);
    // Closing hides the dialog, so hideEvent stores the column and text on this way out too.
    connect(CmdExit, &QPushButton::clicked, this, [this] {
        SearchAllowed = false;
        close();
    });
}

void FrmGridSearch::buildControls()
{
    Label1[0] = new QLabel(FieldLabel, this);
    Label1[1] = new QLabel(ValueLabel, this);
    Combo1 = new QComboBox(this);
    Text1 = new QLineEdit(this);
    // Without AlignAbsolute the right-to-left layout would mirror AlignRight to the left edge.
    Text1->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // Radio buttons exclude each other among the children of one parent. Each set needs its own
    // box, or choosing a kind would clear the direction.
    auto* directions = new QGroupBox(DirectionFrame, this);
    auto* directionRow = new QHBoxLayout(directions);
    // The captions stand in the order of the Direction values, because search reads the buttons
    // through Direction1[Whole] and Direction1[Up].
    for (int i = 0; i < 3; ++i) {
        Direction1[i] = new QRadioButton(QStringList{WholeGrid, Downwards, Upwards}[i], directions);
        directionRow->addWidget(Direction1[i]);
    }
    directionRow->addStretch();
    auto* kinds = new QGroupBox(KindFrame, this);
    auto* kindRow = new QHBoxLayout(kinds);
    for (int i = 0; i < 2; ++i) {
        TypSear[i] = new QRadioButton(QStringList{ContainsOption, ExactOption}[i], kinds);
        kindRow->addWidget(TypSear[i]);
    }
    kindRow->addStretch();
    Direction1[Whole]->setChecked(true);
    TypSear[Contains]->setChecked(true);
    Pb1 = new QProgressBar(this);
    Pb1->setTextVisible(true);
    Pb1->setValue(0);
    // The toolkit's style draws the text of a right-to-left bar in the colour meant for the filled part, white on
    // white while the bar is empty: one colour that reads on both parts.
    QPalette readable = Pb1->palette();
    readable.setColor(QPalette::HighlightedText, readable.color(QPalette::WindowText));
    Pb1->setPalette(readable);
    CmdSer = new QPushButton(SearchButton, this);
    CmdExit = new QPushButton(ExitButton, this);
    // Buttons in a QDialog are auto-default; left so, Enter in the text box would press one of
    // them.
    for (QPushButton* button : {CmdSer, CmdExit})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1[0], 0, 0);
    grid->addWidget(Combo1, 0, 1, 1, 2);
    grid->addWidget(Label1[1], 1, 0);
    grid->addWidget(Text1, 1, 1, 1, 2);
    grid->addWidget(directions, 2, 0, 1, 3);
    grid->addWidget(kinds, 3, 0, 1, 3);
    grid->addWidget(Pb1, 4, 0);
    grid->addWidget(CmdSer, 4, 1);
    grid->addWidget(CmdExit, 4, 2);
    InputBehaviour::install(*this);
    for (QPushButton* button : {CmdSer, CmdExit})
        button->installEventFilter(this);
}

void FrmGridSearch::Show()
{
    // An open dialog keeps its column, text and place in the grid; only a closed one loads afresh.
    if (!isVisible())
        load();
    show();
    raise();
    activateWindow();
    // What the clerk types at once is the text to find.
    Text1->setFocus(Qt::ActiveWindowFocusReason);
    Text1->selectAll();
}

// Lists the visible columns and restores the stored choice. GridColumnMap turns a place in the
// combo box back into a grid column: with columns 0 to 3 and column 1 of width 0, the map is 0, 2,
// 3, so the second entry means grid column 2.
void FrmGridSearch::load()
{
    SearchAllowed = true;
    SetFormFont(*this);
    FitFixedSize(*this, QSize(Px(DesignSize.width()), Px(DesignSize.height())));
    Combo1->clear();
    GridColumnMap.clear();
    if (m_grid) {
        if (m_grid->Rows() > 2)
            m_grid->setTopRow(1);
        for (int column = 0; column < m_grid->Cols(); ++column) {
            if (m_grid->ColWidth(column) > 0) {
                Combo1->addItem(m_grid->TextMatrix(0, column).trimmed());
                GridColumnMap.append(column);
            }
        }
    }
    Settings* store = settings();
    bool isNumber = false;
    int item = store ? store->text(SearchItemSection, hostName(), u"0"_s).toInt(&isNumber) : 0;
    // A stored place that is no number, or lies outside the present list, falls back to the first
    // entry. The -1 that saveSettings writes for an empty list is caught here as well.
    if (!isNumber || item < 0 || item > Combo1->count() - 1)
        item = 0;
    Combo1->setCurrentIndex(item);
    Text1->setText(store ? store->text(SearchTextSection, hostName()) : QString());
    RestartFromTop = true;
}

void FrmGridSearch::search()
{
    if (!SearchAllowed || !m_grid || GridColumnMap.isEmpty())
        return;
    VGrid& grid = *m_grid;
    // The search begins one step from this row. With the grid on row 7, downwards compares row 8
    // first and upwards row 6; the whole-grid search starts from 0, so from row 1, unless it is
    // carrying on after a match.
    int start = grid.Row();
    // Kept now, since RestartFromTop is set again before the message below is chosen.
    const bool afterMatch = !RestartFromTop;
    if (Direction1[Whole]->isChecked()) {
        if (RestartFromTop)
            start = 0;
        SearchStep = 1;
    } else {
        SearchStep = Direction1[Up]->isChecked() ? -1 : 1;
    }
    // With nothing chosen the index is -1, and the first visible column is searched.
    SearchColumn = GridColumnMap.value(Combo1->currentIndex(), GridColumnMap.first());
    WaitCursor wait;
    const QString text = Text1->text();
    const int kind = TypSear[Exact]->isChecked() ? Exact : Contains;
    const int last = grid.Rows() - 1;
    // A maximum of 0 would make the range 0 to 0, which QProgressBar shows as a busy indicator.
    Pb1->setMaximum(qMax(1, last));
    Pb1->setValue(0);
    // The rows are compared in memory; the grid moves once, to the match, and the bar shows where the search stood.
    int row = start + SearchStep;
    // Row 0 holds the headings and is never compared, in either direction.
    for (; row >= 1 && row <= last; row += SearchStep) {
        if (matches(grid.TextMatrix(row, SearchColumn), text, kind)) {
            Pb1->setValue(row);
            found(row);
            return;
        }
    }
    // The loop ended one step outside the grid, so the bar goes back one: with 50 as the last row,
    // a downward search leaves at 51 and shows 50.
    Pb1->setValue(qBound(0, row - SearchStep, last));
    RestartFromTop = true;
    // A search that ends without a match says so, in every direction; after a run of matches it says that no
    // further one follows. The box takes the activation for a while: that is no leaving of the dialog.
    m_telling = true;
    GlobalMessage().FarMsgBox(afterMatch ? MsgNoMore : MsgNothingFound, PubMessageClass::BtnNotice);
    m_telling = false;
    // The dialog may have been closed while the box was up; then it is not to be activated.
    if (isVisible())
        activateWindow();
}

void FrmGridSearch::found(int row)
{
    VGrid& grid = *m_grid;
    // The cast gives null for a window that is gone or does not implement GridSearchHost; the
    // selection then runs to the last column.
    const auto* host = dynamic_cast<const GridSearchHost*>(m_frm.data());
    grid.setTopRow(row);
    grid.selectRowCells(row, host ? host->searchSelectionEnd(grid.Cols()) : grid.Cols() - 1);
    // Cleared before the signal, so the next press carries on from this row whatever the receiver
    // does.
    RestartFromTop = false;
    if (!hostEditing())
        Q_EMIT AfterFound();
}

bool FrmGridSearch::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // A grid with no more than one row under its headings leaves nothing to search for. The
        // close waits for the event loop, so the dialog is not hidden in the middle of its own
        // activation.
        if (!m_grid || m_grid->Rows() <= 2)
            QTimer::singleShot(0, this, &QDialog::close);
    } else if (event->type() == QEvent::WindowDeactivate && isVisible() && !m_telling) {
        // Cleared at once, because the close comes only later and no search may start in between.
        SearchAllowed = false;
        QTimer::singleShot(0, this, &QDialog::close);
    }
    return QDialog::event(event);
}

bool FrmGridSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key still reaches the button afterwards, as the base filter does not consume it.
        FocusNextOnKey(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void FrmGridSearch::keyPressEvent(QKeyEvent* event)
{
    // Esc stops searching; the dialog stays open.
    if (event->key() == Qt::Key_Escape) {
        SearchAllowed = false;
        // The event must not go on to QDialog, whose own handling of Esc would close the dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmGridSearch::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, such as minimising, and is no closing of
    // the dialog.
    if (!event->spontaneous())
        saveSettings();
    QDialog::hideEvent(event);
}

void FrmGridSearch::saveSettings()
{
    if (Settings* store = settings()) {
        // The number stored is the place in the combo box, not the grid column, so it holds only
        // while the same columns are visible.
        store->setText(SearchItemSection, hostName(), QString::number(Combo1->currentIndex()));
        store->setText(SearchTextSection, hostName(), Text1->text());
    }
}

QString FrmGridSearch::hostName() const
{
    // This name is the settings key for both reading and storing, so windows with the same object
    // name share one entry.
    return m_frm ? m_frm->objectName() : QString();
}

bool FrmGridSearch::hostEditing() const
{
    const auto* host = dynamic_cast<const GridSearchHost*>(m_frm.data());
    return host && host->isEditing();
}
