#pragma once

#include "bench/Interleaved.h"

#include <QString>

// Times the migration of an earlier-edition office whose ten lists hold `listRows` rows (a tenth of them
// employees, each in every list) into an empty working database, against bare reads of the same rows and prepared
// inserts of them in one transaction, as the line `name`. The caller has installed an application context with a
// message service. False when a migration did not complete.
bool TimeMigration(Interleaved& results, const QString& name, int rounds, int listRows);
