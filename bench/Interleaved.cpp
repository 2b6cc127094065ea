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

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}
} // namespace

void Interleaved::time(const QString& name, double goal, int rounds, const Work& floor, const Work& ours,
                       const Work& reset)
{
    QVector<double> floors;
    QVector<double> oursTimes;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first changes every round, so neither always finds the caches warm.
        for (int side = 0; side < 2; ++side) {
            const bool floorTurn = (round + side) % 2 == 0;
            if (reset)
                reset();
            (floorTurn ? floors : oursTimes).append(milliseconds(floorTurn ? floor : ours));
        }
    }
    m_lines.append({name, median(floors), median(oursTimes), goal, u"ms"_s});
    print(m_lines.constLast());
}

void Interleaved::compare(const QString& name, double goal, double floor, double ours, const char* unit)
{
    m_lines.append({name, floor, ours, goal, QString::fromUtf8(unit)});
    print(m_lines.constLast());
}

void Interleaved::print(const Line& line) const
{
    const double ratio = line.floor > 0 ? line.ours / line.floor : 0;
    std::printf("%-44s floor %10.3f %s   ours %10.3f %s   ratio %6.2fx   goal %4.1fx  %s\n",
                qPrintable(line.name), line.floor, qPrintable(line.unit), line.ours, qPrintable(line.unit), ratio,
                line.goal, ratio <= line.goal ? "met" : "MISSED");
    std::fflush(stdout);
}

int Interleaved::summary() const
{
    std::printf("\nsummary\n");
    bool met = true;
    for (const Line& line : m_lines) {
        print(line);
        met = met && line.floor > 0 && line.ours / line.floor <= line.goal;
    }
    return met ? 0 : 1;
}
