// Writes the two empty list file tables that the export copies and fills.
#include "export/ListFileLayout.h"

#include <QDate>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedbf <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char16_t*, const std::vector<DbfFieldDef>*> tables[] = {
        {ListFileLayout::DskKarTemplate, &ListFileLayout::DskKarFields()},
        {ListFileLayout::DskWorTemplate, &ListFileLayout::DskWorFields()},
    };
    for (const auto& [name, fields] : tables) {
        QString error;
        if (!DbfTable::create(folder + u'/' + QString::fromUtf16(name), *fields, QDate::currentDate(), &error)) {
            std::fprintf(stderr, "makedbf: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
