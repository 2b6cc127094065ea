/*
 * Runs the sides of a comparison by turns, keeps the median of each as a line and prints that line
 * at once. time() and timeWithFile() get their figures from run(), while compare() takes figures
 * measured elsewhere; all of them add to m_lines. summary() goes through those lines again at the
 * end and turns them into an exit code, so it must come after the last measurement.
 */
#include "bench/Interleaved.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
double milliseconds(const Interleaved::Work& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy. An even count gives the mean of the middle two, so 4, 1, 3, 2 gives 2.5; no
// rounds at all give 0.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}
} // namespace

QVector<QVector<double>> Interleaved::run(int rounds, const QVector<Work>& sides, const Work& reset) const
{
    const qsizetype n = sides.size();
    QVector<QVector<double>> times(n);
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first changes every round, so neither always finds the caches warm.
        for (qsizetype turn = 0; turn < n; ++turn) {
            // With three sides round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0. The times are still
            // filed under the side's own index, which the callers rely on.
            const qsizetype side = (round + turn) % n;
            if (reset)
                reset();
            times[side].append(milliseconds(sides[side]));
        }
    }
    return times;
}

void Interleaved::time(const QString& name, double goal, int rounds, const Work& floor, const Work& ours,
                       const Work& reset)
{
    const QVector<QVector<double>> times = run(rounds, {floor, ours}, reset);
    m_lines.append({name, median(times[0]), median(times[1]), goal, u"ms"_s});
    print(m_lines.constLast());
}

void Interleaved::timeWithFile(const QString& name, double goal, int rounds, const Work& floor, const Work& server,
                               const Work& file, const Work& reset, bool goalAgainstFile)
{
    const QVector<QVector<double>> times = run(rounds, {floor, server, file}, reset);
    // Three sides make two lines: the server against the floor, then the server against the file.
    // Just one of them carries the goal, the other gets 0, which prints as no goal.
    m_lines.append({name, median(times[0]), median(times[1]), goalAgainstFile ? 0 : goal, u"ms"_s});
    print(m_lines.constLast());
    compare(u"  the same on the file (floor: the file)"_s, goalAgainstFile ? goal : 0, median(times[2]),
            median(times[1]), "ms");
}

void Interleaved::compare(const QString& name, double goal, double floor, double ours, const char* unit)
{
    m_lines.append({name, floor, ours, goal, QString::fromUtf8(unit)});
    print(m_lines.constLast());
}

void Interleaved::print(const Line& line) const
{
    const double ratio = line.floor > 0 ? line.ours / line.floor : 0;
    if (line.goal <= 0) {
        std::printf("%-44s floor %10.3f %s   ours %10.3f %s   ratio %6.2fx   no goal\n", qPrintable(line.name),
                    line.floor, qPrintable(line.unit), line.ours, qPrintable(line.unit), ratio);
    } else {
        std::printf("%-44s floor %10.3f %s   ours %10.3f %s   ratio %6.2fx   goal %4.1fx  %s\n", qPrintable(line.name),
                    line.floor, qPrintable(line.unit), line.ours, qPrintable(line.unit), ratio, line.goal,
                    ratio <= line.goal ? "met" : "MISSED");
    }
    // Output to a pipe or file is buffered, so without the flush a long run would show nothing for
    // a while.
    std::fflush(stdout);
}

int Interleaved::summary() const
{
    std::printf("\nsummary\n");
    bool met = true;
    for (const Line& line : m_lines) {
        print(line);
        // Lines without a goal cannot fail the summary.
        met = met && (line.goal <= 0 || (line.floor > 0 && line.ours / line.floor <= line.goal));
    }
    return met ? 0 : 1;
}
