#pragma once

#include <QByteArrayView>
#include <QStringView>

// Blanks (the space character alone) removed at both ends, as the stored data pads its texts; tabs and line
// breaks are content, not padding.
template <typename View> View TrimBlanksOf(View text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

inline QString TrimBlanks(QStringView text)
{
    return TrimBlanksOf(text).toString();
}

inline QByteArray TrimBlanks(QByteArrayView bytes)
{
    return TrimBlanksOf(bytes).toByteArray();
}
