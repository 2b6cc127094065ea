#include "masterdata/InputGroups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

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
        m_groups << group;
        m_grids << new QGridLayout(group);
        into.addWidget(group, int(m_groups.size()) - 1, 0);
    }
}

QLabel* InputGroups::place(int group, int row, int slot, const QString& caption, QWidget* input)
{
    addToTabOrder(group, row, slot, input);
    QGridLayout* layout = m_grids[group];
    // An input of a fixed width stands at the start of its cell, as the clerk reads.
    const Qt::Alignment align = input->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeading : Qt::Alignment();
    if (caption.isEmpty()) {
        layout->addWidget(input, row, slot * 3 + 2, align);
        return nullptr;
    }
    auto* label = new QLabel(caption, m_groups[group]);
    layout->addWidget(label, row, slot * 3);
    layout->addWidget(input, row, slot * 3 + 1, align);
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
