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

// The least the text form costs: both files read whole, into memory got as the reader gets it (so neither side
// pays page faults the other does not), and one pass over their bytes that finds every value between its commas
// and line ends, trims its blanks and decodes it through the code page's table into one reused buffer. It leaves
// out what only the reader does: the Iran System letters put in reading order, the numbers read from their bytes,
// each line's values set into a record object of their own (the reader refills one while no client keeps it), the
// NUL that ends the rows text looked for, and the two events a line. The characters decoded.
long ReaderTextFloor(const QString& header, const QString& rows);
// The least the dBASE form costs: our dBASE layer walking every field of every record of both tables into owned
// UTF-16 values; it leaves out the Iran System decoding, the events, the whole-file load that naming the pair
// makes in either form, and the walk that counts the rows for the progress before the first. The values read.
long ReaderDbfFloor(const QString& header, const QString& rows);
