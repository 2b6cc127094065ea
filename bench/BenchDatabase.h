#pragma once

#include <QString>

// An accounting office's data at its largest: 2,000 workshops, 100,000 employees with their identity rows,
// 1,000,000 wage rows and 8,000 job codes, written into a copy of the delivered databases. The same seed gives
// the same rows, so runs compare.
namespace BenchDatabase {

constexpr int Workshops = 2000;
constexpr int Employees = 100000;
constexpr int WagesPerEmployee = 10;
constexpr int JobCodes = 8000;

// Makes `folder` a data folder holding the generated working database and the delivered old-structure one,
// unless an earlier run left them there. False with a line on stderr when it cannot.
bool prepare(const QString& folder, const QString& deliveredFolder);

// A national code whose tenth digit is right, made from a number.
QString nationalCode(int seed);

} // namespace BenchDatabase
