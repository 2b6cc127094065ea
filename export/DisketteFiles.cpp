#include "export/DisketteFiles.h"

#include "core/WholeFile.h"
#include "export/ListFileLayout.h"
#include "export/ListFileSource.h"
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

// The records go in as the images their check made, when the table's fields are the layout's; a template whose
// fields differ in type or width takes each value encoded for its own fields.
bool fillTable(const QString& path, const std::vector<std::vector<QVariant>>& records,
               const std::vector<QByteArray>& images, const std::vector<DbfFieldDef>& layout,
               std::span<const int> order)
{
    DbfTable table;
    if (!table.open(path, DbfTable::Access::ReadWrite))
        return false;
    bool sameFields = table.fieldCount() >= int(layout.size());
    for (int i = 0; sameFields && i < int(layout.size()); ++i) {
        const DbfField& field = table.field(i);
        sameFields =
            field.type == layout[i].type && field.length == layout[i].length && field.decimals == layout[i].decimals;
    }
    if (!sameFields) {
        table.close();
        clsDbfRecordset encoding;
        if (!encoding.OpenDbf(path))
            return false;
        for (const auto& record : records)
            if (appendDbfRecord(encoding, record, order))
                return false;
        return encoding.dbfClose();
    }
    for (const QByteArray& image : images) {
        table.addNew();
        qsizetype at = 0;
        for (int i = 0; i < int(layout.size()); ++i) {
            if (!table.setFieldBytes(i, QByteArrayView(image).sliced(at, layout[i].length)))
                return false;
            at += layout[i].length;
        }
        if (!table.update())
            return false;
    }
    return table.close();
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

    ListFileSource source;
    if (!readListFileSource(run, list, source))
        return {Outcome::SourceFailed, {}, {}};

    QByteArray headerBytes, rowsBytes;
    DbfListRecords records;
    if (isDbf) {
        auto formatted = formatDbfList(source.header, source.rows);
        if (formatted.failure)
            return {Outcome::ValueRefused, {}, formatted.failure};
        records = std::move(formatted.files);
        for (auto [path, fields] : {std::pair{&karTemplate, &ListFileLayout::DskKarFields()},
                                    {&worTemplate, &ListFileLayout::DskWorFields()}})
            if (!isTemplate(*path, *fields))
                return {Outcome::BadTemplate, *path, {}};
        bool read = false;
        headerBytes = readAll(karTemplate, &read);
        if (read)
            rowsBytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
    } else {
        auto formatted = formatTextList(source.header, source.rows);
        if (formatted.failure)
            return {Outcome::ValueRefused, {}, formatted.failure};
        headerBytes = std::move(formatted.files.header);
        rowsBytes = std::move(formatted.files.rows);
    }

    std::vector<int> rowOrder(ListFileLayout::DskWorFields().size());
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    std::vector<WholeFile::Piece> pieces{{targets.header, headerBytes}, {targets.rows, rowsBytes}};
    if (isDbf) {
        pieces[0].finish = [&](const QString& path) {
            return fillTable(path, {records.header}, {records.headerImage}, ListFileLayout::DskKarFields(),
                             ListFileLayout::DskKarSetOrder);
        };
        pieces[1].finish = [&](const QString& path) {
            return fillTable(path, records.rows, records.rowImages, ListFileLayout::DskWorFields(), rowOrder);
        };
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}
