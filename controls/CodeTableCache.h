#pragma once

#include "core/Recordset.h"
#include "core/SqlExecutor.h"

#include <QHash>
#include <QString>

class clsConnection;

// The lookup boxes' code tables held in memory, one copy per connection and statement, read again once the data
// the connection sees may have changed. Showing a record looks up several boxes; typing looks up at every key.
// A table of more than MostRows rows is not held: its boxes ask the database.
class CodeTableCache
{
public:
    static constexpr int MostRows = 20000;
    enum class Result { Found, Missing, TooLarge, Failed };
    struct Hit
    {
        Result result = Result::Failed;
        const Recordset* rows = nullptr;
        int row = -1;
    };

    static CodeTableCache& instance();

    // `everyRow` selects the table's rows in the order the database gives them, the compared key last; the first
    // row whose key equals `key` is found. Reading failures were shown by the runner.
    Hit find(clsConnection& connection, const QString& everyRow, const QString& key);

private:
    struct Table
    {
        DataVersion version;
        Recordset rows;
        QHash<QString, int> firstRow;
        bool tooLarge = false;
    };
    bool read(clsConnection& connection, const QString& everyRow, Table& table);

    QHash<QString, Table> m_tables;
};
