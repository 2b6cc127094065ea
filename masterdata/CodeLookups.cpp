/*
 * Pairs each code box with a label for its description and moves codes between the boxes and a row
 * of the list. A change in a box updates its label and then emits changed(); show and clear block
 * the box's signals, so filling the form does not count as an edit. The row is reached only
 * through the Cell callback, which returns the text of a given column.
 */
#include "masterdata/CodeLookups.h"

#include "controls/SearchCombo.h"
#include "core/FormHelpers.h"
#include "core/mdlMain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

CodeLookups::Lookup CodeLookups::add(QWidget* parent, const Table& table)
{
    auto* box = new SearchCombo(parent);
    box->TableName = table.table;
    box->CodeName = table.code;
    box->DescName = table.desc;
    box->SearchValue = 1;
    box->ShowValue = 2;
    box->setSortValue(1);
    box->TopY = 4200;
    box->DownY = 4200;
    box->LeftX = 50;
    box->RightX = 50;
    box->CodeLen = 800;
    box->DescLen = 3800;
    box->setMaxLength(table.maxLength);
    box->setConnectionName(&GlobalConnection());
    // The filter sits on the inner text box, since that is the widget holding the focus when a key
    // is pressed.
    box->textBox()->installEventFilter(this);

    auto* description = new QLabel(parent);
    description->setEnabled(false);
    description->setAutoFillBackground(true);
    description->setBackgroundRole(QPalette::Mid);
    description->setMinimumWidth(120);

    connect(box, &SearchCombo::Change, this, [this, box, description] {
        description->setText(box->DescValue);
        Q_EMIT changed();
    });
    connect(box, &SearchCombo::KeyDown, this,
            [](int& code, Qt::KeyboardModifiers& shift) { FocusNextOnKey(code, shift); });
    connect(box, &SearchCombo::GotFocus, box, [box] { box->setAppearance(0); });
    connect(box, &SearchCombo::LostFocus, box, [box] { box->setAppearance(1); });
    m_lookups.append({box, description, table.column});
    return m_lookups.constLast();
}

void CodeLookups::show(const Cell& cell)
{
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        {
            const QSignalBlocker blocker(lookup.box);
            lookup.box->CodeValue = cell(lookup.column);
            lookup.box->setText(cell(lookup.column));
        }
        // The Change handler that normally sets the label was blocked above, so the label is set
        // here by hand.
        lookup.description->setText(lookup.box->DescValue);
    }
}

void CodeLookups::clear()
{
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        const QSignalBlocker blocker(lookup.box);
        lookup.box->setText(QString());
        lookup.description->clear();
    }
}

void CodeLookups::setEnabled(bool enabled)
{
    for (const Lookup& lookup : std::as_const(m_lookups))
        lookup.box->setEnabled(enabled);
}

// Compares texts exactly, so "07" against a stored "7" counts as a difference. With no lookups
// added the answer is false.
bool CodeLookups::differ(const Cell& cell) const
{
    return std::any_of(m_lookups.cbegin(), m_lookups.cend(),
                       [&cell](const Lookup& lookup) { return lookup.box->Text() != cell(lookup.column); });
}

bool CodeLookups::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // F4 in a lookup box opens its list; the window's Delete does not take the key from it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
            // An accepted ShortcutOverride makes Qt deliver F4 as an ordinary key press to the box
            // instead of firing the window's shortcut. F4 with a modifier passes through
            // untouched.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
