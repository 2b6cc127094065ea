#include "masterdata/FormInputs.h"

#include "controls/SearchCombo.h"
#include "core/FormHelpers.h"
#include "core/Twips.h"
#include "core/PubMessageClass.h"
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
#include <QStyleOptionFrame>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString Checked = u"1"_s;
const QString Unchecked = u"0"_s;
const QString NotFound = u" يافت نشد"_s;

const QString Digits = u"0123456789"_s;
// What a box of any characters holds at its widest: a letter of the alphabet its values are written in, or a digit.
const QString Letters = Digits + u"ابپتثجچحخدذرزژسشصضطظعغفقكگلمنوهي"_s;

// Room for `count` of the widest of `characters` in the face the box shows, inside the margins the style gives the
// box's contents.
int charactersWidth(const QLineEdit& box, int count, const QString& characters = Digits)
{
    // Advances are fractional: six digits of 8.4 pixels need 51, not six times 8.
    const QFontMetricsF metrics(box.font());
    qreal digit = 0;
    for (const QChar c : characters)
        digit = qMax(digit, metrics.horizontalAdvance(c));
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = QRect(0, 0, 1000, box.sizeHint().height());
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const int styleMargins =
        frame.rect.width() - box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box).width();
    const QMargins text = box.textMargins();
    constexpr int LineEditMargin = 2; // QLineEdit's own fixed margin on each side of its text, inside the style's
    // The box keeps room for the caret and for the font's widest overhang on either side, whatever it shows.
    const qreal overhang = qMax(0.0, -metrics.minLeftBearing()) + qMax(0.0, -metrics.minRightBearing()) + 1;
    return int(std::ceil(digit * count + overhang)) + styleMargins + 2 * LineEditMargin + text.left() + text.right();
}
} // namespace

InputDeclaration TextBox(int index, const QString& label, int column, int maxLength)
{
    InputDeclaration decl;
    decl.index = index;
    decl.label = label;
    decl.column = column;
    decl.maxLength = maxLength;
    return decl;
}

InputDeclaration LookupBox(int index, const QString& label, int column, const LookupTable& table)
{
    InputDeclaration decl = TextBox(index, label, column, table.maxLength);
    decl.kind = InputDeclaration::Kind::Lookup;
    decl.lookup = table;
    return decl;
}

InputDeclaration CheckPair(int index, const QString& title, int column, const QString& first, const QString& second)
{
    InputDeclaration decl = TextBox(index, title, column, 0);
    decl.kind = InputDeclaration::Kind::CheckPair;
    decl.first = first;
    decl.second = second;
    return decl;
}

InputDeclaration ComputedBox(int index, const QString& label, int column, int maxLength, QVector<int> sources,
                             std::function<QString(const RecordForm&)> compute)
{
    InputDeclaration decl = TextBox(index, label, column, maxLength);
    decl.kind = InputDeclaration::Kind::Computed;
    decl.sources = std::move(sources);
    decl.compute = std::move(compute);
    return decl;
}

FormInputs::FormInputs(RecordForm& form, QWidget& area, const QStringList& groups,
                       const QVector<InputDeclaration>& declarations)
    : QObject(&area)
    , m_form(form)
    , m_groups(*new QGridLayout(&area), groups)
    , m_declarations(declarations)
{
    static_cast<QGridLayout*>(area.layout())->setContentsMargins(0, 0, 0, 0);
    int row = -1;
    int slot = 0;
    QString caption;
    for (InputDeclaration& decl : m_declarations) {
        // An input without a row follows the one before it: on the next row, or beside it when it has no caption.
        if (decl.row < 0) {
            decl.row = decl.label.isEmpty() ? qMax(row, 0) : row + 1;
            decl.slot = decl.label.isEmpty() ? slot : 0;
        }
        row = decl.row;
        slot = decl.slot;
        QGroupBox* parent = m_groups.group(decl.group);
        QWidget* input = build(decl, parent);
        m_indexOf.insert(input, decl.index);
        if (decl.kind == InputDeclaration::Kind::CheckPair) {
            for (QCheckBox* box : m_pairs.value(decl.index))
                m_groups.addToTabOrder(decl.group, decl.row, decl.slot, box);
            m_groups.grid(decl.group)->addWidget(input, decl.row, decl.slot * 2, 1, 2);
        } else if (QLabel* label = m_groups.place(decl.group, decl.row, decl.slot, decl.label, input, decl.span)) {
            m_labels.insert(decl.index, label);
            caption = decl.label.trimmed();
        } else {
            // A box without a caption of its own is the second part of the one before it, and named by it.
            input->setAccessibleName(caption);
        }
        if (QLabel* description = m_descriptions.value(decl.index))
            m_groups.beside(decl.group, decl.row, decl.slot, description, true);
        else if (!decl.unit.isEmpty())
            m_groups.beside(decl.group, decl.row, decl.slot, new QLabel(decl.unit, parent));
    }

    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (decl.kind != InputDeclaration::Kind::Computed)
            continue;
        // A computed box follows every write of the boxes it is computed from, the program's own included.
        connect(this, &FormInputs::changed, this, [this, decl](int index) {
            if (decl.sources.contains(index))
                m_texts.value(decl.index)->setText(decl.compute(m_form));
        });
    }
}

QWidget* FormInputs::build(const InputDeclaration& decl, QWidget* parent)
{
    switch (decl.kind) {
    case InputDeclaration::Kind::Lookup: return buildLookup(decl, parent);
    case InputDeclaration::Kind::CheckPair: return buildPair(decl, parent);
    case InputDeclaration::Kind::Text:
    case InputDeclaration::Kind::Computed: break;
    }
    return buildText(decl, parent);
}

QLineEdit* FormInputs::buildText(const InputDeclaration& decl, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(decl.maxLength > 0 ? decl.maxLength : 32767);
    // Digits and letters alike stand at the right, as in every Persian form; Qt would put digits at the left.
    box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    box->setToolTip(decl.hint);
    if (decl.widthTwips > 0)
        box->setFixedWidth(Px(decl.widthTwips));
    // Filters installed later see an event first: the box's own behaviour (zero-filling a code it leaves) comes
    // before the window's work on leaving it.
    box->installEventFilter(this);
    InputBehaviour::setRule(*box, decl.rule);
    const int index = decl.index;
    connect(box, &QLineEdit::textEdited, this, [this, index] { Q_EMIT edited(index); });
    connect(box, &QLineEdit::textChanged, this, [this, index] { Q_EMIT changed(index); });
    m_texts.insert(index, box);
    return box;
}

SearchCombo* FormInputs::buildLookup(const InputDeclaration& decl, QWidget* parent)
{
    const LookupTable& table = decl.lookup;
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
    box->ZeroFill = table.zeroFill;
    box->setFixedWidth(Px(decl.widthTwips));
    box->setConnectionName(&GlobalConnection());
    box->setToolTip(decl.hint);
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
        m_descriptions.insert(decl.index, description);
    }
    const int index = decl.index;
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
    connect(box, &SearchCombo::LostFocus, this, [this, box, index, caption = decl.label.trimmed()] {
        box->setAppearance(1);
        // A number kept though it found nothing is said at once, in the box's caption.
        if (box->ZeroFill > 0 && box->CodeValue.isEmpty() && !box->Text().isEmpty())
            GlobalMessage().FarMsgBox(u"."_s + caption + NotFound, PubMessageClass::IconExclamation);
        Q_EMIT left(index);
    });
    m_lookups.insert(index, box);
    return box;
}

void FormInputs::fitToFace()
{
    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (SearchCombo* box = m_lookups.value(decl.index)) {
            // The code the box shows fits it whole, beside the picture that opens the list; a box whose code has no
            // length of its own is as wide as its window gives it.
            const int codeWidth = charactersWidth(*box->textBox(), decl.lookup.maxLength) + box->picture(0)->width();
            box->setFixedWidth(qMax(Px(decl.widthTwips), codeWidth));
        } else if (QLineEdit* text = m_texts.value(decl.index)) {
            const bool digits = decl.rule.keys != KeyFilter::Any || decl.numbers;
            const int fitted = digits        ? charactersWidth(*text, decl.maxLength)
                               : decl.fitted ? charactersWidth(*text, decl.maxLength, Letters)
                                             : 0;
            if (fitted > 0)
                text->setFixedWidth(qMax(Px(decl.widthTwips), fitted));
        }
    }
}

QWidget* FormInputs::buildPair(const InputDeclaration& decl, QWidget* parent)
{
    auto* frame = new QGroupBox(decl.label, parent);
    auto* layout = new QHBoxLayout(frame);
    std::array<QCheckBox*, 2> boxes = {new QCheckBox(decl.first, frame), new QCheckBox(decl.second, frame)};
    const int index = decl.index;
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
    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (decl.column < 0)
            continue;
        const QString stored = cell(decl.column);
        if (QLineEdit* box = m_texts.value(decl.index)) {
            box->setText(stored);
        } else if (SearchCombo* lookup = m_lookups.value(decl.index)) {
            // The stored code is kept even where the code table no longer has it.
            lookup->CodeValue = stored;
            lookup->setText(stored);
        } else if (m_pairs.contains(decl.index)) {
            checkOne(decl.index, stored == Checked ? 0 : 1);
        }
    }
}

void FormInputs::clear()
{
    const QScopedValueRollback writing(m_writing, true);
    // A computed box is not emptied: it follows the boxes it is computed from.
    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (decl.kind == InputDeclaration::Kind::Text)
            m_texts.value(decl.index)->clear();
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
    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (QWidget* input = widget(decl.index))
            input->setEnabled(enabled);
    }
}

void FormInputs::lockKeys()
{
    for (const InputDeclaration& decl : std::as_const(m_declarations)) {
        if (decl.key)
            widget(decl.index)->setEnabled(false);
    }
}

bool FormInputs::differ(const Cell& cell) const
{
    return std::any_of(m_declarations.cbegin(), m_declarations.cend(), [&](const InputDeclaration& decl) {
        if (decl.column < 0)
            return false;
        const QString stored = cell(decl.column);
        if (decl.kind == InputDeclaration::Kind::CheckPair)
            return value(decl.index) != (stored == Checked ? Checked : Unchecked);
        return value(decl.index) != stored;
    });
}

QWidget* FormInputs::firstEnabled() const
{
    for (const InputDeclaration& decl : m_declarations) {
        QWidget* input = widget(decl.index);
        if (!input || !input->isEnabled())
            continue;
        if (QCheckBox* first = pair(decl.index, 0))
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
