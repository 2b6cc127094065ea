/*
 * Keeps registry keys in a hash of hashes and moves them to and from a tab-separated text file.
 * Root and path are folded into one string by keyOf() and value names are lowered on the way in
 * and on lookup, which is what makes matching ignore case. load() replaces the whole content and
 * save() writes all of it, so a change to a shared file belongs in update(), which holds a lock
 * around both.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

using namespace Qt::StringLiterals;

// The file: a first line naming the format, then one line per key ("K", tab, key) and one per value ("V", tab, key,
// tab, name, tab, kind, tab, data in hex). Keys are "<root in hex>:<path in lower case>"; keys and names escape '%',
// tab, CR and LF as %XX. Programs without Qt read it too (the reader's activation helper).
namespace {
const QByteArray FileHeader = "VelmoraMachineRegistry 1";

// The listed characters stay readable; '%' is not among them, so it is escaped and decoding is
// unambiguous. Letters outside ASCII are written as their escaped UTF-8 bytes.
QByteArray escaped(const QString& text)
{
    return text.toUtf8().toPercentEncoding(QByteArray(" !\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~"));
}

QString unescaped(const QByteArray& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}
} // namespace

// Root 0x80000002 with path "Software\Demo\" gives "80000002:software\demo". The other methods
// rely on this form for equality and for prefix matching.
QString RegistryStore::keyOf(quint32 root, const QString& path)
{
    QString normal = path.toLower();
    while (normal.endsWith(u'\\'))
        normal.chop(1);
    return QString::number(root, 16) + u':' + normal;
}

void RegistryStore::setValue(quint32 root, const QString& path, const QString& name, const Value& value)
{
    // The index operator creates the key when it is new; a value of the same name is replaced.
    m_keys[keyOf(root, path)].insert(name.toLower(), value);
}

void RegistryStore::setText(quint32 root, const QString& path, const QString& name, const QString& text, quint32 kind)
{
    setValue(root, path, name, {kind, text.toUtf8() + '\0'});
}

void RegistryStore::setDword(quint32 root, const QString& path, const QString& name, qint32 number)
{
    // The byte order is fixed whatever the host: 1 is stored as 01 00 00 00.
    QByteArray data(4, '\0');
    qToLittleEndian(number, data.data());
    setValue(root, path, name, {REG_DWORD, data});
}

void RegistryStore::addKey(quint32 root, const QString& path)
{
    // The bare lookup is the work: it inserts an empty key or leaves an existing one with its
    // values. Parent keys are not created.
    m_keys[keyOf(root, path)];
}

bool RegistryStore::removeKey(quint32 root, const QString& path)
{
    const QString key = keyOf(root, path);
    // The separator belongs to the prefix, so removing "a" takes "a\b" along but leaves "ab".
    const QString below = key + u'\\';
    bool removed = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it.key() == key || it.key().startsWith(below)) {
            it = m_keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool RegistryStore::hasStoredKey(quint32 root, const QString& path) const
{
    return m_keys.contains(keyOf(root, path));
}

std::optional<RegistryStore::Value> RegistryStore::storedValue(quint32 root, const QString& path,
                                                               const QString& name) const
{
    const auto found = m_keys.constFind(keyOf(root, path));
    // A missing key and a missing value give the same empty answer; hasStoredKey() tells them
    // apart.
    if (found == m_keys.constEnd() || !found->contains(name.toLower()))
        return std::nullopt;
    return found->value(name.toLower());
}

QString RegistryStore::persistentPath()
{
    const QString overridden = qEnvironmentVariable("VELMORA_MACHINE_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/velmora/machine-registry"_s;
}

bool RegistryStore::load(const QString& path)
{
    // Cleared before the file is looked at, so nothing from an earlier load survives, even when
    // this one fails.
    m_keys.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.readLine().trimmed() != FileHeader)
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // Split before unescaping: a tab inside a name stands as %09 here and cannot be taken for
        // a field border.
        const QList<QByteArray> fields = line.split('\t');
        if (fields[0] == "K" && fields.size() == 2) {
            // Keeps keys that have no values; a value line creates its key by itself. Keys and
            // names are taken as written, without lowering, so a file made elsewhere must already
            // hold them in lower case.
            m_keys[unescaped(fields[1])];
        } else if (fields[0] == "V" && fields.size() == 5) {
            bool ok = false;
            const quint32 kind = fields[3].toUInt(&ok);
            if (!ok)
                return false;
            m_keys[unescaped(fields[1])].insert(unescaped(fields[2]), {kind, QByteArray::fromHex(fields[4])});
        } else {
            return false;
        }
    }
    return true;
}

bool RegistryStore::save(const QString& path) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = FileHeader + '\n';
    QStringList keys = m_keys.keys();
    // Hash order varies between runs; sorting keys and names gives equal content an equal file.
    keys.sort();
    for (const QString& key : keys) {
        text += "K\t" + escaped(key) + '\n';
        // In a const method the index operator returns a copy and inserts nothing; the reference
        // keeps that copy alive for the loop.
        const QHash<QString, Value>& values = m_keys[key];
        QStringList names = values.keys();
        names.sort();
        for (const QString& name : names) {
            const Value& value = values[name];
            text += "V\t" + escaped(key) + '\t' + escaped(name) + '\t' + QByteArray::number(value.kind) + '\t' +
                    value.data.toHex() + '\n';
        }
    }
    file.write(text);
    // QSaveFile remembers a failed write, so commit() reports it too and the old file stays in
    // place.
    return file.commit();
}

bool RegistryStore::update(const QString& path, const std::function<bool(RegistryStore&)>& change)
{
    // The folder must exist first, since the lock file is created in it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(path + u".lock"_s);
    if (!lock.lock())
        return false;
    RegistryStore store;
    // The order matters: loading under the lock sees what another process saved last. A failed
    // load, or a change that returns false, leaves the file untouched. The lock is released on
    // return.
    return store.load(path) && change(store) && store.save(path);
}
