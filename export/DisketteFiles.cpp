#include "export/DisketteFiles.h"

#include "core/WholeFile.h"
#include "export/ListFileLayout.h"
#include "lists/ListStore.h"
#include "export/clsDbfRecordset.h"

#include <QFile>
#include <numeric>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;

namespace {

// The template is the empty table the layout describes, at least at the positions the writer fills.
bool isTemplate(const QString& path, const std::vector<DbfFieldDef>& fields)
{
    DbfTable table;
    if (!table.open(path) || table.recordCount() != 0 || table.fieldCount() < int(fields.size()))
        return false;
    for (int i = 0; i < int(fields.size()); ++i)
        if (table.field(i).name != fields[i].name)
            return false;
    return true;
}

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Whether the table's first fields are the layout's, in type and width: then the records go in as their images.
bool fieldsAreLayouts(const QString& path, const std::vector<DbfFieldDef>& layout)
{
    DbfTable table;
    if (!table.open(path))
        return false;
    bool same = table.fieldCount() >= int(layout.size());
    for (int i = 0; same && i < int(layout.size()); ++i) {
        const DbfField& field = table.field(i);
        same = field.type == layout[i].type && field.length == layout[i].length && field.decimals == layout[i].decimals;
    }
    return same;
}

bool fillTable(const QString& path, QByteArrayView images, const std::vector<DbfFieldDef>& layout)
{
    DbfTable table;
    if (!table.open(path, DbfTable::Access::ReadWrite))
        return false;
    qsizetype width = 0;
    for (const DbfFieldDef& field : layout)
        width += field.length;
    for (qsizetype record = 0; record + width <= images.size(); record += width) {
        table.addNew();
        qsizetype at = record;
        for (int i = 0; i < int(layout.size()); ++i) {
            if (!table.setFieldBytes(i, images.sliced(at, layout[i].length)))
                return false;
            at += layout[i].length;
        }
        if (!table.update())
            return false;
    }
    return table.close();
}

// A template whose fields differ in type or width takes each value encoded for its own fields.
bool fillTableByValue(const QString& path, const std::vector<std::vector<QVariant>>& records,
                      std::span<const int> order)
{
    clsDbfRecordset encoding;
    if (!encoding.OpenDbf(path))
        return false;
    for (const auto& record : records)
        if (appendDbfRecord(encoding, record, order))
            return false;
    return encoding.dbfClose();
}

} // namespace

DisketteResult DisketteOutcome(const WholeFile::Result& result, const DisketteTargets& targets)
{
    using Whole = WholeFile::Result::Outcome;
    switch (result.outcome) {
    case Whole::Written: return {};
    case Whole::SameFile: return {Outcome::SameFile, result.target, {}};
    case Whole::ProtectedTarget: return {Outcome::ProtectedTarget, result.target, {}};
    case Whole::CannotCreate: return {Outcome::CannotCreate, result.target, {}, result.error};
    case Whole::WriteFailed: break;
    case Whole::PartlyReplaced: return {Outcome::RowsNotReplaced, targets.header, {}, result.error};
    }
    return {Outcome::WriteFailed, result.target, {}, result.error};
}

DisketteResult WriteDisketteWhole(const std::vector<WholeFile::Piece>& pieces, const WholeFile::Guard& guard,
                                  const DisketteTargets& targets, const DisketteHook& hook)
{
    const auto at = [&](WholeFile::Step step, int piece) {
        if (!hook)
            return true;
        switch (step) {
        case WholeFile::Step::Written:
            return hook(piece == 0 ? DisketteStep::HeaderWritten : DisketteStep::RowsWritten);
        case WholeFile::Step::BeforeRenames: return hook(DisketteStep::BeforeRenames);
        case WholeFile::Step::Replaced: return hook(DisketteStep::HeaderReplaced);
        }
        return true;
    };
    return DisketteOutcome(WholeFile::writeMarked(pieces, guard, at), targets);
}

DisketteResult WriteDisketteFiles(ClsRunSql& run, ListKey list, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook)
{
    const QString karTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskKarTemplate);
    const QString worTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskWorTemplate);
    const WholeFile::Guard guard{dataFolder, {karTemplate, worTemplate}};

    if (const WholeFile::Result refused = WholeFile::check({targets.header, targets.rows}, guard); !refused.written())
        return DisketteOutcome(refused, targets);

    // What the header cannot hold is refused before a row is read; a refused total names its row first.
    ListStore store(run);
    const ListHeaderRead header = store.header(list);
    if (!header.found())
        return {Outcome::SourceFailed, {}, {}};
    bool byValue = false;
    if (isDbf)
        for (auto [path, fields] : {std::pair{&karTemplate, &ListFileLayout::DskKarFields()},
                                    {&worTemplate, &ListFileLayout::DskWorFields()}})
            byValue = byValue || !fieldsAreLayouts(*path, *fields);
    std::vector<std::vector<QVariant>> headerValues(1), rowValues;
    QByteArray headerBytes, rowsBytes;
    const auto headerFailure =
        AppendListHeader(header.header, isDbf, headerBytes, byValue ? &headerValues[0] : nullptr);
    if (headerFailure && !TotalsRows(*headerFailure))
        return {Outcome::ValueRefused, {}, headerFailure};
    ListFileRows rows;
    if (!store.fileRows(list, rows))
        return {Outcome::SourceFailed, {}, {}};
    if (headerFailure)
        return {Outcome::ValueRefused, {}, RowRefusingTotal(rows, isDbf, *headerFailure)};
    rowsBytes.reserve(qsizetype(rows.order.size()) * (isDbf ? ListRecordWidth(false) : 256));
    if (const auto failure = AppendListRows(rows, isDbf, rowsBytes, byValue ? &rowValues : nullptr))
        return {Outcome::ValueRefused, {}, failure};
    rows = {};

    QByteArray karImage, worImages;
    if (isDbf) {
        for (auto [path, fields] : {std::pair{&karTemplate, &ListFileLayout::DskKarFields()},
                                    {&worTemplate, &ListFileLayout::DskWorFields()}})
            if (!isTemplate(*path, *fields))
                return {Outcome::BadTemplate, *path, {}};
        // The images give way to the templates' bytes, which the finishing step fills with them.
        karImage = std::exchange(headerBytes, {});
        worImages = std::exchange(rowsBytes, {});
        bool read = false;
        headerBytes = readAll(karTemplate, &read);
        if (read)
            rowsBytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
    }

    std::vector<int> rowOrder(ListFileLayout::DskWorFields().size());
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    std::vector<WholeFile::Piece> pieces{{targets.header, headerBytes}, {targets.rows, rowsBytes}};
    if (isDbf && byValue) {
        pieces[0].finish = [&](const QString& path) {
            return fillTableByValue(path, headerValues, ListFileLayout::DskKarSetOrder);
        };
        pieces[1].finish = [&](const QString& path) { return fillTableByValue(path, rowValues, rowOrder); };
    } else if (isDbf) {
        pieces[0].finish = [&](const QString& path) {
            return fillTable(path, karImage, ListFileLayout::DskKarFields());
        };
        pieces[1].finish = [&](const QString& path) {
            return fillTable(path, worImages, ListFileLayout::DskWorFields());
        };
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}
