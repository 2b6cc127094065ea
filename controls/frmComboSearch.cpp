/*
 * Runs the pop-up list of a code lookup: Load() copies the source description, lays the window out
 * and fills the grid, and each later change of the search text reads the list again from the
 * database. Enter or a double click raises Chosen with the row's values and then DoClose; Esc or
 * losing activation raises DoClose alone. Whether description or code is searched also decides
 * which of them is column 0, so sorting, widths and choosing all have to follow SearchValue.
 */
#include "controls/frmComboSearch.h"

#include "controls/FoldingValidator.h"
#include "controls/mdlSearch.h"
#include "controls/VGrid.h"
#include "core/RecordsetModel.h"
#include "core/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;
using namespace mdlSearch;

namespace {
// These rectangles are in twips. Box and grid start left of the window and end at 3240, past its
// width of 3225, so their side borders fall outside it.
const QRect WindowDesign(0, 0, 3225, 2595);
const QRect SearchBoxDesign(-30, -30, 3270, 330);
const QRect GridDesign(-15, 315, 3255, 2295);
const QString CodeCaption = u"كد"_s;
const QString DescCaption = u"شرح"_s;
const int SearchBoxLength = 30;
// Compared with Rows(), which counts the header, so a short list has at most six records.
const int FewRows = 8;

QRect pixels(const QRect& twips)
{
    return QRect(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
}
} // namespace

frmComboSearch::frmComboSearch(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , txtSearch(new QLineEdit(this))
    , flexSearch(new VGrid(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    txtSearch->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    txtSearch->setMaxLength(SearchBoxLength);
    txtSearch->setValidator(new FoldingValidator(txtSearch));
    // The order comes from SortValue in RefreshList(), not from the header.
    flexSearch->setHeaderSortEnabled(false);
    // Keys arrive at the search box or the grid, double clicks at the grid's viewport, so all
    // three are watched.
    for (QObject* watched : {static_cast<QObject*>(txtSearch), static_cast<QObject*>(flexSearch),
                             static_cast<QObject*>(flexSearch->viewport())})
        watched->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmComboSearch::RefreshList);
    connect(flexSearch, &QAbstractItemView::clicked, this, [this] { txtSearch->setFocus(); });
}

void frmComboSearch::Load(const ComboSearchSource& source)
{
    m_source = source;
    // RefreshList() returns at once until this is set.
    m_loaded = true;
    {
        // Clearing the box would otherwise raise textChanged and read the list before the window
        // is laid out; the one read is made below.
        const QSignalBlocker quiet(txtSearch);
        txtSearch->clear();
    }
    setGeometry(QRect(pos(), pixels(WindowDesign).size()));
    txtSearch->setGeometry(pixels(SearchBoxDesign));
    flexSearch->setGeometry(pixels(GridDesign));
    QFont font = flexSearch->font();
    font.setFamily(m_source.fontFamily);
    flexSearch->setFont(font);
    txtSearch->setFont(font);
    const int headerHeight = flexSearch->horizontalHeader()->sizeHint().height();
    // Rows as high as the header let the height of a short list be worked out from its row count
    // alone.
    flexSearch->verticalHeader()->setDefaultSectionSize(headerHeight);
    RefreshList();
    const int rows = flexSearch->Rows();
    if (rows < FewRows) {
        // Shrinks the window to a short list. With a header of 300 twips and three records, rows
        // is 4 and the grid gets (300 + 15) * 4 + 12 = 1272; with a box of 330 the window gets
        // 1272 + 330 - 80 = 1522. Later searches change the widths but keep this height.
        const int gridHeight = (Twips(headerHeight) + 15) * rows + 12;
        flexSearch->resize(flexSearch->width(), Px(gridHeight));
        resize(width(), Px(gridHeight + Twips(txtSearch->height()) - 20 * rows));
    }
}

void frmComboSearch::Show()
{
    show();
    raise();
    activateWindow();
    txtSearch->setFocus();
}

void frmComboSearch::RefreshList()
{
    if (!m_loaded)
        return;
    const ComboSearchSource& source = m_source;
    m_runner.setCnn(source.connection);
    // The searched column is fetched first: the description for SearchValue 1, otherwise the code.
    const bool descFirst = source.SearchValue == 1;
    const QString first = descFirst ? source.DescName : source.CodeName;
    const QString second = descFirst ? source.CodeName : source.DescName;
    const QString searched = txtSearch->text();
    QString where = u" "_s;
    QVariantList params;
    if (!searched.isEmpty()) {
        // Letter case is ignored on both engines, as the file's LIKE ignores it.
        where = u" WHERE LOWER("_s + SearchKeySql(first) + u") LIKE LOWER(?) "_s;
        // The typed text is bound as a parameter and matches anywhere in the column. FilterCND is
        // joined into the SQL as it stands, so it must be a bare condition without its own WHERE
        // or AND.
        params << QString(u'%' + SearchKey(searched) + u'%');
        if (!source.FilterCND.isEmpty())
            where += u" AND "_s + source.FilterCND + u" "_s;
    } else if (!source.FilterCND.isEmpty()) {
        where = u" WHERE "_s + source.FilterCND + u" "_s;
    }
    Recordset rs;
    if (!m_runner.RunMySql(rs,
                           u"SELECT DISTINCT "_s + first + u" ,"_s + second + source.extraColumns + u" FROM "_s +
                               source.TableName + u" "_s + source.JoinCND + where,
                           params)) {
        // Nothing can be chosen from a list that could not be read.
        m_hasRows = false;
        flexSearch->setFailed();
        return;
    }
    Q_EMIT ListRead();
    // Both counts must be read before the recordset is moved into the grid; the names of the extra
    // columns are therefore read back from the grid's model.
    const int fields = rs.FieldCount();
    m_hasRows = rs.RecordCount() > 0;
    flexSearch->reload(std::move(rs));
    QStringList headers = descFirst ? QStringList{DescCaption, CodeCaption} : QStringList{CodeCaption, DescCaption};
    for (int column = 2; column < fields; ++column)
        headers << flexSearch->recordsetModel()->recordset().FieldName(column);
    flexSearch->setHeaders(headers);
    if (m_hasRows) {
        const bool byDescription = source.SortValue == 1;
        // Finds where the sort column landed. With SortValue 1 and SearchValue 2 the description
        // is column 1, the two flags differ, and column 1 is sorted.
        flexSearch->sortRows(byDescription == descFirst ? 0 : 1, Qt::AscendingOrder);
        // Selected after sorting, so Enter takes the first row as displayed.
        flexSearch->setRow(1);
    }
    setWidths(fields);
}

void frmComboSearch::setWidths(int fields)
{
    const ComboSearchSource& source = m_source;
    // CodeLen 475 and DescLen 2500 alone make 2975, so the window is 3235 twips wide. A long list
    // puts the grid at -15 with width 3245, a short one at -150 with 3375.
    const int total = source.CodeLen + source.DescLen + source.VirtualDescLen + source.VirtualDescLen1;
    const bool few = flexSearch->Rows() < FewRows;
    resize(Px(total + 260), height());
    txtSearch->resize(Px(total + 270), txtSearch->height());
    flexSearch->setGeometry(Px(few ? -150 : -15), flexSearch->y(), Px(total + (few ? 400 : 270)), flexSearch->height());
    const bool descFirst = source.SearchValue == 1;
    QList<int> widths = {descFirst ? source.DescLen : source.CodeLen, descFirst ? source.CodeLen : source.DescLen};
    if (fields > 2)
        widths << source.VirtualDescLen;
    if (fields > 3)
        widths << source.VirtualDescLen1;
    // A short list has no scroll bar: its last visible column takes the room.
    if (few) {
        int last = int(widths.size()) - 1;
        // Skips extra columns of width 0 but goes no lower than column 1: widths 2500, 475, 0, 0
        // become 2500, 695, 0, 0.
        while (last > 1 && widths[last] == 0)
            --last;
        widths[last] += 220;
    }
    // A width of 0 hides the column. The grid may have fewer columns than widths, for instance
    // after a failed read, so both limits are checked.
    for (int column = 0; column < widths.size() && column < flexSearch->Cols(); ++column)
        flexSearch->setColWidth(column, widths[column]);
}

bool frmComboSearch::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        PopupOpening = false;
    else if (event->type() == QEvent::WindowDeactivate && isVisible())
        Q_EMIT DoClose();
    return QWidget::event(event);
}

bool frmComboSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested first, so Enter and Esc work alike from the search box and from the grid.
        if (windowKey(key))
            return true;
        if (watched == txtSearch && key->key() == Qt::Key_Down) {
            // The key is used up by the change of focus, so the selected row does not move yet.
            flexSearch->setFocus();
            return true;
        }
        if (watched == flexSearch)
            return gridKey(key);
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == flexSearch->viewport()) {
        // A double click below the last row hits nothing, and choose() then takes the current row.
        const QModelIndex row = flexSearch->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row.isValid())
            flexSearch->setRow(row.row() + 1);
        choose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool frmComboSearch::windowKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(); return true;
    case Qt::Key_Escape: cancel(); return true;
    default: return false;
    }
}

// Returns true for a key that must not reach the grid, false for one the grid handles itself.
bool frmComboSearch::gridKey(QKeyEvent* key)
{
    const QString typed = key->text();
    // The clerk typing over the list goes on typing in the search box.
    if (key->key() == Qt::Key_Backspace || typed == u"("_s || typed == u"&"_s)
        return true;
    // Arrow keys carry no text and Tab is not printable, so they stay with the grid for moving
    // about.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    txtSearch->setFocus();
    // Replaces what the box held: with "ab" in it, typing "c" over the list searches for "c"
    // alone. The change of text reads the list again.
    txtSearch->setText(typed);
    txtSearch->setCursorPosition(int(typed.size()));
    return true;
}

void frmComboSearch::choose()
{
    if (!m_hasRows || !m_loaded)
        return;
    // Row() is 0 when no row is current; the first record is taken then.
    const int row = qMax(1, flexSearch->Row());
    const bool descFirst = m_source.SearchValue == 1;
    const auto cell = [&](int column) {
        // Extra columns that were not fetched are reported as empty strings.
        return column < flexSearch->Cols() ? flexSearch->TextMatrix(row, column).trimmed() : QString();
    };
    // The order is code, description, extras, whichever was searched: for SearchValue 1 the code
    // is read from column 1. Chosen goes out before DoClose, so the values arrive before the list
    // is asked to close.
    Q_EMIT Chosen(cell(descFirst ? 1 : 0), cell(descFirst ? 0 : 1), cell(2), cell(3));
    Q_EMIT DoClose();
}

void frmComboSearch::cancel()
{
    // Esc leaves the box as the list found it.
    Q_EMIT DoClose();
}
