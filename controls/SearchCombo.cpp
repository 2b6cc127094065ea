/*
 * Turns the text of a box into a code, a description and up to two extra values, and offers a list
 * to choose from. Each change of text runs SetValue, which has lookUp ask the shared table cache,
 * or the database for a large table, before Change is raised. openPopup sets PopupOpening, which
 * suspends lookups until the text box gains focus again, so a choice from the list fills the
 * values itself. Leaving the box writes the matched value back as text. ActiveSearchCombo links
 * the boxes: opening one list hides the list of the box before it.
 */
#include "controls/SearchCombo.h"

#include "controls/CodeTableCache.h"
#include "controls/FoldingValidator.h"
#include "controls/frmComboSearch.h"
#include "controls/mdlSearch.h"
#include "core/AppContext.h"
#include "core/clsConnection.h"
#include "core/clsNumber.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSize.h"
#include "core/Twips.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace mdlSearch;

namespace {
const QString JobTable = u"Tab_Job"_s;
const QString JobColumns = u"SELECT DISTINCT Job_Code, Job_Desc"_s;
const QString JobFrom = u" FROM Tab_Job "_s;
const QString JobCodeKey = u"job_code"_s;
const QString JobCodeColumn = u"Job_Code"_s;

const int ControlHeight = 390;
const int PictureWidth = 360;
const int PictureHeight = 330;

enum Picture { Normal = 0, Pressed = 1, Disabled = 2 };

QPixmap buttonPicture(Picture look)
{
    QPixmap picture(Px(PictureWidth), Px(PictureHeight));
    picture.fill(look == Pressed ? Qt::darkGray : Qt::lightGray);
    QPainter painter(&picture);
    painter.setPen(look == Disabled ? Qt::gray : Qt::black);
    painter.setBrush(look == Disabled ? Qt::gray : Qt::black);
    const int x = picture.width() / 2;
    const int y = picture.height() / 2;
    painter.drawPolygon(QPolygon({QPoint(x - 4, y - 2), QPoint(x + 4, y - 2), QPoint(x, y + 3)}));
    // With the black brush still set, the frame would be filled and cover the triangle.
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so the right and bottom
    // edges are drawn in by one to stay on the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

Qt::CursorShape cursorFor(int pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 11: return Qt::WaitCursor;
    default: return Qt::ArrowCursor;
    }
}

// SQLite's LOWER: ASCII letters only.
QString asciiLower(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}
} // namespace

SearchCombo::SearchCombo(QWidget* parent)
    : QWidget(parent)
    , txtSearch(new QLineEdit(this))
    , MyfrmComboSearch(new frmComboSearch(this))
    , m_foreColor(palette().color(QPalette::WindowText))
{
    QFont initial(u"Arial"_s);
    initial.setPointSizeF(11.25);
    initial.setBold(true);
    setFont(initial);
    // Focus given to the control as a whole goes to the text box.
    setFocusProxy(txtSearch);
    txtSearch->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    txtSearch->setValidator(new FoldingValidator(txtSearch));
    txtSearch->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        // The three pictures lie on one spot, and the state is shown by which of them is visible.
        imgSearch[i] = new QLabel(this);
        imgSearch[i]->setPixmap(buttonPicture(Picture(i)));
        imgSearch[i]->setScaledContents(true);
        imgSearch[i]->resize(Px(PictureWidth), Px(PictureHeight));
        imgSearch[i]->setVisible(i == Normal);
        imgSearch[i]->installEventFilter(this);
    }
    setFixedHeight(Px(ControlHeight));
    resize(Px(3000), Px(ControlHeight));
    // textChanged also fires for text set by the program, so setText looks up too. The lookup
    // comes first, so that receivers of Change read values that fit the new text.
    connect(txtSearch, &QLineEdit::textChanged, this, [this] {
        SetValue();
        Q_EMIT Change();
    });
    connect(MyfrmComboSearch, &frmComboSearch::DoClose, this, &SearchCombo::popupClosed);
    connect(MyfrmComboSearch, &frmComboSearch::ListRead, this, [this] { CodeSize = DefinedSize(TableName, CodeName); });
    connect(MyfrmComboSearch, &frmComboSearch::Chosen, this,
            [this](const QString& code, const QString& description, const QString& extra, const QString& extra1) {
                // The values are set before the text. PopupOpening is still set while the list is
                // up, so the change of text does not look the row up again and the chosen row
                // stands, even where several rows share a description.
                CodeValue = code;
                DescValue = description;
                VirtualDescValue = extra;
                VirtualDescValue1 = extra1;
                setText(ShowValue == 2 ? CodeValue : DescValue);
            });
}

SearchCombo::~SearchCombo()
{
    // The text box outlives this part of the object: its last events must not reach us.
    txtSearch->removeEventFilter(this);
    txtSearch->disconnect(this);
    unloadPopup();
}

void SearchCombo::setForeColor(const QColor& color)
{
    m_foreColor = color;
    QPalette colours = txtSearch->palette();
    colours.setColor(QPalette::Text, color);
    txtSearch->setPalette(colours);
}

void SearchCombo::setAppearance(int appearance)
{
    m_appearance = appearance;
    txtSearch->setFrame(appearance != 0);
}

void SearchCombo::setMouseIcon(const QPixmap& icon)
{
    m_mouseIcon = icon;
    // The icon counts only for pointer 99, so the pointer is applied again to take up the new one.
    setMousePointer(m_mousePointer);
}

void SearchCombo::setMousePointer(int pointer)
{
    const int Custom = 99;
    m_mousePointer = pointer;
    // Pointer 0 gives the cursor back to the parent widget; 99 without an icon ends in the default
    // arrow.
    if (pointer == 0)
        unsetCursor();
    else if (pointer == Custom && !m_mouseIcon.isNull())
        setCursor(QCursor(m_mouseIcon));
    else
        setCursor(cursorFor(pointer));
}

QString SearchCombo::Text() const
{
    return txtSearch->text();
}

void SearchCombo::setText(const QString& text)
{
    txtSearch->setText(text);
}

void SearchCombo::setMaxLength(int length)
{
    m_maxLength = length;
    // 32767 is QLineEdit's own default limit. m_maxLength keeps the number as given, because
    // lookUp hands it to GetCod.
    txtSearch->setMaxLength(length > 0 ? length : 32767);
}

bool SearchCombo::Locked() const
{
    return txtSearch->isReadOnly();
}

void SearchCombo::setLocked(bool locked)
{
    txtSearch->setReadOnly(locked);
}

int SearchCombo::SortValue()
{
    // Zero counts as not chosen; the first reading then stores the SearchValue of that moment.
    if (m_sortValue == 0)
        m_sortValue = SearchValue;
    return m_sortValue;
}

void SearchCombo::SetValue()
{
    // A lookup that finds no row still succeeds and sets IsSet; only a failure, such as having no
    // connection, ends here.
    if (!PopupOpening && !lookUp()) {
        // A failed lookup leaves nothing half filled: no code beside another row's description.
        clearValues();
        return;
    }
    IsSet = true;
}

SearchCombo::Lookup SearchCombo::lookupStatement() const
{
    // The job codes are told apart by letter case, unlike every other lookup of the program.
    if (Features().exactJobCodeLookup && m_connection->Provider() == clsConnection::Jet && TableName == JobTable)
        return {JobColumns, JobFrom, JobCodeKey, SearchKeySql(JobCodeKey), false, {}, JobTable, JobCodeColumn, 2};
    // Every other lookup ignores letter case, as the file database the program was made for does.
    const QString column = ShowValue == 1 ? DescName : CodeName;
    const QString extras = extraColumns();
    // The last member counts the columns meant for the caller: code and description make 2, and
    // each extra name that is not blank adds one. The filter starts with And, so a statement using
    // it needs a WHERE before it.
    return {u"SELECT DISTINCT "_s + CodeName + u", "_s + DescName + extras,
            u" FROM "_s + TableName + u" "_s + JoinCND,
            column,
            SearchKeySql(column),
            true,
            FilterCND.isEmpty() ? QString() : u" And "_s + FilterCND,
            TableName,
            CodeName,
            2 + int(!VirtualDescName.trimmed().isEmpty()) + int(!VirtualDescName1.trimmed().isEmpty())};
}

QString SearchCombo::extraColumns() const
{
    // Each name brings its own leading comma, so the result can be appended to a column list even
    // when both are blank.
    QString extras;
    for (const QString& name : {VirtualDescName, VirtualDescName1})
        if (!name.trimmed().isEmpty())
            extras += u", "_s + name;
    return extras;
}

// A table too large to hold: the index finds an exact code at once, and only a miss compares folded texts.
bool SearchCombo::askDatabase(const Lookup& lookup, const QString& key, Recordset& rs)
{
    ClsRunSql runner;
    runner.setCnn(m_connection);
    const QString head = lookup.columns + lookup.from + u" WHERE "_s;
    // The bare column is compared here; wrapping it in a function would keep an ordinary index
    // from being used.
    if (!runner.RunMySql(rs, head + lookup.column + u"=?"_s + lookup.tail, {key}))
        return false;
    if (rs.RecordCount() > 0)
        return true;
    const QString compared = lookup.anyCase ? u"LOWER("_s + lookup.key + u")=LOWER(?)"_s : lookup.key + u"=?"_s;
    // A miss here is still a success with no rows; false means that the statement itself failed.
    return runner.RunMySql(rs, head + compared + lookup.tail, {key});
}

// Returns false only when the lookup could not be made. A text that matches nothing clears the
// values and returns true.
bool SearchCombo::lookUp()
{
    if (!m_connection)
        return false;
    QString typed = zeroFilled(txtSearch->text().trimmed());
    if (ShowValue == 2)
        typed = GlobalNumber.GetCod(typed, m_maxLength);
    const Lookup lookup = lookupStatement();
    const QString key = SearchKey(typed);
    const QString keyColumn = lookup.anyCase ? u"LOWER("_s + lookup.key + u")"_s : lookup.key;
    // The typed text stays out of this statement, because the cache holds one table per statement
    // and would otherwise read it anew at each key. WHERE 1=1 gives the filter's leading And
    // something to follow. The key is derived from a column already selected, so it adds no rows
    // to the DISTINCT result.
    const QString everyRow = lookup.columns + u", "_s + keyColumn + lookup.from +
                             (lookup.tail.isEmpty() ? QString() : u" WHERE 1=1"_s + lookup.tail);
    // The held table's keys are folded by the database's LOWER, which changes only ASCII letters.
    const CodeTableCache::Hit hit =
        CodeTableCache::instance().find(*m_connection, everyRow, lookup.anyCase ? asciiLower(key) : key);
    // Declared outside the switch, since rs may point to it until the values are read below.
    Recordset asked;
    const Recordset* rs = hit.rows;
    int row = hit.row;
    switch (hit.result) {
    case CodeTableCache::Result::Failed: return false;
    case CodeTableCache::Result::TooLarge:
        if (!askDatabase(lookup, key, asked))
            return false;
        rs = &asked;
        row = asked.RecordCount() > 0 ? 0 : -1;
        break;
    case CodeTableCache::Result::Found:
    case CodeTableCache::Result::Missing: break;
    }
    // Must come before the values are read, as GetCod brings the code to this size.
    CodeSize = DefinedSize(lookup.sizeTable, lookup.sizeColumn);
    if (row < 0) {
        clearValues();
        return true;
    }
    // The cached rows carry the compared key behind the wanted columns. With no extra names the
    // wanted count is 2 and the key stands at index 2; without this bound it would be taken for
    // VirtualDescValue.
    const auto field = [&](int index) {
        return index < lookup.fields ? rs->value(row, index).toString().trimmed() : QString();
    };
    CodeValue = GlobalNumber.GetCod(field(0), CodeSize);
    DescValue = field(1);
    VirtualDescValue = field(2);
    VirtualDescValue1 = field(3);
    return true;
}

bool SearchCombo::isDigits(const QString& text)
{
    // all_of is true of an empty text, hence the separate test. Only 0 to 9 count, not the digits
    // of other scripts.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString SearchCombo::zeroFilled(const QString& typed) const
{
    // A ZeroFill of 0 or less switches this off, and a text with anything but digits in it stays
    // as typed.
    return ZeroFill > 0 && isDigits(typed) ? GlobalNumber.GetCod(typed, ZeroFill) : typed;
}

void SearchCombo::clearValues()
{
    CodeValue.clear();
    DescValue.clear();
    VirtualDescValue.clear();
    VirtualDescValue1.clear();
}

bool SearchCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch) {
        switch (event->type()) {
        case QEvent::KeyPress: return textBoxKey(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key();
            Qt::KeyboardModifiers shift = key->modifiers();
            Q_EMIT KeyUp(code, shift);
            break;
        }
        case QEvent::FocusIn:
            IsSet = false;
            // Lookups resume here after the list has been open.
            PopupOpening = false;
            // A mouse press that brings the focus places the cursor afterwards and would undo the
            // selection, so selecting waits for the event loop.
            QTimer::singleShot(0, txtSearch, &QLineEdit::selectAll);
            // Coming back from another window raises no GotFocus, just as going there raises no
            // LostFocus.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                Q_EMIT GotFocus();
            break;
        case QEvent::FocusOut:
            // Going to another window is not leaving the box; the pop-up list is such a window.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                textBoxLeft();
            break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (QLabel* picture : imgSearch)
        if (watched == picture)
            return pictureMouse(event);
    return QWidget::eventFilter(watched, event);
}

bool SearchCombo::textBoxKey(QKeyEvent* key)
{
    int code = key->key();
    // Other flags, such as the keypad's, are dropped so that they do not spoil the comparison with
    // NoModifier.
    Qt::KeyboardModifiers shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    Q_EMIT KeyDown(code, shift);
    // The clerk opens the list with a plain F4; a host may have taken the key away.
    if (code == Qt::Key_F4 && shift == Qt::NoModifier) {
        openPopup();
        return true;
    }
    const QString typed = key->text();
    // Keys without text, such as the arrows, raise KeyDown but no KeyPress.
    if (typed.isEmpty())
        return false;
    int ascii = typed.at(0).unicode();
    const int before = ascii;
    Q_EMIT KeyPress(ascii);
    // An unchanged character is left to the text box, which then handles the key as usual.
    if (ascii == before)
        return false;
    // A host that turns 97 into 65 gets A in place of a; one that sets 0 swallows the key.
    if (ascii != 0)
        txtSearch->insert(QString(QChar(ascii)));
    return true;
}

bool SearchCombo::pictureMouse(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        imgSearch[Pressed]->show();
        imgSearch[Pressed]->raise();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        imgSearch[Pressed]->hide();
        openPopup();
        return true;
    }
    return false;
}

void SearchCombo::openPopup()
{
    // Hides the list of the box opened before, so that two boxes do not show theirs together.
    if (ActiveSearchCombo && ActiveSearchCombo != this)
        ActiveSearchCombo->unloadPopup();
    // The box keeps what the clerk typed while the list is open; only a choice changes it.
    ActiveSearchCombo = this;
    PopupOpening = true;
    MyfrmComboSearch->Load({m_connection, font().family(), TableName, JoinCND, FilterCND, CodeName, DescName,
                            extraColumns(), SearchValue, SortValue(), CodeLen, DescLen, VirtualDescLen,
                            VirtualDescLen1});
    // The place depends on the list's size, so it is worked out after loading, and before showing
    // so that the list does not jump.
    PlacePopup();
    MyfrmComboSearch->Show();
}

void SearchCombo::unloadPopup()
{
    if (MyfrmComboSearch->isVisible())
        MyfrmComboSearch->hide();
}

void SearchCombo::popupClosed()
{
    // Closed by the clerk's choice or Esc, the list hands the focus back; closed by going elsewhere, it does not.
    const bool handBack = MyfrmComboSearch->isActiveWindow();
    // Hiding takes the activation away from the list, so whether it was active had to be read
    // first.
    unloadPopup();
    if (handBack) {
        window()->activateWindow();
        txtSearch->setFocus(Qt::OtherFocusReason);
    }
}

void SearchCombo::textBoxLeft()
{
    // A text that matched nothing is emptied, unless it is a number the clerk typed from a card; a matched code
    // is shown padded.
    const QString typed = zeroFilled(txtSearch->text().trimmed());
    // When this alters the text, textChanged looks it up again, so the typed text had to be kept
    // beforehand and CodeValue is tested only afterwards.
    setText(ShowValue == 1 ? DescValue : CodeValue);
    if (CodeValue.isEmpty())
        setText(ZeroFill > 0 && isDigits(typed) ? typed : QString());
    if (!PopupOpening)
        unloadPopup();
    // Raised last, so receivers see the final text and values.
    Q_EMIT LostFocus();
}

// The list stands against the box: under it, or over it when the screen ends first, its right edge on the box's
// right edge unless that would leave the screen, and never past the screen's edges. The offsets are in twips.
void SearchCombo::PlacePopup()
{
    const QSize size = MyfrmComboSearch->frameGeometry().size();
    const QRect boxAt(mapToGlobal(QPoint(0, 0)), this->size());
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(boxAt.topLeft(), size);

    // QRect::right() is the last pixel inside, hence the 1. A box from 500 to 699 with a list 300
    // wide and no offset gives 400; if the screen starts at 450, the list goes to the box's left
    // edge at 500.
    int left = boxAt.right() + 1 - size.width() + Px(LeftX);
    if (left < room.left())
        left = boxAt.left() + Px(RightX);
    // With the box at 700 to 725 and a list 300 high, the list would end at 1026; on a screen
    // ending at 1000 it moves up to 400.
    int top = boxAt.bottom() + 1 + Px(DownY);
    if (top + size.height() > room.bottom() + 1)
        top = boxAt.top() - size.height() + Px(TopY);
    // qMax keeps the upper bound from falling below the lower one when the list is larger than the
    // screen; the list then starts at the left or top edge.
    left = qBound(room.left(), left, qMax(room.left(), room.right() + 1 - size.width()));
    top = qBound(room.top(), top, qMax(room.top(), room.bottom() + 1 - size.height()));
    MyfrmComboSearch->move(left, top);
}

void SearchCombo::changeEvent(QEvent* event)
{
    // Qt sends this event also when a parent is enabled or disabled, so the picture follows the
    // whole window.
    if (event->type() == QEvent::EnabledChange)
        showEnabled();
    QWidget::changeEvent(event);
}

void SearchCombo::showEnabled()
{
    imgSearch[Normal]->setVisible(isEnabled());
    imgSearch[Disabled]->setVisible(!isEnabled());
    // The pressed picture lies on top and would hide the disabled one.
    if (!isEnabled())
        imgSearch[Pressed]->hide();
}

void SearchCombo::resizeEvent(QResizeEvent* event)
{
    const int pictureWidth = imgSearch[Normal]->width();
    txtSearch->setGeometry(0, 0, width() - pictureWidth, height());
    // The hidden pictures move too, so a change of state only has to switch visibility.
    for (QLabel* picture : imgSearch)
        picture->move(width() - pictureWidth, (height() - picture->height()) / 2);
    QWidget::resizeEvent(event);
}

void SearchCombo::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT MouseDown(event->button(), event->modifiers(), event->position());
}

void SearchCombo::mouseMoveEvent(QMouseEvent* event)
{
    // A move has no button of its own, so the set of held buttons is passed, unlike for press and
    // release.
    Q_EMIT MouseMove(event->buttons(), event->modifiers(), event->position());
}

void SearchCombo::mouseReleaseEvent(QMouseEvent* event)
{
    Q_EMIT MouseUp(event->button(), event->modifiers(), event->position());
    // Qt delivers the release to the widget that was pressed even when the pointer has left it;
    // such a release is no click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void SearchCombo::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends the second press as this event, so a double click raises Click, DblClick and Click
    // again, without a second MouseDown.
    Q_EMIT DblClick();
}
