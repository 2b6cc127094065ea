/*
 * Puts the closing notice together from the window's caption and the report or the reasons.
 */
#include "import/ImportOutcome.h"

using namespace Qt::StringLiterals;

QString ImportOutcome::notice(const QString& done, const QString& failed) const
{
    QStringList lines;
    if (kind == Kind::Done) {
        lines << done << report.text();
    } else {
        lines << failed;
        if (refusal)
            lines << RefusalText(*refusal);
        lines << detail;
    }
    // An unset detail adds no blank line.
    lines.removeAll(QString());
    return lines.join(u"\r\n"_s);
}
