#include "controls/SearchCombo.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace mdlSearch;

namespace {
const QString JobTable = u"Tab_Job"_s;
const QString JobLookup = u"SELECT DISTINCT Job_Code, Job_Desc FROM Tab_Job  WHERE "_s;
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
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

Qt::CursorShape cursorFor(int pointer)
{
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 11:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QString trimmedField(const Recordset& rs, int field)
{
    return rs.FieldCount() > field ? rs.Fields(field).toString().trimmed() : QString();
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
    setFocusProxy(txtSearch);
    txtSearch->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    txtSearch->setValidator(new FoldingValidator(txtSearch));
    txtSearch->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        imgSearch[i] = new QLabel(this);
        imgSearch[i]->setPixmap(buttonPicture(Picture(i)));
        imgSearch[i]->setScaledContents(true);
        imgSearch[i]->resize(Px(PictureWidth), Px(PictureHeight));
        imgSearch[i]->setVisible(i == Normal);
        imgSearch[i]->installEventFilter(this);
    }
    setFixedHeight(Px(ControlHeight));
    resize(Px(3000), Px(ControlHeight));
    connect(txtSearch, &QLineEdit::textChanged, this, [this] {
        SetValue();
        Q_EMIT Change();
    });
    connect(MyfrmComboSearch, &frmComboSearch::DoClose, this, &SearchCombo::popupClosed);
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
    setMousePointer(m_mousePointer);
}

void SearchCombo::setMousePointer(int pointer)
{
    const int Custom = 99;
    m_mousePointer = pointer;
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
    if (m_sortValue == 0)
        m_sortValue = SearchValue;
    return m_sortValue;
}

void SearchCombo::SetValue()
{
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
        return {JobLookup + SearchKeySql(u"job_code"_s) + u"=?"_s, JobTable, JobCodeColumn};
    // Every other lookup ignores letter case, as the file database the program was made for does.
    const QString column = ShowValue == 1 ? DescName : CodeName;
    const QString tail = FilterCND.isEmpty() ? QString() : u" And "_s + FilterCND;
    return {u"SELECT DISTINCT "_s + CodeName + u", "_s + DescName + extraColumns() + u" FROM "_s + TableName + u" "_s
                + JoinCND + u" WHERE LOWER("_s + SearchKeySql(column) + u")=LOWER(?)"_s + tail,
            TableName, CodeName};
}

QString SearchCombo::extraColumns() const
{
    QString extras;
    for (const QString& name : {VirtualDescName, VirtualDescName1})
        if (!name.trimmed().isEmpty())
            extras += u", "_s + name;
    return extras;
}

bool SearchCombo::lookUp()
{
    if (!m_connection)
        return false;
    ClsRunSql runner;
    runner.setCnn(m_connection);
    QString typed = txtSearch->text().trimmed();
    if (ShowValue == 2)
        typed = GlobalNumber.GetCod(typed, m_maxLength);
    const Lookup lookup = lookupStatement();
    Recordset rs;
    if (!runner.RunMySql(rs, lookup.sql, {SearchKey(typed)}))
        return false;
    CodeSize = DefinedSize(lookup.sizeTable, lookup.sizeColumn);
    if (rs.RecordCount() == 0) {
        clearValues();
        return true;
    }
    rs.MoveFirst();
    CodeValue = GlobalNumber.GetCod(trimmedField(rs, 0), CodeSize);
    DescValue = trimmedField(rs, 1);
    VirtualDescValue = trimmedField(rs, 2);
    VirtualDescValue1 = trimmedField(rs, 3);
    return true;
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
        case QEvent::KeyPress:
            return textBoxKey(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key();
            Qt::KeyboardModifiers shift = key->modifiers();
            Q_EMIT KeyUp(code, shift);
            break;
        }
        case QEvent::FocusIn:
            IsSet = false;
            PopupOpening = false;
            QTimer::singleShot(0, txtSearch, &QLineEdit::selectAll);
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                Q_EMIT GotFocus();
            break;
        case QEvent::FocusOut:
            // Going to another window is not leaving the box; the pop-up list is such a window.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                textBoxLeft();
            break;
        default:
            break;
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
    Qt::KeyboardModifiers shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    Q_EMIT KeyDown(code, shift);
    // The clerk opens the list with a plain F4; a host may have taken the key away.
    if (code == Qt::Key_F4 && shift == Qt::NoModifier) {
        openPopup();
        return true;
    }
    const QString typed = key->text();
    if (typed.isEmpty())
        return false;
    int ascii = typed.at(0).unicode();
    const int before = ascii;
    Q_EMIT KeyPress(ascii);
    if (ascii == before)
        return false;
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
    if (ActiveSearchCombo && ActiveSearchCombo != this)
        ActiveSearchCombo->unloadPopup();
    m_textBeforePopup = txtSearch->text();
    ActiveSearchCombo = this;
    txtSearch->clear();
    PopupOpening = true;
    MyfrmComboSearch->Load();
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
    unloadPopup();
    if (handBack) {
        window()->activateWindow();
        txtSearch->setFocus(Qt::OtherFocusReason);
    }
}

void SearchCombo::textBoxLeft()
{
    // A text that matched nothing is emptied; a matched code is shown padded.
    setText(ShowValue == 1 ? DescValue : CodeValue);
    if (CodeValue.isEmpty())
        setText(QString());
    if (!PopupOpening)
        unloadPopup();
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

    int left = boxAt.right() + 1 - size.width() + Px(LeftX);
    if (left < room.left())
        left = boxAt.left() + Px(RightX);
    int top = boxAt.bottom() + 1 + Px(DownY);
    if (top + size.height() > room.bottom() + 1)
        top = boxAt.top() - size.height() + Px(TopY);
    left = qBound(room.left(), left, qMax(room.left(), room.right() + 1 - size.width()));
    top = qBound(room.top(), top, qMax(room.top(), room.bottom() + 1 - size.height()));
    MyfrmComboSearch->move(left, top);
}

void SearchCombo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        showEnabled();
    QWidget::changeEvent(event);
}

void SearchCombo::showEnabled()
{
    imgSearch[Normal]->setVisible(isEnabled());
    imgSearch[Disabled]->setVisible(!isEnabled());
    if (!isEnabled())
        imgSearch[Pressed]->hide();
}

void SearchCombo::resizeEvent(QResizeEvent* event)
{
    const int pictureWidth = imgSearch[Normal]->width();
    txtSearch->setGeometry(0, 0, width() - pictureWidth, height());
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
    Q_EMIT MouseMove(event->buttons(), event->modifiers(), event->position());
}

void SearchCombo::mouseReleaseEvent(QMouseEvent* event)
{
    Q_EMIT MouseUp(event->button(), event->modifiers(), event->position());
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void SearchCombo::mouseDoubleClickEvent(QMouseEvent*)
{
    Q_EMIT DblClick();
}
