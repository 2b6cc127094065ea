#include "core/Recordset.h"

Recordset::Recordset(QStringList fieldNames, QVector<QVariant> values)
    : m_open(true)
    , m_names(std::move(fieldNames))
    , m_values(std::move(values))
{
    for (int i = int(m_names.size()) - 1; i >= 0; --i)
        m_index.insert(m_names[i].toLower(), i);
    m_rowCount = m_names.isEmpty() ? 0 : int(m_values.size() / m_names.size());
}

void Recordset::Close()
{
    *this = Recordset();
}

int Recordset::FieldIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant Recordset::value(int row, int field) const
{
    if (row < 0 || row >= m_rowCount || field < 0 || field >= m_names.size())
        return {};
    return m_values[qsizetype(row) * m_names.size() + field];
}
