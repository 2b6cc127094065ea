#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types text key by key. QTest::keyClicks knows Latin-1 only; this sends Persian letters and digits too.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        const auto key = c.unicode() < 0x80 ? QTest::asciiToKey(char(c.toUpper().unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}
