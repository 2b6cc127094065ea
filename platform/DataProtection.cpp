/*
 * Turns a short text into an encrypted, authenticated and printable form and back, with a 32-byte
 * master key kept in a file. Both directions load that key, derive one subkey for the key stream
 * and another for the tag, and use the layout nonce, cipher, tag, written as Base64 behind a fixed
 * prefix. Protecting may create the key file; unprotecting without one yields nothing. The object
 * holds just the path, so the file is read anew on each call.
 */
#include "platform/DataProtection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
constexpr int KeySize = 32;
constexpr int NonceSize = 16;
constexpr int TagSize = 32;

QByteArray mac(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// HMAC-SHA256 in counter mode as the key stream; separate keys for the stream and the tag.
QByteArray keyStream(const QByteArray& key, const QByteArray& nonce, qsizetype length)
{
    QByteArray stream;
    // A block gives 32 bytes, and its number, low byte first after the nonce, makes it differ from
    // the others: 40 bytes take blocks 0 and 1, cut from 64.
    for (quint32 block = 0; stream.size() < length; ++block) {
        QByteArray counter(4, '\0');
        for (int i = 0; i < 4; ++i)
            counter[i] = char((block >> (8 * i)) & 0xFF);
        stream += mac(key, nonce + counter);
    }
    return stream.left(length);
}

// XOR with the same stream undoes itself, so this both encrypts and decrypts. The stream must be
// at least as long as the data.
QByteArray xorBytes(QByteArray data, const QByteArray& stream)
{
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ stream[i]);
    return data;
}
} // namespace

DataProtection::DataProtection(QString keyFile)
    : m_keyFile(std::move(keyFile))
{}

QString DataProtection::defaultKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/velmora/protection.key"_s;
}

QString DataProtection::prefix()
{
    return u"protected:"_s;
}

std::optional<QByteArray> DataProtection::key(bool create)
{
    QFile file(m_keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // A file of another length is refused and left alone even when create is set; values
        // protected under a replaced key could not be read again.
        if (bytes.size() == KeySize)
            return bytes;
        return std::nullopt;
    }
    if (!create)
        return std::nullopt;
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray bytes(KeySize, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    // Owner-only from the moment the file exists: nobody else may open it even before the key is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::nullopt;
    // A key cut short by a full disk would be refused on every later read: it is not left behind.
    if (file.write(bytes) != KeySize || !file.flush()) {
        file.close();
        QFile::remove(m_keyFile);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> DataProtection::protect(const QString& secret)
{
    const auto master = key(true);
    if (!master)
        return std::nullopt;
    const QByteArray encKey = mac(*master, "enc");
    const QByteArray tagKey = mac(*master, "tag");
    QByteArray nonce(NonceSize, '\0');
    // A fresh nonce per call keeps two secrets from sharing a key stream under the same key.
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    const QByteArray plain = secret.toUtf8();
    const QByteArray cipher = xorBytes(plain, keyStream(encKey, nonce, plain.size()));
    const QByteArray body = nonce + cipher;
    return prefix() + QString::fromLatin1((body + mac(tagKey, body)).toBase64());
}

std::optional<QString> DataProtection::unprotect(const QString& stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    const auto master = key(false);
    if (!master)
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(prefix().size()).toLatin1());
    // Even an empty secret gives 16 + 32 = 48 bytes, so anything shorter did not come from
    // protect().
    if (raw.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray body = raw.left(raw.size() - TagSize);
    const QByteArray tag = raw.right(TagSize);
    const QByteArray tagKey = mac(*master, "tag");
    // The tag covers nonce and cipher and is checked before decrypting; a value made under another
    // master key ends here too.
    if (mac(tagKey, body) != tag)
        return std::nullopt;
    const QByteArray encKey = mac(*master, "enc");
    const QByteArray nonce = body.left(NonceSize);
    const QByteArray cipher = body.mid(NonceSize);
    return QString::fromUtf8(xorBytes(cipher, keyStream(encKey, nonce, cipher.size())));
}
