#include "core/PersianInterface.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {
// A face drawn for screens: its digits and letters take about a small Tahoma's room, its line height stays low.
const QStringList PreferredFaces = {u"Noto Sans Arabic UI"_s, u"DejaVu Sans"_s};
} // namespace

bool UsePersianInterface()
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto* toolkit = new QTranslator(qApp);
    const bool loaded = toolkit->load(QLocale(QLocale::Persian, QLocale::Iran), u"qtbase"_s, u"_"_s,
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
    // The translation names its own direction; the program is right to left whatever it says.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    return loaded;
}

void SubstituteMissingFont(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return;
    QStringList persian = QFontDatabase::families(QFontDatabase::Arabic);
    for (auto face = PreferredFaces.crbegin(); face != PreferredFaces.crend(); ++face) {
        if (persian.removeAll(*face) > 0)
            persian.prepend(*face);
    }
    if (!persian.isEmpty())
        QFont::insertSubstitutions(family, persian);
}
