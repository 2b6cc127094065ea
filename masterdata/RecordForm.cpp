#include "masterdata/RecordForm.h"

#include "core/AppContext.h"
#include "core/clsConnection.h"
#include "core/PubMessageClass.h"
#include "core/mdlMain.h"
#include "controls/FrmGridSearch.h"
#include "controls/VGrid.h"
#include "core/RecordsetModel.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString CancelQuestion = u"آيا عمليات لغو شود؟"_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString RecordCountPrefix = u" تعداد ركوردها : "_s;

int fromTwips(int twips)
{
    return twips / 15;
}
} // namespace

QVector<ToolbarButton> StandardToolbar(std::initializer_list<int> shown)
{
    const auto button = [](int index, const QString& caption, const QString& tooltip, QKeySequence key,
                           QStyle::StandardPixmap picture, bool gated = true) {
        ToolbarButton entry;
        entry.index = index;
        entry.caption = caption;
        entry.tooltip = tooltip;
        entry.key = key;
        entry.gated = gated;
        entry.picture = picture;
        return entry;
    };
    const auto separator = [](int index) {
        ToolbarButton entry;
        entry.index = index;
        entry.separator = true;
        return entry;
    };
    QVector<ToolbarButton> buttons = {
        button(1, u"جديد"_s, u"(F2)    جديد"_s, Qt::Key_F2, QStyle::SP_FileIcon),
        button(2, u"ويرايش"_s, u"(F3)    ويرايش"_s, Qt::Key_F3, QStyle::SP_FileDialogDetailedView),
        button(3, u"حذف"_s, u"(F4)    حذف"_s, Qt::Key_F4, QStyle::SP_TrashIcon),
        separator(4),
        button(5, u"ثبت"_s, u"(F5)    ثبت"_s, Qt::Key_F5, QStyle::SP_DialogSaveButton),
        button(6, u"لغو"_s, u"(Esc)    لغو"_s, Qt::Key_Escape, QStyle::SP_DialogCancelButton),
        separator(7),
        button(8, {}, u"(F6)    نمايش"_s, {}, QStyle::SP_FileDialogContentsView),
        button(9, {}, u"(F7)    چاپ"_s, Qt::Key_F7, QStyle::SP_DriveFDIcon),
        separator(10),
        button(11, {}, u"ثبت دستمزد و مزايا"_s, {}, QStyle::SP_FileDialogListView),
        separator(12),
        button(13, {}, u"(F9)    كاربران ثبت كننده"_s, {}, QStyle::SP_DirHomeIcon),
        button(14, u"جستجو"_s, u"(F11)    جستجو"_s, Qt::Key_F11, QStyle::SP_FileDialogContentsView, false),
        separator(15),
        button(16, u"خروج"_s, u"(F12)    خروج"_s, Qt::Key_F12, QStyle::SP_DialogCloseButton, false),
    };
    for (ToolbarButton& entry : buttons)
        entry.shown = std::find(shown.begin(), shown.end(), entry.index) != shown.end();
    return buttons;
}

RecordForm::RecordForm(FormDeclaration declaration, QWidget* parent)
    : QWidget(parent)
    , m_declaration(std::move(declaration))
    , m_grid(new VGrid(this))
    , m_toolbar(new QToolBar(this))
    , m_inputLayout(new QGridLayout)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(m_declaration.caption);
    setFixedSize(fromTwips(m_declaration.widthTwips), fromTwips(m_declaration.heightTwips));
    setAttribute(Qt::WA_DeleteOnClose);
    m_runner.setCnn(&GlobalConnection());
    MyGridSearch = new FrmGridSearch(this);
    connect(MyGridSearch, &FrmGridSearch::AfterFound, this, [this] { ShowCurrentRow(); });

    m_grid->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrentRow(); });
    connect(m_grid, &VGrid::MouseUp, this, [this] { ShowCurrentRow(); });

    auto* inputs = new QWidget(this);
    inputs->setLayout(m_inputLayout);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(inputs);
    buildToolbar();
    buildInputs();
}

RecordForm::~RecordForm() = default;

void RecordForm::buildToolbar()
{
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarButton& entry : m_declaration.toolbar) {
        if (entry.separator) {
            QAction* separator = m_toolbar->addSeparator();
            separator->setVisible(entry.shown);
            continue;
        }
        auto* action = new QAction(entry.caption, this);
        action->setToolTip(entry.tooltip);
        action->setVisible(entry.shown);
        if (entry.picture != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(entry.picture));
        m_toolbar->addAction(action);
        m_buttons.insert(entry.index, action);
        if (!entry.key.isEmpty()) {
            // Each key belongs to this window only and, unless it is Search or Exit, to its button's state.
            auto* key = new QAction(this);
            key->setShortcut(entry.key);
            key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(key);
            // A hidden button has no action; Search and Exit do not wait for their button's state.
            connect(key, &QAction::triggered, this, [this, action, index = entry.index, gated = entry.gated] {
                if (action->isVisible() && (!gated || action->isEnabled()))
                    ButtonClick(index);
            });
        }
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        connect(it.value(), &QAction::triggered, this, [this, index = it.key()] { ButtonClick(index); });
}

void RecordForm::ButtonClick(int index)
{
    switch (index) {
    case 1: NewRecord(); break;
    case 2: EditRecord(); break;
    case 3: DeleteRecord(); break;
    case 5: SaveRecord(); break;
    case 6: CancelEdit(); break;
    case 9: PrintRecord(); break;
    case 14: MyGridSearch->Show(); break;
    case 16: close(); break;
    default: break;
    }
}

void RecordForm::buildInputs()
{
    int row = 0;
    for (const InputRow& entry : m_declaration.inputs) {
        auto* label = new QLabel(entry.label, this);
        auto* box = new QLineEdit(this);
        box->setMaxLength(entry.maxLength);
        box->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        box->setFixedWidth(fromTwips(entry.widthTwips));
        m_inputLayout->addWidget(label, row, 0);
        m_inputLayout->addWidget(box, row, 1, Qt::AlignLeading);
        m_labels.insert(entry.index, label);
        addInput(entry.index, box);
        ++row;
    }
    m_inputLayout->setColumnStretch(2, 1);
}

void RecordForm::addInput(int index, QLineEdit* box)
{
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, [this] { CheckChanged(); });
    m_inputs.insert(index, box);
}

void RecordForm::finishLoad()
{
    LoadGrid();
    ShowCurrentRow();
    EnableInputs(false);
    SetBrowseButtons();
    SaveType = u"E"_s;
}

void RecordForm::LoadGrid()
{
    Recordset rs;
    if (m_runner.RunMySql(rs, gridQuery(), gridParams()))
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
    m_grid->setSortIcon(m_declaration.sortColumn, 1);
    if (recordCount() > 0 && currentRow() == 0)
        m_grid->setRow(1);
}

int RecordForm::recordCount() const
{
    return m_grid->Rows() - 1;
}

int RecordForm::currentRow() const
{
    return m_grid->Row();
}

QString RecordForm::cell(int column) const
{
    return currentRow() > 0 ? m_grid->TextMatrix(currentRow(), column) : QString();
}

QString RecordForm::text(int index) const
{
    QLineEdit* box = m_inputs.value(index);
    return box ? box->text() : QString();
}

void RecordForm::ShowCurrentRow()
{
    if (m_entry)
        return;
    for (const auto& [input, column] : m_declaration.pairs) {
        if (QLineEdit* box = m_inputs.value(input)) {
            const QSignalBlocker blocker(box);
            // With no row to show the boxes stay empty rather than echo the headers.
            box->setText(cell(column));
        }
    }
    if (QAction* save = m_buttons.value(5))
        save->setEnabled(false);
}

void RecordForm::bindGridSearch()
{
    MyGridSearch->setThisFrm(this);
    MyGridSearch->setThisGrid(m_grid);
}

void RecordForm::EnableInputs(bool flag)
{
    for (QLineEdit* box : std::as_const(m_inputs))
        box->setEnabled(flag);
    m_grid->setEnabled(!flag);
}

void RecordForm::ClearInputs()
{
    for (QLineEdit* box : std::as_const(m_inputs)) {
        const QSignalBlocker blocker(box);
        box->clear();
    }
}

void RecordForm::setButtons(std::initializer_list<std::pair<int, bool>> states)
{
    for (const auto& [index, enabled] : states) {
        if (QAction* action = m_buttons.value(index))
            action->setEnabled(enabled);
    }
}

void RecordForm::SetBrowseButtons()
{
    const bool hasRows = recordCount() > 0;
    setButtons({{1, true}, {2, hasRows}, {3, hasRows}, {5, false}, {6, false}, {9, true}});
}

void RecordForm::SetEditButtons()
{
    setButtons({{1, false}, {2, false}, {3, false}, {5, false}, {6, true}, {9, false}});
}

void RecordForm::DisableButtons()
{
    for (int index = 2; index <= m_declaration.lastDisableIndex; ++index)
        setButtons({{index, false}});
}

void RecordForm::CheckChanged()
{
    QAction* save = m_buttons.value(5);
    if (!save || !m_entry)
        return;
    if (SaveType != u"E"_s) {
        save->setEnabled(true);
        return;
    }
    bool changed = false;
    for (const auto& [input, column] : m_declaration.pairs)
        changed = changed || text(input) != cell(column);
    save->setEnabled(changed);
}

void RecordForm::refuse(const QString& lines)
{
    Messages().plain(lines);
}

bool RecordForm::ValidateInputs()
{
    QStringList reasons;
    runChecks(reasons);
    if (reasons.isEmpty())
        return true;
    QString lines;
    for (const QString& reason : reasons)
        lines += reason + u"\r\n"_s;
    refuse(lines);
    return false;
}

void RecordForm::requireFilled(QStringList& reasons,
                               std::initializer_list<std::pair<int, QString>> required) const
{
    // Blanks are not a value: a required box that holds only spaces is as empty as an empty one.
    for (const auto& [box, line] : required) {
        if (text(box).trimmed().isEmpty())
            reasons << line;
    }
}

bool RecordForm::CheckDuplicate()
{
    return SaveType != u"N"_s || checkDuplicate();
}

void RecordForm::focusFirst(QWidget* widget)
{
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
}

QWidget* RecordForm::firstEditable() const
{
    for (const InputRow& entry : m_declaration.inputs) {
        QLineEdit* box = m_inputs.value(entry.index);
        if (box && box->isEnabled())
            return box;
    }
    return nullptr;
}

void RecordForm::NewRecord()
{
    m_entry = true;
    EnableInputs(true);
    ClearInputs();
    SaveType = u"N"_s;
    SetEditButtons();
    focusFirst(firstEditable());
}

void RecordForm::EditRecord()
{
    ShowCurrentRow();
    m_entry = true;
    EnableInputs(true);
    SaveType = u"E"_s;
    SetEditButtons();
    for (int index : m_declaration.keyInputs) {
        if (QLineEdit* box = m_inputs.value(index))
            box->setEnabled(false);
    }
    focusFirst(firstEditable());
}

bool RecordForm::SaveRecord()
{
    if (!saveChecks())
        return false;
    if (SaveType == u"N"_s) {
        if (!insertRecord())
            return false;
        LoadGrid();
        GlobalMessage().FarMsgBox(m_declaration.newNotice, 8);
        ClearInputs();
        EnableInputs(true);
        m_grid->setTopRow(recordCount());
        if (QAction* save = m_buttons.value(5))
            save->setEnabled(false);
        focusFirst(firstEditable());
        return true;
    }
    const int row = currentRow();
    if (!updateRecord())
        return false;
    m_entry = false;
    LoadGrid();
    if (row > 0 && row <= recordCount())
        m_grid->setRow(row);
    GlobalMessage().FarMsgBox(EditNotice, 8);
    ShowCurrentRow();
    EnableInputs(false);
    m_grid->setFocus();
    SetBrowseButtons();
    return true;
}

void RecordForm::CancelEdit()
{
    if (GlobalMessage().FarMsgBox(CancelQuestion, 1) != 2)
        return;
    m_entry = false;
    EnableInputs(false);
    ShowCurrentRow();
    SetBrowseButtons();
    m_grid->setFocus();
}

void RecordForm::DeleteRecord()
{
    if (currentRow() == 0 || GlobalMessage().FarMsgBox(m_declaration.deleteQuestion, 1) != 2)
        return;
    const QString notice = deleteNotice();
    const int row = currentRow();
    if (!deleteCurrent())
        return;
    GlobalMessage().FarMsgBox(notice, 8);
    LoadGrid();
    if (recordCount() > 0)
        m_grid->setRow(qMin(row, recordCount()));
    ShowCurrentRow();
    EnableInputs(false);
    SetBrowseButtons();
}

CloseGuard::Decision RecordForm::prepareClose()
{
    QAction* save = m_buttons.value(5);
    if (!save || !save->isEnabled())
        return Decision::Close;
    switch (GlobalMessage().FarMsgBox(SaveQuestion, 2)) {
    case 2: return SaveRecord() ? Decision::Close : Decision::Stay;
    case 3: return Decision::DiscardThenClose;
    default: return Decision::Stay;
    }
}

void RecordForm::discardChanges()
{
    if (QAction* save = m_buttons.value(5))
        save->setEnabled(false);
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
    if (event->type() == QEvent::FocusOut) {
        for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
            if (it.value() == watched)
                leftInput(it.key());
        }
    }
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
