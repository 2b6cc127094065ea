#include "masterdata/InputGroups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

InputGroups::InputGroups(QGridLayout& into, const QStringList& titles)
{
    QWidget* parent = into.parentWidget();
    for (const QString& title : titles) {
        auto* group = new QGroupBox(title, parent);
        m_groups << group;
        m_grids << new QGridLayout(group);
        into.addWidget(group, int(m_groups.size()) - 1, 0);
    }
}

QLabel* InputGroups::place(int group, int row, int slot, const QString& caption, QWidget* input)
{
    addToTabOrder(group, row, slot, input);
    QGridLayout* layout = m_grids[group];
    if (caption.isEmpty()) {
        layout->addWidget(input, row, slot * 3 + 2);
        return nullptr;
    }
    auto* label = new QLabel(caption, m_groups[group]);
    layout->addWidget(label, row, slot * 3);
    layout->addWidget(input, row, slot * 3 + 1);
    return label;
}

void InputGroups::addToTabOrder(int group, int row, int slot, QWidget* widget)
{
    m_tabOrder.append({{group, row, slot, int(m_tabOrder.size())}, widget});
}

void InputGroups::applyTabOrder()
{
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    m_tabOrder.clear();
}
