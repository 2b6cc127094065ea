#include "core/ColumnSize.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
QString key(const QString& table, const QString& column)
{
    return table.trimmed().toLower() + u'.' + column.trimmed().toLower();
}

const QHash<QString, int>& sizes()
{
    static const QHash<QString, int> table = {
        {key(u"Tab_Job"_s, u"Job_Code"_s), 6},   {key(u"City"_s, u"Code"_s), 4},
        {key(u"Country"_s, u"Code"_s), 4},       {key(u"Field"_s, u"Code"_s), 4},
        {key(u"Education"_s, u"Code"_s), 2},     {key(u"Kar_Spec"_s, u"Kar_Code"_s), 10},
        {key(u"Kar_Spec"_s, u"Kar_pym"_s), 3},   {key(u"Bim_Spec"_s, u"Per_Bim"_s), 10},
    };
    return table;
}
} // namespace

int DefinedSize(const QString& table, const QString& column)
{
    return sizes().value(key(table, column), 0);
}
