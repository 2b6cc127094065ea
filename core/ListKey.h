#pragma once

#include <QString>
#include <QVariant>

// A monthly list's key, Kar_Mon.ID. It travels as this one type from the browser's grid to the windows, the
// writer and the counter, so nothing reads it as text in one place and as a number in the next. 0 is no list.
class ListKey
{
public:
    constexpr ListKey() = default;
    constexpr explicit ListKey(qint64 id)
        : m_id(id)
    {}
    // A key as a grid shows it; anything but a whole number above 0 is no list.
    static ListKey fromText(const QString& text)
    {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        return ok && id > 0 ? ListKey(id) : ListKey();
    }

    bool isNull() const { return m_id <= 0; }
    qint64 id() const { return m_id; }
    // As a bound parameter.
    QVariant bound() const { return QVariant::fromValue(m_id); }
    // As the clerk would read it; empty for no list.
    QString text() const { return isNull() ? QString() : QString::number(m_id); }

    bool operator==(const ListKey&) const = default;

private:
    qint64 m_id = 0;
};
