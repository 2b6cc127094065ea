#pragma once

#include <QString>

// The reader library as a client drives it: a reader made, a sink advised, the pair named and read through, every
// record handed over as an event. What the sink counted.
struct ReaderCounts
{
    long events = 0; // every event, progress and errors too
    long rows = 0;   // the rows' records alone
};
ReaderCounts ReadPairThrough(const QString& header, const QString& rows, bool text);
