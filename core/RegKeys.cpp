#include "core/RegKeys.h"

#include "platform/MachineRegistry.h"

#include <QtEndian>
#include <cstring>

namespace RegKeys {

Query QueryValue(quint32 root, const QString& path, const QString& name)
{
    Query query;
    const MachineRegistry& registry = MachineRegistry::current();
    if (!registry.hasKey(root, path))
        return query;
    const auto value = registry.value(root, path, name);
    // A value larger than the buffer is refused whole, as the system does.
    if (!value || value->data.size() > BufferSize)
        return query;
    char buffer[BufferSize] = {};
    std::memcpy(buffer, value->data.constData(), size_t(value->data.size()));
    query.ok = true;
    query.kind = value->kind;
    query.data = value->data;
    query.dword = qFromLittleEndian<qint32>(buffer);
    return query;
}

} // namespace RegKeys

QString ReadRegString(quint32 root, const QString& path, const QString& name)
{
    const RegKeys::Query query = RegKeys::QueryValue(root, path, name);
    if (!query.ok)
        return {};
    switch (query.kind) {
    case MachineRegistry::REG_SZ:
    case MachineRegistry::REG_EXPAND_SZ: {
        const qsizetype zero = query.data.indexOf('\0');
        // Environment references stay as they are: the caller compares the stored text.
        return QString::fromUtf8(zero < 0 ? query.data : query.data.left(zero));
    }
    case MachineRegistry::REG_DWORD: return QString::number(query.dword);
    default: return {};
    }
}
