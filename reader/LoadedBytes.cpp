#include "reader/LoadedBytes.h"

#include <QFile>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
// Below one huge page the ordinary allocation is as quick.
constexpr qint64 LargeFile = 2 * 1024 * 1024;
} // namespace

LoadedBytes::LoadedBytes(QByteArrayView bytes)
    : m_small(bytes.toByteArray())
    , m_size(bytes.size())
{}

LoadedBytes::~LoadedBytes()
{
    clear();
}

LoadedBytes::LoadedBytes(LoadedBytes&& other) noexcept
    : m_small(std::exchange(other.m_small, {}))
    , m_mapped(std::exchange(other.m_mapped, nullptr))
    , m_mappedLength(std::exchange(other.m_mappedLength, 0))
    , m_size(std::exchange(other.m_size, 0))
{}

LoadedBytes& LoadedBytes::operator=(LoadedBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_small = std::exchange(other.m_small, {});
        m_mapped = std::exchange(other.m_mapped, nullptr);
        m_mappedLength = std::exchange(other.m_mappedLength, 0);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

LoadedBytes LoadedBytes::readAll(QFile& file)
{
    LoadedBytes loaded;
    const qint64 length = file.isSequential() ? 0 : file.size() - file.pos();
    if (length < LargeFile || length > std::numeric_limits<qsizetype>::max()) {
        loaded.m_small = file.readAll();
        loaded.m_size = loaded.m_small.size();
        return loaded;
    }
    void* memory = mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    madvise(memory, size_t(length), MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // All its pages at once, before the read: a fault for each costs more than the read (most of all in a virtual
    // machine). A kernel that cannot leaves them to the read's faults.
    madvise(memory, size_t(length), MADV_POPULATE_WRITE);
#endif
    loaded.m_mapped = static_cast<char*>(memory);
    loaded.m_mappedLength = qsizetype(length);
    const qint64 read = file.read(loaded.m_mapped, length);
    loaded.m_size = read > 0 ? qsizetype(read) : 0;
    return loaded;
}

QByteArrayView LoadedBytes::view() const
{
    return m_mapped ? QByteArrayView(m_mapped, m_size) : QByteArrayView(m_small);
}

void LoadedBytes::clear()
{
    if (m_mapped)
        munmap(m_mapped, size_t(m_mappedLength));
    m_mapped = nullptr;
    m_mappedLength = 0;
    m_small.clear();
    m_size = 0;
}
