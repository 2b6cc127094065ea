#pragma once

#include <QList>
#include <QString>
#include <array>
#include <utility>

// Boxes whose every write runs the rule of the box written: a rule's own writes run theirs before it goes on,
// and a write that leaves a text as it was runs nothing. The editors bind their boxes to a model built on this
// and copy back the boxes that setText reports changed.
template <int Count> class BoxCascade
{
public:
    virtual ~BoxCascade() = default;

    QString text(int box) const { return box >= 0 && box < Count ? m_text.at(box) : QString(); }

    // Writes the box and runs what follows from it; returns every box whose text changed, the written one first.
    QList<int> setText(int box, const QString& text)
    {
        m_changed.clear();
        if (box >= 0 && box < Count)
            write(box, text);
        return std::exchange(m_changed, {});
    }

protected:
    void write(int box, const QString& text)
    {
        if (m_text.at(box) == text)
            return;
        m_text[box] = text;
        if (!m_changed.contains(box))
            m_changed << box;
        runRule(box);
    }
    virtual void runRule(int box) = 0;

    std::array<QString, Count> m_text;

private:
    QList<int> m_changed;
};
