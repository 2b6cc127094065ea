#include "masterdata/RecordForm.h"

#include "controls/FrmGridSearch.h"
#include "controls/VGrid.h"
#include "core/AppContext.h"
#include "core/FormHelpers.h"
#include "core/PubMessageClass.h"
#include "core/RecordsetModel.h"
#include "core/Transaction.h"
#include "core/Twips.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString CancelQuestion = u"آيا عمليات لغو شود؟"_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString ModeNew = u"N"_s;
const QString ModeEdit = u"E"_s;
const QString ModeView = u"V"_s;
const QString ModeCopy = u"I"_s;
const QString MonthMessage = u"لطفا رقم ماه را صحيح وارد کنيد"_s;
const QString MonthLines = u"\r\n01\r\n02\r\n...\r\n09\r\n10\r\n11\r\n12"_s;
constexpr int BrowsedRows = 5;

bool gated(Role role)
{
    return role != Role::Search && role != Role::Exit;
}
} // namespace

ToolbarButton ToolbarEntry(int index, Role role, const QString& caption, const QString& tooltip, QKeySequence key,
                           QStyle::StandardPixmap picture)
{
    ToolbarButton entry;
    entry.index = index;
    entry.role = role;
    entry.caption = caption;
    entry.tooltip = tooltip;
    entry.key = key;
    entry.picture = picture;
    return entry;
}

ToolbarButton ToolbarSeparator(int index, bool shown)
{
    ToolbarButton entry;
    entry.index = index;
    entry.separator = true;
    entry.shown = shown;
    return entry;
}

QVector<ToolbarButton> StandardToolbar(std::initializer_list<int> shown)
{
    const auto button = ToolbarEntry;
    const auto separator = [](int index) { return ToolbarSeparator(index); };
    QVector<ToolbarButton> buttons = {
        button(1, Role::New, u"جديد"_s, u"(F2)    جديد"_s, Qt::Key_F2, QStyle::SP_FileIcon),
        button(2, Role::Edit, u"ويرايش"_s, u"(F3)    ويرايش"_s, Qt::Key_F3, QStyle::SP_FileDialogDetailedView),
        button(3, Role::Delete, u"حذف"_s, u"(F4)    حذف"_s, Qt::Key_F4, QStyle::SP_TrashIcon),
        separator(4),
        button(5, Role::Save, u"ثبت"_s, u"(F5)    ثبت"_s, Qt::Key_F5, QStyle::SP_DialogSaveButton),
        button(6, Role::Cancel, u"لغو"_s, u"(Esc)    لغو"_s, Qt::Key_Escape, QStyle::SP_DialogCancelButton),
        separator(7),
        button(8, Role::View, {}, u"(F6)    نمايش"_s, {}, QStyle::SP_FileDialogContentsView),
        button(9, Role::Print, {}, u"(F7)    چاپ"_s, Qt::Key_F7, QStyle::SP_DriveFDIcon),
        separator(10),
        button(11, Role::Own, {}, u"ثبت دستمزد و مزايا"_s, {}, QStyle::SP_FileDialogListView),
        separator(12),
        button(13, Role::None, {}, u"(F9)    كاربران ثبت كننده"_s, {}, QStyle::SP_DirHomeIcon),
        button(14, Role::Search, u"جستجو"_s, u"(F11)    جستجو"_s, Qt::Key_F11, QStyle::SP_FileDialogContentsView),
        separator(15),
        button(16, Role::Exit, u"خروج"_s, u"(F12)    خروج"_s, Qt::Key_F12, QStyle::SP_DialogCloseButton),
    };
    for (ToolbarButton& entry : buttons)
        entry.shown = std::find(shown.begin(), shown.end(), entry.index) != shown.end();
    return buttons;
}

RecordForm::RecordForm(FormDeclaration declaration, QWidget* parent)
    : QWidget(parent)
    , m_declaration(std::move(declaration))
    , m_grid(new VGrid(this))
{
    setObjectName(m_declaration.name);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(m_declaration.caption);
    setFixedSize(Px(m_declaration.widthTwips), Px(m_declaration.heightTwips));
    setAttribute(Qt::WA_DeleteOnClose);
    m_runner.setCnn(&GlobalConnection());
    MyGridSearch = new FrmGridSearch(this);
    connect(MyGridSearch, &FrmGridSearch::AfterFound, this, [this] { ShowCurrentRow(); });

    m_grid->installEventFilter(this);
    m_grid->setVisible(hasGrid());
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowCurrentRow(); });
    // A header sort puts the current row's number back; the frame puts its row back by key instead.
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(m_grid, &VGrid::MouseUp, this, [this] {
        if (m_sortedFrom)
            selectKey(*std::exchange(m_sortedFrom, std::nullopt), currentRow());
        ShowCurrentRow();
    });

    auto* toolbar = new QToolBar(this);
    auto* area = new QWidget(this);
    m_inputs = new FormInputs(*this, *area, m_declaration.groups, m_declaration.inputs);
    connect(m_inputs, &FormInputs::changed, this, [this](int index) { inputChanged(index); });
    connect(m_inputs, &FormInputs::entered, this, [this](int index) { inputEntered(index); });
    connect(m_inputs, &FormInputs::left, this, [this](int index) { inputLeft(index); });
    connect(m_inputs, &FormInputs::edited, this, [this](int index) {
        inputEdited(index);
        CheckChanged();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);
    if (QWidget* detail = buildDetail())
        layout->addWidget(detail);
    layout->addWidget(area, hasGrid() ? 0 : 1);
    if (QWidget* status = buildStatus())
        layout->addWidget(status);
    buildToolbar(toolbar);
}

RecordForm::~RecordForm()
{
    // The inputs go with the base widget, after the window's own part: their last focus changes reach no hook.
    disconnect(m_inputs, nullptr, this, nullptr);
}

void RecordForm::buildToolbar(QToolBar* toolbar)
{
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (m_declaration.compactToolbar) {
        // Without the spacing every button of a narrow window stays in sight instead of in the overflow.
        toolbar->layout()->setSpacing(0);
        toolbar->setContentsMargins(0, 0, 0, 0);
        toolbar->setStyleSheet(u"QToolButton { padding: 0px; }"_s);
    }
    for (const ToolbarButton& entry : std::as_const(m_declaration.toolbar)) {
        if (entry.separator) {
            toolbar->addSeparator()->setVisible(entry.shown);
            continue;
        }
        auto* action = new QAction(entry.caption, this);
        action->setToolTip(entry.tooltip);
        action->setVisible(entry.shown);
        if (entry.picture != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(entry.picture));
        toolbar->addAction(action);
        m_buttons.insert(entry.index, action);
        m_roles.insert(entry.index, entry.role);
        connect(action, &QAction::triggered, this, [this, index = entry.index] { ButtonClick(index); });
        if (entry.key.isEmpty())
            continue;
        // Each key belongs to this window only. A hidden button has no action; Search and Exit do not wait for
        // their button's state.
        auto* key = new QAction(this);
        key->setShortcut(entry.key);
        key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(key);
        connect(key, &QAction::triggered, this, [this, action, index = entry.index, role = entry.role] {
            if (action->isVisible() && (!gated(role) || action->isEnabled()))
                ButtonClick(index);
        });
    }
}

QWidget* RecordForm::buildDetail()
{
    const DetailArea& declared = m_declaration.detail;
    if (declared.values.isEmpty())
        return nullptr;
    auto* frame = new QGroupBox(this);
    frame->setObjectName(u"fraDetail"_s);
    auto* grid = new QGridLayout(frame);
    for (const DetailValue& entry : declared.values) {
        QLabel* value = StoredValueLabel(frame, 60);
        value->setObjectName(entry.name);
        if (declared.boxed) {
            value->setFrameShape(QFrame::Box);
            value->setFrameShadow(QFrame::Plain);
            value->setAlignment(Qt::AlignCenter);
        }
        int column = entry.column;
        if (!entry.caption.isEmpty())
            grid->addWidget(new QLabel(entry.caption, frame), entry.row, column++);
        grid->addWidget(value, entry.row, column, 1, entry.span);
        m_details.insert(entry.name, value);
        // A caption stands against its value: the room left over goes to the values, never between the two.
        if (declared.stretch.isEmpty() && !entry.caption.isEmpty() && entry.span == 1)
            grid->setColumnStretch(column, 1);
    }
    for (const auto& [column, factor] : declared.stretch)
        grid->setColumnStretch(column, factor);
    return frame;
}

QWidget* RecordForm::buildStatus()
{
    if (m_declaration.status.isEmpty())
        return nullptr;
    auto* line = new QStatusBar(this);
    line->setObjectName(u"stbStatus"_s);
    line->setSizeGripEnabled(false);
    for (const StatusPanel& entry : std::as_const(m_declaration.status)) {
        auto* panel = new QLabel(entry.text, line);
        panel->setObjectName(entry.name);
        panel->hide();
        if (entry.kept)
            line->addPermanentWidget(panel);
        else
            line->addWidget(panel);
        m_statusPanels.insert(entry.name, panel);
    }
    return line;
}

QAction* RecordForm::button(Role role) const
{
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        if (it.value() == role)
            return m_buttons.value(it.key());
    }
    return nullptr;
}

void RecordForm::ButtonClick(int index)
{
    switch (m_roles.value(index, Role::None)) {
    case Role::New: NewRecord(); break;
    case Role::Edit: EditRecord(); break;
    case Role::Delete: DeleteRecord(); break;
    case Role::Save: SaveRecord(); break;
    case Role::Cancel: CancelEdit(); break;
    case Role::Print: PrintRecord(); break;
    case Role::Search:
        if (hasGrid())
            MyGridSearch->Show();
        break;
    case Role::Exit: close(); break;
    case Role::Own: ownButton(index); break;
    case Role::View:
    case Role::None: break;
    }
}

void RecordForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_loadedOnce)
        applyOpener();
    else
        ensureLoaded();
}

// The load sequence runs when the window is first shown, once the window's own construction is complete.
void RecordForm::ensureLoaded()
{
    if (m_loadedOnce)
        return;
    m_loadedOnce = true;
    m_inputs->layout().applyTabOrder();
    SetFormFont(*this);
    m_inputs->fitToFace();
    // However much the inputs need, the grid keeps room to browse a few rows.
    if (hasGrid()) {
        const int rows = BrowsedRows * m_grid->verticalHeader()->defaultSectionSize();
        m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() + rows + 2 * m_grid->frameWidth());
    }
    FitFixedSize(*this, QSize(Px(m_declaration.widthTwips), Px(m_declaration.heightTwips)));
    if (hasGrid()) {
        MyGridSearch->setThisFrm(this);
        MyGridSearch->setThisGrid(m_grid);
    }
    initObjects();
    takeHanded();
    loadHanded();
}

void RecordForm::reload()
{
    m_entry = false;
    SaveType = m_declaration.firstMode;
    LoadGrid();
    ShowCurrentRow();
    EnableInputs(false);
    SetBrowseButtons();
}

void RecordForm::applyOpener()
{
    if (!m_loadedOnce)
        return;
    if (handedDiffers()) {
        // Typing in progress belongs to the subject on show: it is saved for that one, or dropped, before the switch.
        if (prepareClose() == Decision::Stay) {
            keepShown();
            return;
        }
        takeHanded();
        loadHanded();
    } else if (m_entry) {
        // Typing for this very subject goes on.
        return;
    }
    startHanded();
}

bool RecordForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_declaration.reloadOnActivation && m_loadedOnce && !m_entry &&
        m_placedAt != writesSoFar()) {
        reloadKeepingRow();
        ShowCurrentRow();
        SetBrowseButtons();
    }
    // What other clerks changed meanwhile shows at the clerk's next return.
    if (event->type() == QEvent::WindowDeactivate)
        m_placedAt.reset();
    return QWidget::event(event);
}

quint64 RecordForm::writesSoFar() const
{
    return m_runner.cnn() ? m_runner.cnn()->writeCount() : 0;
}

void RecordForm::takeSavedRow(const QString& key, quint64 writesBefore)
{
    if (!hasGrid() || !m_loadedOnce || m_entry)
        return;
    if (writesBefore != m_readAt || !placeSavedRow(key, shownRowOf(key)))
        reloadKeepingRow();
    ShowCurrentRow();
    SetBrowseButtons();
    m_readAt = writesSoFar();
    m_placedAt = m_readAt;
}

void RecordForm::LoadGrid()
{
    m_readAt = writesSoFar();
    m_placedAt.reset();
    if (!hasGrid()) {
        // An editor without a grid keeps the one row it loads; a failed read leaves it with none.
        m_row = Recordset();
        if (!m_declaration.rowQuery.isEmpty() && !m_runner.RunMySql(m_row, m_declaration.rowQuery, queryParams()))
            m_row = Recordset();
        return;
    }
    Recordset rs;
    if (m_runner.RunMySql(rs, m_declaration.gridQuery, queryParams()))
        m_grid->reload(std::move(rs));
    else
        m_grid->setFailed();
    const int columns = m_grid->Cols();
    QStringList headers;
    for (int column = 0; column < columns; ++column) {
        const GridColumn entry = m_declaration.columns.value(column);
        int width = entry.widthTwips;
        if (column == m_declaration.narrowColumn && m_grid->Rows() >= m_declaration.narrowFromRows)
            width = m_declaration.narrowWidthTwips;
        if (width >= 0)
            m_grid->setColWidth(column, width);
        headers << (column < m_declaration.columns.size() ? entry.header
                                                          : m_grid->recordsetModel()->recordset().FieldName(column));
    }
    m_grid->setHeaders(headers);
    m_grid->widenToValues();
    if (m_declaration.gridInSight)
        showWholeGrid();
    m_grid->showSortIcon(m_declaration.sortColumn, 1);
    if (recordCount() > 0 && currentRow() == 0)
        m_grid->setRow(1);
}

QString RecordForm::currentKey() const
{
    const int row = currentRow();
    return hasGrid() && m_declaration.keyColumn >= 0 && row > 0 ? m_grid->TextMatrix(row, m_declaration.keyColumn)
                                                                : QString();
}

// The row that holds the key becomes current; where none does (or there is no key), the row at that place.
void RecordForm::selectKey(const QString& key, int row)
{
    if (!hasGrid())
        return;
    if (const int shown = shownRowOf(key); shown > 0)
        row = shown;
    if (row > 0 && row <= recordCount() && row != currentRow())
        m_grid->setRow(row);
}

int RecordForm::shownRowOf(const QString& key) const
{
    if (key.isEmpty() || m_declaration.keyColumn < 0)
        return 0;
    const int source = m_grid->recordsetModel()->findRecord(m_declaration.keyColumn, key);
    return source < 0 ? 0 : m_grid->gridRow(source);
}

// Rows changed elsewhere show, and the clerk stays on the row he was on, wherever it now stands.
void RecordForm::reloadKeepingRow()
{
    const QString key = currentKey();
    const int row = currentRow();
    LoadGrid();
    selectKey(key, row);
}

void RecordForm::reloadAt(const QString& key)
{
    LoadGrid();
    selectKey(key, currentRow());
    ShowCurrentRow();
    SetBrowseButtons();
}

int RecordForm::recordCount() const
{
    return !hasGrid() ? m_row.RecordCount() : m_grid->Rows() - 1;
}

int RecordForm::currentRow() const
{
    return !hasGrid() ? qMin(1, m_row.RecordCount()) : m_grid->Row();
}

void RecordForm::readLoadedRow()
{
    m_loaded.clear();
    if (!hasGrid()) {
        for (int column = 0; m_row.RecordCount() > 0 && column < m_row.FieldCount(); ++column)
            m_loaded << m_row.value(0, column).toString();
        return;
    }
    // With no row to show the boxes stay empty rather than echo the headers.
    const int row = currentRow();
    for (int column = 0; row > 0 && column < m_grid->Cols(); ++column)
        m_loaded << m_grid->TextMatrix(row, column);
}

void RecordForm::ShowCurrentRow()
{
    if (m_entry)
        return;
    readLoadedRow();
    if (!acceptRow())
        return;
    m_inputs->show([this](int column) { return cell(column); });
    setSave(false);
    showExtras();
}

void RecordForm::EnableInputs(bool flag)
{
    const QWidget* focused = QApplication::focusWidget();
    const bool focusedHere = isAncestorOf(focused);
    m_inputs->setEnabled(flag);
    enableExtras(flag);
    m_grid->setEnabled(!flag);
    // A box that held the focus, turned off, leaves it on the window's frame, where no key of the window is
    // heard: browsing goes on in the grid.
    if (!flag && focusedHere && !isAncestorOf(QApplication::focusWidget()))
        focusBrowse();
}

void RecordForm::ClearInputs()
{
    m_inputs->clear();
    clearExtras();
}

void RecordForm::setButtons(std::initializer_list<std::pair<int, bool>> states)
{
    for (const auto& [index, enabled] : states) {
        if (QAction* action = m_buttons.value(index))
            action->setEnabled(enabled);
    }
}

void RecordForm::setSave(bool on)
{
    if (QAction* save = button(Role::Save))
        save->setEnabled(on);
}

void RecordForm::SetBrowseButtons()
{
    const bool rows = recordCount() > 0;
    for (const ToolbarButton& entry : std::as_const(m_declaration.toolbar)) {
        QAction* action = m_buttons.value(entry.index);
        if (!action || entry.separator)
            continue;
        switch (entry.role) {
        case Role::New:
        case Role::Print: action->setEnabled(true); break;
        case Role::Edit:
        case Role::Delete: action->setEnabled(rows); break;
        case Role::Save:
        case Role::Cancel: action->setEnabled(false); break;
        default:
            if (entry.needsRow)
                action->setEnabled(rows);
            break;
        }
    }
    if (m_declaration.emptyTableDisables && !rows)
        DisableButtons();
}

void RecordForm::SetEditButtons()
{
    for (const Role role : {Role::New, Role::Edit, Role::Delete, Role::Save, Role::Print}) {
        if (QAction* action = button(role))
            action->setEnabled(false);
    }
    if (QAction* cancel = button(Role::Cancel))
        cancel->setEnabled(true);
}

void RecordForm::DisableButtons()
{
    for (int index = 2; index <= m_declaration.lastDisableIndex; ++index)
        setButtons({{index, false}});
}

// Save follows what the clerk changed: in an edit, whether the inputs now differ from the row they were loaded from.
void RecordForm::CheckChanged()
{
    if (!m_entry)
        return;
    setSave(SaveType != ModeEdit || m_inputs->differ([this](int column) { return cell(column); }) || extrasDiffer());
}

void RecordForm::refuse(const QString& lines)
{
    Messages().plain(lines);
}

bool RecordForm::monthAccepted(int box)
{
    const QString month = value(box);
    if (month.size() != 2 || (month != u"00"_s && month <= u"12"_s))
        return true;
    const QScopedValueRollback checking(m_checkingMonth, true);
    refuse(MonthMessage + MonthLines);
    txt(box)->clear();
    txt(box)->setFocus();
    return false;
}

bool RecordForm::ValidateInputs()
{
    QStringList reasons;
    runChecks(reasons);
    if (reasons.isEmpty())
        return true;
    QString lines;
    for (const QString& reason : std::as_const(reasons))
        lines += reason + u"\r\n"_s;
    refuse(lines);
    return false;
}

void RecordForm::requireFilled(QStringList& reasons, std::initializer_list<std::pair<int, QString>> required) const
{
    // Blanks are not a value: a required box that holds only spaces is as empty as an empty one.
    for (const auto& [box, line] : required) {
        if (value(box).trimmed().isEmpty())
            reasons << line;
    }
}

bool RecordForm::CheckDuplicate()
{
    return !m_declaration.duplicateCheckIn.contains(SaveType) || SaveType.isEmpty() || noDuplicateStored();
}

// Browsing goes on in the grid; an editor without one keeps the keys in the window.
void RecordForm::focusBrowse()
{
    if (hasGrid())
        m_grid->setFocus();
    else
        setFocus();
}

void RecordForm::focusFirst(QWidget* widget)
{
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
}

QWidget* RecordForm::firstEditable() const
{
    return m_inputs->firstEnabled();
}

void RecordForm::NewRecord()
{
    m_entry = true;
    EnableInputs(true);
    ClearInputs();
    SaveType = ModeNew;
    SetEditButtons();
    focusFirst(firstEditable());
}

void RecordForm::EditRecord()
{
    ShowCurrentRow();
    m_entry = true;
    EnableInputs(true);
    SaveType = ModeEdit;
    SetEditButtons();
    m_inputs->lockKeys();
    focusFirst(firstEditable());
}

void RecordForm::startIn(const QString& mode)
{
    if (mode == ModeNew) {
        NewRecord();
    } else if (mode == ModeEdit) {
        EditRecord();
    } else if (mode == ModeCopy) {
        // The loaded row's values are the new record's start; nothing of the loaded row itself is changed.
        m_entry = false;
        ShowCurrentRow();
        m_entry = true;
        EnableInputs(true);
        SaveType = ModeCopy;
        SetEditButtons();
        focusFirst(firstEditable());
    } else if (mode == ModeView) {
        m_entry = false;
        ShowCurrentRow();
        EnableInputs(false);
        SetBrowseButtons();
        SaveType = ModeView;
        focusBrowse();
    }
}

bool RecordForm::SaveRecord()
{
    m_runner.takeStale();
    if (!saveChecks())
        return false;
    if (SaveType == ModeNew || SaveType == ModeCopy) {
        if (!insertRecord())
            return false;
        if (!placeSavedRow(insertedKey(), 0))
            LoadGrid();
        GlobalMessage().FarMsgBox(m_declaration.newNotice, PubMessageClass::BtnNotice);
        ClearInputs();
        EnableInputs(true);
        m_grid->setTopRow(recordCount());
        setSave(false);
        focusFirst(firstEditable());
        if (!m_asking)
            finished(Finished::Saved);
        return true;
    }
    const int row = currentRow();
    const QString key = cell(m_declaration.keyColumn);
    std::optional<Transaction> group;
    if (!m_declaration.lockQuery.isEmpty()) {
        group.emplace(m_runner.cnn());
        if (!group->began() || !loadedRowStands(key)) {
            group.reset();
            showStoredRow(key, row);
            return false;
        }
    }
    if (!updateRecord() || (group && !group->commit())) {
        group.reset();
        showStoredRow(key, row);
        return false;
    }
    m_entry = false;
    if (!placeSavedRow(key, row))
        reloadKeepingRow();
    GlobalMessage().FarMsgBox(EditNotice, PubMessageClass::BtnNotice);
    ShowCurrentRow();
    EnableInputs(false);
    focusBrowse();
    SetBrowseButtons();
    if (!m_asking)
        finished(Finished::Saved);
    return true;
}

void RecordForm::CancelEdit()
{
    if (GlobalMessage().FarMsgBox(CancelQuestion, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    m_entry = false;
    EnableInputs(false);
    ShowCurrentRow();
    SetBrowseButtons();
    focusBrowse();
    finished(Finished::Cancelled);
}

void RecordForm::DeleteRecord()
{
    if (!hasRow() ||
        GlobalMessage().FarMsgBox(m_declaration.deleteQuestion, PubMessageClass::BtnYesNo) != PubMessageClass::AnsYes)
        return;
    const QString notice = deleteNotice();
    const int row = currentRow();
    m_runner.takeStale();
    if (!deleteCurrent()) {
        showStoredRow(cell(m_declaration.keyColumn), row);
        return;
    }
    GlobalMessage().FarMsgBox(notice, PubMessageClass::BtnNotice);
    if (!removeShownRow(row) || !readColumnAgain(m_declaration.renumberedColumn))
        LoadGrid();
    if (recordCount() > 0 && hasGrid())
        m_grid->setRow(qMin(row, recordCount()));
    ShowCurrentRow();
    EnableInputs(false);
    SetBrowseButtons();
    finished(Finished::Deleted);
}

// A save refused over a row another clerk changed or deleted since it was loaded: the clerk sees the row as it now
// stands and types his change again over it, so that the next save compares with what is stored. A row that is gone
// leaves the window.
void RecordForm::showStoredRow(const QString& key, int row)
{
    const ClsRunSql::Stale stale = m_runner.takeStale();
    if (stale == ClsRunSql::Stale::No)
        return;
    const bool editing = m_entry;
    m_entry = false;
    if (!hasGrid() || !placeSavedRow(key, row))
        reloadAt(key);
    if (editing && stale == ClsRunSql::Stale::Changed && recordCount() > 0) {
        EditRecord();
        return;
    }
    ShowCurrentRow();
    EnableInputs(false);
    SetBrowseButtons();
    focusBrowse();
}

QVariant RecordForm::insertedKey()
{
    return LastInsertRowId(m_runner.cnn() ? m_runner.cnn()->cnn() : QSqlDatabase());
}

// A save changes one row: that row is read again by its key and changed in the grid in place, so the clerk's sort
// and current row stay and a hundred thousand rows are not read again. False where the window has no key column
// or the row could not be read: the caller loads the grid whole.
bool RecordForm::placeSavedRow(const QVariant& key, int row)
{
    if (!hasGrid() || m_declaration.keyColumn < 0 || !key.isValid() || key.toString().isEmpty())
        return false;
    RecordsetModel* records = m_grid->recordsetModel();
    const QString keyName = records->recordset().FieldName(m_declaration.keyColumn);
    if (keyName.isEmpty() || records->isFailed())
        return false;
    Recordset fresh;
    if (!m_runner.RunMySql(fresh, shownRowSql(keyName), queryParams() + QVariantList{key}) ||
        fresh.FieldNames() != records->recordset().FieldNames())
        return false;
    if (row == 0) {
        records->appendRecord(fresh);
        if (recordCount() > 0 && currentRow() == 0)
            m_grid->setRow(1);
        fitNarrowColumn();
        return true;
    }
    const int source = m_grid->sourceRow(row);
    if (source < 0)
        return false;
    // A row that no longer belongs to the grid's query leaves it.
    if (fresh.RecordCount() == 0)
        records->removeRecord(source);
    else
        records->replaceRecord(source, fresh);
    return true;
}

// Another clerk may have changed or removed the row since it was loaded, and a save over it would undo that work
// unseen: with the row locked until the save ends, it is read again and compared with what the inputs were loaded
// from.
bool RecordForm::loadedRowStands(const QString& key)
{
    const QString keyName = m_grid->recordsetModel()->recordset().FieldName(m_declaration.keyColumn);
    return m_runner.LockRows(m_declaration.lockQuery, {key}) &&
           m_runner.RowStandsAsLoaded(loadedRow(), shownRowSql(keyName), queryParams() + QVariantList{key});
}

// One row of the grid's query, as the grid shows it, by its key.
QString RecordForm::shownRowSql(const QString& keyName) const
{
    return u"SELECT * FROM ("_s + m_declaration.gridQuery + u") AS Shown WHERE "_s + keyName + u" = ?"_s;
}

bool RecordForm::removeShownRow(int row)
{
    if (!hasGrid() || m_declaration.keyColumn < 0)
        return false;
    const int source = m_grid->sourceRow(row);
    if (source < 0)
        return false;
    m_grid->recordsetModel()->removeRecord(source);
    fitNarrowColumn();
    return true;
}

// The rows' keys and the one column, for every row the grid shows; false where they are not the rows shown.
bool RecordForm::readColumnAgain(int column)
{
    if (column < 0)
        return true;
    RecordsetModel* records = m_grid->recordsetModel();
    const QString keyName = records->recordset().FieldName(m_declaration.keyColumn);
    const QString name = records->recordset().FieldName(column);
    Recordset fresh;
    return !keyName.isEmpty() && !name.isEmpty() &&
           m_runner.RunMySql(fresh,
                             u"SELECT "_s + keyName + u", "_s + name + u" FROM ("_s + m_declaration.gridQuery +
                                 u") AS Shown"_s,
                             queryParams()) &&
           records->replaceColumn(column, m_declaration.keyColumn, fresh);
}

// The columns are as wide as the window's face draws their headers and values; the window follows them, with room
// for the scroll bar that a longer history brings.
void RecordForm::showWholeGrid()
{
    int columns = 0;
    for (int column = 0; column < m_grid->Cols(); ++column)
        columns += m_grid->columnWidth(column);
    const int needed =
        columns + 2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    if (needed <= m_grid->minimumWidth())
        return;
    m_grid->setMinimumWidth(needed);
    FitFixedSize(*this, size());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->adjustSize();
}

void RecordForm::fitNarrowColumn()
{
    const int column = m_declaration.narrowColumn;
    if (column < 0)
        return;
    const int width = m_grid->Rows() >= m_declaration.narrowFromRows ? m_declaration.narrowWidthTwips
                                                                     : m_declaration.columns.value(column).widthTwips;
    if (width >= 0)
        m_grid->setColWidth(column, width);
}

int RecordForm::searchSelectionEnd(int columns) const
{
    return m_declaration.searchSelectionEnd >= 0 ? m_declaration.searchSelectionEnd : columns - 1;
}

CloseGuard::Decision RecordForm::prepareClose()
{
    QAction* save = button(Role::Save);
    if (!save || !save->isEnabled())
        return Decision::Close;
    switch (GlobalMessage().FarMsgBox(SaveQuestion, PubMessageClass::BtnYesNoCancel)) {
    case PubMessageClass::AnsYes: {
        const QScopedValueRollback asking(m_asking, true);
        return SaveRecord() ? Decision::Close : Decision::Stay;
    }
    case PubMessageClass::AnsNo: return Decision::DiscardThenClose;
    default: return Decision::Stay;
    }
}

void RecordForm::discardChanges()
{
    if (!m_declaration.noLeavesSaveOn)
        setSave(false);
    m_discarded = true;
}

void RecordForm::closeEvent(QCloseEvent* event)
{
    // The main window asks all its windows before any closes; a window closed on its own asks here.
    if (m_discarded || PrepareToClose({this})) {
        event->accept();
        return;
    }
    event->ignore();
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the grid sorts on the same release.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_grid->horizontalHeader()->viewport() &&
        m_declaration.keyColumn >= 0)
        m_sortedFrom = currentKey();
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // The clerk expects Enter on the grid to move on to the inputs, as in every other box.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
