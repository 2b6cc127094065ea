#pragma once

#include <QStringList>
#include <QVector>

#include <array>
#include <utility>

class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

// Titled groups of inputs stacked one under another. Each place of a group holds a caption, its input and
// whatever stands beside the input; the tab order runs through the places group by group, row by row, slot by
// slot, whatever order they were made in.
class InputGroups
{
public:
    InputGroups(QGridLayout& into, const QStringList& titles);

    QGroupBox* group(int index) const { return m_groups.value(index); }
    QGridLayout* grid(int index) const { return m_grids.value(index); }

    // The caption's label; with no caption the input stands beside the input before it, and there is no label.
    QLabel* place(int group, int row, int slot, const QString& caption, QWidget* input);
    void addToTabOrder(int group, int row, int slot, QWidget* widget);
    void applyTabOrder();

private:
    QVector<QGroupBox*> m_groups;
    QVector<QGridLayout*> m_grids;
    QVector<std::pair<std::array<int, 4>, QWidget*>> m_tabOrder;
};
