#pragma once

#include <QString>
#include <QVector>

#include <functional>

// Times the floor and our way of doing the same work by turns within one run, so that a slow moment of the machine
// falls on both sides alike; each side's figure is its median round.
class Interleaved
{
public:
    using Work = std::function<void()>;

    // `reset` runs untimed before every timed turn of either side.
    void time(const QString& name, double goal, int rounds, const Work& floor, const Work& ours,
              const Work& reset = {});
    // A figure that is no time (bytes, say), measured once.
    void compare(const QString& name, double goal, double floor, double ours, const char* unit);
    // Prints every line again; the exit code says whether every goal was met.
    int summary() const;

private:
    struct Line
    {
        QString name;
        double floor;
        double ours;
        double goal;
        QString unit;
    };
    void print(const Line& line) const;

    QVector<Line> m_lines;
};
