#include "masterdata/InputGroups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
quint64 placeKey(int group, int row, int slot)
{
    return (quint64(group) << 40) | (quint64(row) << 20) | quint64(slot);
}
} // namespace

InputGroups::InputGroups(QGridLayout& into, const QStringList& titles)
{
    QWidget* parent = into.parentWidget();
    // A window without titled frames has one frame without a title or a border.
    const QStringList frames = titles.isEmpty() ? QStringList{QString()} : titles;
    for (const QString& title : frames) {
        auto* group = new QGroupBox(title, parent);
        group->setFlat(titles.isEmpty());
        if (titles.isEmpty())
            group->setStyleSheet(u"QGroupBox { border: 0; margin: 0; padding: 0; }"_s);
        auto* grid = new QGridLayout(group);
        for (int slot = 0; slot < Slots; ++slot)
            grid->setColumnStretch(slot * 2 + 1, 1);
        m_groups << group;
        m_grids << grid;
        into.addWidget(group, int(m_groups.size()) - 1, 0);
    }
}

QBoxLayout* InputGroups::cell(int group, int row, int slot, bool span)
{
    const quint64 key = placeKey(group, row, slot);
    if (QBoxLayout* found = m_cells.value(key))
        return found;
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    // Until something in the cell takes the room, it stays empty after the last widget.
    layout->addStretch(1);
    m_grids[group]->addLayout(layout, row, slot * 2 + 1, 1, span ? -1 : 1);
    m_cells.insert(key, layout);
    return layout;
}

void InputGroups::add(QBoxLayout* into, QWidget* widget, bool stretch)
{
    const int end = into->count() - 1;
    into->insertWidget(end, widget, stretch ? 1 : 0);
    if (stretch)
        into->setStretch(into->count() - 1, 0);
}

QLabel* InputGroups::place(int group, int row, int slot, const QString& caption, QWidget* input, bool span)
{
    addToTabOrder(group, row, slot, input);
    add(cell(group, row, slot, span), input, input->maximumWidth() == QWIDGETSIZE_MAX);
    if (caption.isEmpty())
        return nullptr;
    auto* label = new QLabel(caption, m_groups[group]);
    // The caption names its box, also where the box refuses a paste.
    label->setBuddy(input);
    m_grids[group]->addWidget(label, row, slot * 2);
    return label;
}

void InputGroups::beside(int group, int row, int slot, QWidget* widget, bool stretch)
{
    add(cell(group, row, slot, false), widget, stretch);
}

void InputGroups::addRow(int group, int row, QWidget* widget)
{
    m_grids[group]->addWidget(widget, row, 0, 1, -1);
}

void InputGroups::addToTabOrder(int group, int row, int slot, QWidget* widget)
{
    m_tabOrder.append({{group, row, slot, int(m_tabOrder.size())}, widget});
}

void InputGroups::applyTabOrder()
{
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A compound input such as a lookup box takes no focus itself: the chain runs through the box it hands the
    // focus to, or Qt leaves the input out of the chain.
    const auto focused = [](QWidget* widget) { return widget->focusProxy() ? widget->focusProxy() : widget; };
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(focused(m_tabOrder[i - 1].second), focused(m_tabOrder[i].second));
    m_tabOrder.clear();
}
