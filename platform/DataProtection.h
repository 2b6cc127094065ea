#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Per-user protection of small secrets: the key lives in a file only its owner can read, the stored form is
// encrypted and authenticated, so a copied settings file gives nothing away and a tampered value is refused.
class DataProtection
{
public:
    explicit DataProtection(QString keyFile);

    static QString defaultKeyFile();

    // The protected form is text, so it can stand in an INI value; it always starts with prefix().
    std::optional<QString> protect(const QString& secret);
    std::optional<QString> unprotect(const QString& stored);
    static bool isProtected(const QString& stored) { return stored.startsWith(prefix()); }
    static QString prefix();

private:
    std::optional<QByteArray> key(bool create);
    QString m_keyFile;
};
