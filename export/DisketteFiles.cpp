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

bool fillTable(const QString& path, const std::vector<std::vector<QVariant>>& records, std::span<const int> order)
{
    clsDbfRecordset table;
    if (!table.OpenDbf(path))
        return false;
    for (const auto& record : records)
        if (appendDbfRecord(table, record, order))
            return false;
    return table.dbfClose();
}

DisketteResult told(const WholeFile::Result& result, const DisketteTargets& targets)
{
    using Whole = WholeFile::Result::Outcome;
    switch (result.outcome) {
    case Whole::Written:
        return {};
    case Whole::SameFile:
        return {Outcome::SameFile, result.target, {}};
    case Whole::ProtectedTarget:
        return {Outcome::ProtectedTarget, result.target, {}};
    case Whole::CannotCreate:
        return {Outcome::CannotCreate, result.target, {}};
    case Whole::WriteFailed:
        break;
    case Whole::PartlyReplaced:
        return {Outcome::RowsNotReplaced, targets.header, {}};
    }
    return {Outcome::WriteFailed, {}, {}};
}

} // namespace

DisketteResult WriteDisketteFiles(ClsRunSql& run, double id, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook)
{
    const QString karTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskKarTemplate);
    const QString worTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskWorTemplate);
    const WholeFile::Guard guard{dataFolder, {karTemplate, worTemplate}};

    if (const WholeFile::Result refused = WholeFile::check({targets.header, targets.rows}, guard); !refused.written())
        return told(refused, targets);

    ListFileSource source;
    if (!readListFileSource(run, id, source))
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
            return fillTable(path, {records.header}, ListFileLayout::DskKarSetOrder);
        };
        pieces[1].finish = [&](const QString& path) { return fillTable(path, records.rows, rowOrder); };
    }
    const auto at = [&](WholeFile::Step step, int piece) {
        if (!hook)
            return true;
        switch (step) {
        case WholeFile::Step::Written:
            return hook(piece == 0 ? DisketteStep::HeaderWritten : DisketteStep::RowsWritten);
        case WholeFile::Step::BeforeRenames:
            return hook(DisketteStep::BeforeRenames);
        case WholeFile::Step::Replaced:
            return hook(DisketteStep::HeaderReplaced);
        }
        return true;
    };
    return told(WholeFile::write(pieces, guard, at), targets);
}
