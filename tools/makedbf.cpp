// Writes the empty list file tables that the export copies and fills: this edition's in the folder given, the
// earlier edition's in its own folder inside it.
#include "earlier/EarlierFileLayout.h"
#include "export/ListFileLayout.h"

#include <QDate>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedbf <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString earlier = folder + u'/' + QString::fromUtf16(EarlierFileLayout::Folder);
    if (!QDir().mkpath(earlier)) {
        std::fprintf(stderr, "makedbf: cannot make %s\n", qPrintable(earlier));
        return 1;
    }
    const QString karName = QString::fromUtf16(ListFileLayout::DskKarTemplate);
    const QString worName = QString::fromUtf16(ListFileLayout::DskWorTemplate);
    const std::pair<QString, const std::vector<DbfFieldDef>*> tables[] = {
        {folder + u'/' + karName, &ListFileLayout::DskKarFields()},
        {folder + u'/' + worName, &ListFileLayout::DskWorFields()},
        {earlier + u'/' + karName, &EarlierFileLayout::DskKarFields()},
        {earlier + u'/' + worName, &EarlierFileLayout::DskWorFields()},
    };
    for (const auto& [path, fields] : tables) {
        QString error;
        if (!DbfTable::create(path, *fields, QDate::currentDate(), &error)) {
            std::fprintf(stderr, "makedbf: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
