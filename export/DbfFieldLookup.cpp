#include "export/DbfFieldLookup.h"

#include "export/clsDbfRecordset.h"

using namespace Qt::StringLiterals;

QString Ret_FldName(const clsDbfRecordset& oDBFRs, qint16 FldIdx)
{
    if (FldIdx >= oDBFRs.getFieldCount())
        return {};
    const QString name = oDBFRs.getFieldName(FldIdx);
    const qsizetype nul = name.indexOf(QChar(0));
    return nul < 0 ? name : name.left(nul);
}

qint16 Ret_FldIdx(const clsDbfRecordset& oDBFRs, const QString& FldNAme)
{
    const QString wanted = FldNAme.toUpper();
    const qint16 count = oDBFRs.getFieldCount();
    for (qint16 i = 0; i < count; ++i) {
        if (Ret_FldName(oDBFRs, i).toUpper().trimmed() == wanted)
            return i;
    }
    return -1;
}

std::optional<QByteArray> Ret_FldVal(const clsDbfRecordset& oDBFRs, const QString& FldNAme, const QString& FldType)
{
    return FieldValueAt(oDBFRs, Ret_FldIdx(oDBFRs, FldNAme), FldType);
}

std::optional<QByteArray> FieldValueAt(const clsDbfRecordset& oDBFRs, qint16 index, const QString& FldType)
{
    if (index < 0)
        return FldType == u"N"_s ? QByteArray("0") : QByteArray();
    const QVariant value = oDBFRs.getFieldValue(index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::Double: return QByteArray::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return QByteArray(value.toBool() ? "True" : "False");
    case QMetaType::QString: return value.toString().toLatin1();
    default: return std::nullopt;
    }
}
