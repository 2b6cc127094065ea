#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QFile;

// A file's bytes, read whole into memory of their own. A large file goes into memory that the kernel may back with
// huge pages and maps whole before the read: filling megabytes of fresh memory fault by fault costs many times the
// read itself.
class LoadedBytes
{
public:
    LoadedBytes() = default;
    explicit LoadedBytes(QByteArrayView bytes);
    ~LoadedBytes();
    LoadedBytes(LoadedBytes&& other) noexcept;
    LoadedBytes& operator=(LoadedBytes&& other) noexcept;
    LoadedBytes(const LoadedBytes&) = delete;
    LoadedBytes& operator=(const LoadedBytes&) = delete;

    // What the open file holds from its position on, as readAll() takes it; std::bad_alloc when no memory is had.
    static LoadedBytes readAll(QFile& file);

    QByteArrayView view() const;
    void clear();

private:
    QByteArray m_small;
    char* m_mapped = nullptr;
    qsizetype m_mappedLength = 0;
    qsizetype m_size = 0;
};
