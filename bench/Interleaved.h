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
    // As time(), with a third side in the same rounds: our work on the file, printed as a line of its own (the
    // server's figure against the file's). The goal is the floor's, or the file's where `goalAgainstFile`; the other
    // line has none.
    void timeWithFile(const QString& name, double goal, int rounds, const Work& floor, const Work& server,
                      const Work& file, const Work& reset = {}, bool goalAgainstFile = false);
    // A figure that is no time (bytes, say), measured once. A goal of 0 is none: the line only informs.
    void compare(const QString& name, double goal, double floor, double ours, const char* unit);
    struct Line
    {
        QString name;
        double floor;
        double ours;
        double goal;
        QString unit;
    };
    const Line& last() const { return m_lines.constLast(); }
    // Prints every line again; the exit code says whether every goal was met.
    int summary() const;

private:
    QVector<QVector<double>> run(int rounds, const QVector<Work>& sides, const Work& reset) const;
    void print(const Line& line) const;

    QVector<Line> m_lines;
};
