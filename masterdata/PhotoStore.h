#pragma once

#include "core/Recordset.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class ClsRunSql;

// The photos of several persons, read in one query and lent out in place: photos together are large.
class ListPhotos
{
public:
    // Nothing when the person has no photo; the stored bytes, possibly none, when there is one.
    std::optional<QByteArrayView> find(const QString& bim) const;

private:
    friend class PhotoStore;
    Recordset m_rows;
    QHash<QString, int> m_rowOf;
};

// A person's photo as the identity row keeps it: the picture file's own bytes, read and written without a window
// or a scratch file. The stored count beside them is written but never trusted when reading: a count that is
// missing, larger or smaller than the bytes changes nothing, so the employee window and the identity export
// always see the same photo.
class PhotoStore
{
public:
    explicit PhotoStore(ClsRunSql& runner)
        : m_runner(runner)
    {}

    // The photo of this insurance number; empty when there is none, nothing when the query failed (the runner has
    // said why).
    std::optional<QByteArray> photo(const QString& bim) const;
    // The photos of those of these insurance numbers that have one, by insurance number; nothing when the query
    // failed.
    std::optional<ListPhotos> photosOf(const QStringList& bims) const;

    enum class Stored { Done, NoRow, Failed };
    // Replaces the photo in the identity row of this insurance number. Failed: the data layer has said why.
    Stored store(const QString& bim, const QByteArray& bytes) const;

private:
    ClsRunSql& m_runner;
};
