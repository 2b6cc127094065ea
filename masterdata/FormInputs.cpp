#include "masterdata/FormInputs.h"

#include "controls/SearchCombo.h"
#include "core/FormHelpers.h"
#include "core/Twips.h"
#include "core/mdlMain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
const QString Checked = u"1"_s;
const QString Unchecked = u"0"_s;

// Room for `count` of the widest digit in the window's font, inside the box's frame and margins.
int digitsWidth(const QLineEdit& box, int count)
{
    const QFontMetrics metrics(FormFontFor(box));
    int digit = 0;
    for (const QChar c : u"0123456789"_s)
        digit = qMax(digit, metrics.horizontalAdvance(c));
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    const QMargins text = box.textMargins();
    constexpr int InnerMargin = 2;  // the box's own margin on each side of its text
    // The box keeps room for the caret and for the font's widest overhang on either side, whatever it shows.
    const int overhang = qMax(0, -metrics.minLeftBearing()) + qMax(0, -metrics.minRightBearing()) + 1;
    return digit * count + overhang + 2 * (frame + InnerMargin) + text.left() + text.right();
}
} // namespace

InputSpec TextBox(int index, const QString& label, int column, int maxLength)
{
    InputSpec spec;
    spec.index = index;
    spec.label = label;
    spec.column = column;
    spec.maxLength = maxLength;
    return spec;
}

InputSpec LookupBox(int index, const QString& label, int column, const LookupTable& table)
{
    InputSpec spec = TextBox(index, label, column, table.maxLength);
    spec.kind = InputSpec::Kind::Lookup;
    spec.lookup = table;
    return spec;
}

InputSpec CheckPair(int index, const QString& title, int column, const QString& first, const QString& second)
{
    InputSpec spec = TextBox(index, title, column, 0);
    spec.kind = InputSpec::Kind::CheckPair;
    spec.first = first;
    spec.second = second;
    return spec;
}

InputSpec ComputedBox(int index, const QString& label, int column, int maxLength, QVector<int> sources,
                      std::function<QString(const RecordForm&)> compute)
{
    InputSpec spec = TextBox(index, label, column, maxLength);
    spec.kind = InputSpec::Kind::Computed;
    spec.sources = std::move(sources);
    spec.compute = std::move(compute);
    return spec;
}

FormInputs::FormInputs(RecordForm& form, QWidget& area, const QStringList& groups, const QVector<InputSpec>& specs)
    : QObject(&area)
    , m_form(form)
    , m_groups(*new QGridLayout(&area), groups)
    , m_specs(specs)
{
    static_cast<QGridLayout*>(area.layout())->setContentsMargins(0, 0, 0, 0);
    int row = -1;
    int slot = 0;
    for (InputSpec& spec : m_specs) {
        // An input without a row follows the one before it: on the next row, or beside it when it has no caption.
        if (spec.row < 0) {
            spec.row = spec.label.isEmpty() ? qMax(row, 0) : row + 1;
            spec.slot = spec.label.isEmpty() ? slot : 0;
        }
        row = spec.row;
        slot = spec.slot;
        QGroupBox* parent = m_groups.group(spec.group);
        QWidget* input = build(spec, parent);
        m_indexOf.insert(input, spec.index);
        if (spec.kind == InputSpec::Kind::CheckPair) {
            for (QCheckBox* box : m_pairs.value(spec.index))
                m_groups.addToTabOrder(spec.group, spec.row, spec.slot, box);
            m_groups.grid(spec.group)->addWidget(input, spec.row, spec.slot * 2, 1, 2);
        } else if (QLabel* label = m_groups.place(spec.group, spec.row, spec.slot, spec.label, input, spec.span)) {
            m_labels.insert(spec.index, label);
        }
        if (QLabel* description = m_descriptions.value(spec.index))
            m_groups.beside(spec.group, spec.row, spec.slot, description, true);
        else if (!spec.unit.isEmpty())
            m_groups.beside(spec.group, spec.row, spec.slot, new QLabel(spec.unit, parent));
    }

    for (const InputSpec& spec : std::as_const(m_specs)) {
        if (spec.kind != InputSpec::Kind::Computed)
            continue;
        // A computed box follows every write of the boxes it is computed from, the program's own included.
        connect(this, &FormInputs::changed, this, [this, spec](int index) {
            if (spec.sources.contains(index))
                m_texts.value(spec.index)->setText(spec.compute(m_form));
        });
    }
}

QWidget* FormInputs::build(const InputSpec& spec, QWidget* parent)
{
    switch (spec.kind) {
    case InputSpec::Kind::Lookup: return buildLookup(spec, parent);
    case InputSpec::Kind::CheckPair: return buildPair(spec, parent);
    case InputSpec::Kind::Text:
    case InputSpec::Kind::Computed: break;
    }
    return buildText(spec, parent);
}

QLineEdit* FormInputs::buildText(const InputSpec& spec, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(spec.maxLength > 0 ? spec.maxLength : 32767);
    box->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    box->setToolTip(spec.hint);
    const bool digits = spec.rule.keys != KeyFilter::Any;
    if (spec.widthTwips > 0 || digits)
        box->setFixedWidth(qMax(Px(spec.widthTwips), digits ? digitsWidth(*box, spec.maxLength) : 0));
    // Filters installed later see an event first: the box's own behaviour (zero-filling a code it leaves) comes
    // before the window's work on leaving it.
    box->installEventFilter(this);
    InputBehaviour::setRule(*box, spec.rule);
    const int index = spec.index;
    connect(box, &QLineEdit::textEdited, this, [this, index] { Q_EMIT edited(index); });
    connect(box, &QLineEdit::textChanged, this, [this, index] { Q_EMIT changed(index); });
    m_texts.insert(index, box);
    return box;
}

SearchCombo* FormInputs::buildLookup(const InputSpec& spec, QWidget* parent)
{
    const LookupTable& table = spec.lookup;
    auto* box = new SearchCombo(parent);
    box->TableName = table.table;
    box->CodeName = table.code;
    box->DescName = table.desc;
    box->VirtualDescName = table.virtualDesc;
    box->VirtualDescLen = table.virtualDescLen;
    box->SearchValue = 1;
    box->ShowValue = table.showValue;
    box->setSortValue(1);
    box->CodeLen = table.codeLen;
    box->DescLen = table.descLen;
    box->setMaxLength(table.maxLength);
    // The code the box shows fits it whole, beside the picture that opens the list; a box whose code has no
    // length of its own is as wide as its window gives it.
    const int codeWidth = digitsWidth(*box->textBox(), table.maxLength) + box->picture(0)->width();
    box->setFixedWidth(qMax(Px(spec.widthTwips), codeWidth));
    box->setConnectionName(&GlobalConnection());
    box->setToolTip(spec.hint);
    box->textBox()->installEventFilter(this);

    QLabel* description = nullptr;
    if (table.describe) {
        description = new QLabel(parent);
        description->setEnabled(false);
        description->setAutoFillBackground(true);
        // Never typed into, yet read by the clerk: grey-backed, with text in the ordinary colour.
        QPalette readable = description->palette();
        const auto usual = [&readable](QPalette::ColorRole role) { return readable.color(QPalette::Active, role); };
        readable.setColor(QPalette::Disabled, QPalette::WindowText, usual(QPalette::WindowText));
        readable.setColor(QPalette::Disabled, QPalette::Window, usual(QPalette::Midlight));
        description->setPalette(readable);
        description->setMinimumWidth(120);
        m_descriptions.insert(spec.index, description);
    }
    const int index = spec.index;
    connect(box, &SearchCombo::Change, this, [this, box, description, index] {
        if (description)
            description->setText(box->DescValue);
        Q_EMIT changed(index);
        if (!m_writing)
            Q_EMIT edited(index);
    });
    connect(box, &SearchCombo::KeyDown, this,
            [](int& code, Qt::KeyboardModifiers& shift) { FocusNextOnKey(code, shift); });
    connect(box, &SearchCombo::GotFocus, this, [this, box, index] {
        box->setAppearance(0);
        Q_EMIT entered(index);
    });
    connect(box, &SearchCombo::LostFocus, this, [this, box, index] {
        box->setAppearance(1);
        Q_EMIT left(index);
    });
    m_lookups.insert(index, box);
    return box;
}

QWidget* FormInputs::buildPair(const InputSpec& spec, QWidget* parent)
{
    auto* frame = new QGroupBox(spec.label, parent);
    auto* layout = new QHBoxLayout(frame);
    std::array<QCheckBox*, 2> boxes = {new QCheckBox(spec.first, frame), new QCheckBox(spec.second, frame)};
    const int index = spec.index;
    for (int which : {0, 1}) {
        QCheckBox* box = boxes[which];
        layout->addWidget(box);
        box->installEventFilter(this);
        m_indexOf.insert(box, index);
        connect(box, &QCheckBox::clicked, this, [this, index, which, box] {
            // The click has toggled the box: now checked, it was not, and the check moves to it; now unchecked,
            // it was the checked one and stays so.
            const bool moved = box->isChecked();
            checkOne(index, which);
            if (moved)
                Q_EMIT edited(index);
        });
    }
    m_pairs.insert(index, boxes);
    return frame;
}

QCheckBox* FormInputs::pair(int index, int which) const
{
    const auto it = m_pairs.constFind(index);
    return it == m_pairs.cend() ? nullptr : (*it)[which];
}

void FormInputs::checkOne(int index, int which)
{
    const std::array<QCheckBox*, 2> boxes = m_pairs.value(index);
    const QSignalBlocker first(boxes[0]);
    const QSignalBlocker second(boxes[1]);
    boxes[which]->setChecked(true);
    boxes[1 - which]->setChecked(false);
    Q_EMIT changed(index);
}

QWidget* FormInputs::widget(int index) const
{
    if (QLineEdit* box = m_texts.value(index))
        return box;
    if (SearchCombo* box = m_lookups.value(index))
        return box;
    return pair(index, 0) ? pair(index, 0)->parentWidget() : nullptr;
}

QString FormInputs::value(int index) const
{
    if (QLineEdit* box = m_texts.value(index))
        return box->text();
    if (SearchCombo* box = m_lookups.value(index))
        return box->Text();
    if (QCheckBox* first = pair(index, 0))
        return first->isChecked() ? Checked : Unchecked;
    return {};
}

void FormInputs::show(const Cell& cell)
{
    const QScopedValueRollback writing(m_writing, true);
    for (const InputSpec& spec : std::as_const(m_specs)) {
        if (spec.column < 0)
            continue;
        const QString stored = cell(spec.column);
        if (QLineEdit* box = m_texts.value(spec.index)) {
            box->setText(stored);
        } else if (SearchCombo* lookup = m_lookups.value(spec.index)) {
            // The stored code is kept even where the code table no longer has it.
            lookup->CodeValue = stored;
            lookup->setText(stored);
        } else if (m_pairs.contains(spec.index)) {
            checkOne(spec.index, stored == Checked ? 0 : 1);
        }
    }
}

void FormInputs::clear()
{
    const QScopedValueRollback writing(m_writing, true);
    // A computed box is not emptied: it follows the boxes it is computed from.
    for (const InputSpec& spec : std::as_const(m_specs)) {
        if (spec.kind == InputSpec::Kind::Text)
            m_texts.value(spec.index)->clear();
    }
    for (SearchCombo* box : std::as_const(m_lookups))
        box->setText(QString());
    for (QLabel* description : std::as_const(m_descriptions))
        description->clear();
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it)
        checkOne(it.key(), 0);
}

void FormInputs::setEnabled(bool enabled)
{
    for (const InputSpec& spec : std::as_const(m_specs)) {
        if (QWidget* input = widget(spec.index))
            input->setEnabled(enabled);
    }
}

void FormInputs::lockKeys()
{
    for (const InputSpec& spec : std::as_const(m_specs)) {
        if (spec.key)
            widget(spec.index)->setEnabled(false);
    }
}

bool FormInputs::differ(const Cell& cell) const
{
    return std::any_of(m_specs.cbegin(), m_specs.cend(), [&](const InputSpec& spec) {
        if (spec.column < 0)
            return false;
        const QString stored = cell(spec.column);
        if (spec.kind == InputSpec::Kind::CheckPair)
            return value(spec.index) != (stored == Checked ? Checked : Unchecked);
        return value(spec.index) != stored;
    });
}

QWidget* FormInputs::firstEnabled() const
{
    for (const InputSpec& spec : m_specs) {
        QWidget* input = widget(spec.index);
        if (!input || !input->isEnabled())
            continue;
        if (QCheckBox* first = pair(spec.index, 0))
            return first;
        return input;
    }
    return nullptr;
}

int FormInputs::indexOf(QObject* widget) const
{
    if (const auto it = m_indexOf.constFind(widget); it != m_indexOf.cend())
        return *it;
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it) {
        if ((*it)->textBox() == widget)
            return it.key();
    }
    return -1;
}

bool FormInputs::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride && m_lookups.contains(index)) {
        // F4 in a lookup box opens its list; the window's Delete does not take the key from it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    if (type == QEvent::KeyPress && m_pairs.contains(index)) {
        // The clerk expects Enter and the arrows to walk on from a check box as from every text box.
        const auto* key = static_cast<QKeyEvent*>(event);
        FocusNextOnKey(key->key(), key->modifiers());
    }
    if (type == QEvent::FocusIn && m_texts.contains(index))
        Q_EMIT entered(index);
    if (type == QEvent::FocusOut && m_texts.contains(index))
        Q_EMIT left(index);
    return QObject::eventFilter(watched, event);
}
