/*
 * Builds the two table layouts from the current list files' own definitions, so a change to a
 * shared field there carries over here. Each layout is made once, on first use, and then handed
 * out by reference. The template paths join the data folder, the edition's folder and the shared
 * file name.
 */
#include "earlier/EarlierFileLayout.h"

#include "export/ListFileLayout.h"

using namespace Qt::StringLiterals;

namespace EarlierFileLayout {
namespace {

// The source must hold at least count fields, since the end of the range is not checked.
std::vector<DbfFieldDef> firstOf(const std::vector<DbfFieldDef>& fields, int count)
{
    return {fields.begin(), fields.begin() + count};
}

QString templatePath(const QString& dataFolder, const char16_t* name)
{
    return dataFolder + u'/' + QString::fromUtf16(Folder) + u'/' + QString::fromUtf16(name);
}

} // namespace

const std::vector<DbfFieldDef>& DskKarFields()
{
    static const std::vector<DbfFieldDef> fields = [] {
        // The 22 shared fields keep their positions 0 to 21, and DSK_JOB follows as the 23rd.
        std::vector<DbfFieldDef> kar = firstOf(ListFileLayout::DskKarFields(), 22);
        kar.push_back({"DSK_JOB", 'C', 6, 0});
        return kar;
    }();
    return fields;
}

const std::vector<DbfFieldDef>& DskWorFields()
{
    static const std::vector<DbfFieldDef> fields = [] {
        std::vector<DbfFieldDef> wor = firstOf(ListFileLayout::DskWorFields(), 26);
        // The loop changes the copy that firstOf made, so the shared layout keeps its own date
        // widths.
        for (DbfFieldDef& field : wor)
            if (field.name == "DSW_BDATE" || field.name == "DSW_SDATE" || field.name == "DSW_EDATE")
                field.length = 10;
        return wor;
    }();
    return fields;
}

QString DskKarTemplate(const QString& dataFolder)
{
    return templatePath(dataFolder, ListFileLayout::DskKarTemplate);
}

QString DskWorTemplate(const QString& dataFolder)
{
    return templatePath(dataFolder, ListFileLayout::DskWorTemplate);
}

} // namespace EarlierFileLayout
