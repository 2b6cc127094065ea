#pragma once

#include <QByteArray>
#include <QString>

// Machine-registry reads as the program makes them: one value into a 1024-byte buffer that starts all zero.
namespace RegKeys {
constexpr int BufferSize = 1024;

struct Query
{
    bool ok = false; // key opened and value read into the buffer
    quint32 kind = 0;
    QByteArray data;  // the value's bytes, as long as the value says
    qint32 dword = 0; // the buffer's first four bytes as a signed number
};

Query QueryValue(quint32 root, const QString& path, const QString& name);
} // namespace RegKeys

QString ReadRegString(quint32 root, const QString& path, const QString& name);
