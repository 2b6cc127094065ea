#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The converter hands back at most this many characters; a longer result is refused rather than cut.
inline constexpr qsizetype IranSystemBufferSize = 4096;

// flag true keeps the stored letter shapes (zero-width non-joiners where a word breaks inside); the imports pass it.
std::optional<QString> IranSystemToWindows(const QByteArray& text, bool flag);

// Each byte of the result is one Iran System code; it goes to the list files as it is.
std::optional<QByteArray> WindowsToIranSystem(const QString& text);
// The same appended to out; false, and out as it was, where WindowsToIranSystem gives nothing.
bool AppendWindowsToIranSystem(QStringView text, QByteArray& out);
