/*
 * Folds search text so that spellings differing only in spaces, tatweel or the form of kaf compare
 * equal, both in memory and inside SQL, and holds the shared pop-up state.
 */
#include "controls/mdlSearch.h"

using namespace Qt::StringLiterals;

namespace mdlSearch {

bool PopupOpening = false;
QPointer<SearchCombo> ActiveSearchCombo;

namespace {
const QChar PersianKaf(0x06A9);
const QChar ArabicKaf(0x0643);
const QChar Tatweel(0x0640);
} // namespace

QString SearchKey(const QString& text)
{
    QString key = text.trimmed();
    key.remove(u' ');
    key.remove(Tatweel);
    key.replace(PersianKaf, ArabicKaf);
    return key;
}

QString SearchKeySql(const QString& column)
{
    return u"REPLACE(REPLACE(REPLACE("_s + column + u",'ـ',''),' ',''),'ک','ك')"_s;
}

} // namespace mdlSearch
