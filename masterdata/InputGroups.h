#pragma once

#include <QHash>
#include <QStringList>
#include <QVector>

#include <array>
#include <utility>

class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

// Titled groups of inputs stacked one under another. Each place of a group holds a caption and, in one cell
// beside it, its input and whatever stands beside the input, packed against each other; an input of no fixed
// width takes the room the cell has. The tab order runs through the places group by group, row by row, slot by
// slot, whatever order they were made in.
class InputGroups
{
public:
    InputGroups(QGridLayout& into, const QStringList& titles);

    QGroupBox* group(int index) const { return m_groups.value(index); }
    QGridLayout* grid(int index) const { return m_grids.value(index); }

    // The caption's label; with no caption the input joins the cell of the input before it, and there is no
    // label. A spanning place's cell runs to the end of its row.
    QLabel* place(int group, int row, int slot, const QString& caption, QWidget* input, bool span = false);
    // Something that stands beside the place's input, such as a unit or a description; `stretch` lets it take
    // the room the cell has.
    void beside(int group, int row, int slot, QWidget* widget, bool stretch = false);
    // A widget over a whole row of the group, from its first slot to its last.
    void addRow(int group, int row, QWidget* widget);
    void addToTabOrder(int group, int row, int slot, QWidget* widget);
    void applyTabOrder();

    static constexpr int Slots = 2; // places side by side on one row; a row may hold more

private:
    QBoxLayout* cell(int group, int row, int slot, bool span);
    void add(QBoxLayout* into, QWidget* widget, bool stretch);

    QVector<QGroupBox*> m_groups;
    QVector<QGridLayout*> m_grids;
    QHash<quint64, QBoxLayout*> m_cells;
    QVector<std::pair<std::array<int, 4>, QWidget*>> m_tabOrder;
};
