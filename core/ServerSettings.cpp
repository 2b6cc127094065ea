/*
 * Keeps the server connection's settings in the Server section of the program's settings and
 * applies an address and login to a QSqlDatabase. User and password pass through encode when saved
 * and decode when read; encode writes the protected form, while decode also understands an older
 * scramble. Values read back for the provider and the SSL mode are checked against the known ones
 * and replaced by a default if they do not fit. Without a settings object, reads give defaults and
 * saves do nothing.
 */
#include "core/ServerSettings.h"

#include "core/AppContext.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ServerSettings {

namespace {
const QString Section = u"Server"_s;
const QString ServerNameKey = u"ServerName"_s;
const QString ServerUserKey = u"ServerUser"_s;
const QString ServerPasswordKey = u"ServerPassword"_s;
const QString SslModeKey = u"SslMode"_s;
const QString ProviderKey = u"Provider"_s;
const QString DatabaseNameKey = u"DatabaseName"_s;
const QString DefaultSslMode = u"prefer"_s;
const QStringList SslModes = {u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s, u"verify-ca"_s, u"verify-full"_s};

Settings* settings()
{
    return AppContext::current().settings;
}

// The scramble that earlier versions stored user and password in; kept only to read what they wrote.
constexpr int LegacyShift = 3;
// The first stored character decides which way the whole text was shifted.
bool legacyShiftsUp(ushort firstCode)
{
    return firstCode >= 0x40 && firstCode <= 0x7A;
}

// Protected text that cannot be opened comes back empty, the same as when nothing was stored.
QString decode(const QString& stored)
{
    if (DataProtection::isProtected(stored)) {
        DataProtection* protection = AppContext::current().protection;
        return protection ? protection->unprotect(stored).value_or(QString()) : QString();
    }
    if (stored.isEmpty())
        return {};
    // Undo the shift, then the front-and-back order: the text was stored as first, last, second, ...
    const int shift = legacyShiftsUp(stored[0].unicode()) ? -LegacyShift : LegacyShift;
    QString shifted;
    for (QChar c : stored)
        shifted += QChar(ushort((c.unicode() + shift) & 0xFF));
    const qsizetype n = shifted.size();
    QString plain(n, u' ');
    qsizetype front = 0;
    qsizetype back = n - 1;
    // Even positions fill from the front and odd ones from the back. Stored "dgef" shifts down by
    // 3 to "adbc"; a goes to place 0, d to 3, b to 1 and c to 2, which gives "abcd".
    for (qsizetype i = 0; i < n; ++i)
        plain[i % 2 == 0 ? front++ : back--] = shifted[i];
    return plain;
}

// When protection is absent or fails the result is empty, so the plain value is not written in its
// place.
QString encode(const QString& value)
{
    DataProtection* protection = AppContext::current().protection;
    if (!protection)
        return {};
    return protection->protect(value).value_or(QString());
}
} // namespace

Address AddressOf(const QString& servername)
{
    // "host", "host:port", "/socket/folder" or "/socket/folder:port".
    Address address{servername.trimmed(), 0};
    // The last colon is taken as a port separator only if a number from 1 to 65535 follows:
    // "db1:5433" gives host db1 and port 5433, while "db1:main" stays whole with port 0, meaning
    // none was given.
    const qsizetype colon = address.host.lastIndexOf(u':');
    bool numeric = false;
    const int port = colon > 0 ? address.host.mid(colon + 1).toInt(&numeric) : 0;
    if (numeric && port > 0 && port < 65536) {
        address.port = port;
        address.host.truncate(colon);
    }
    return address;
}

void PointAt(QSqlDatabase& db, const QString& servername, const QString& database, const QString& user,
             const QString& password, const QString& sslMode)
{
    const Address address = AddressOf(servername);
    db.setHostName(address.host);
    // With no port in the address, the connection keeps the one it has.
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(database);
    db.setUserName(user);
    // Handed to the driver alone: the password is in no text that anyone else reads.
    db.setPassword(password);
    db.setConnectOptions(u"connect_timeout=10;sslmode="_s + sslMode);
}

// Missing, non-numeric or unknown values all count as Jet, the file database.
int ConfiguredProvider()
{
    bool numeric = false;
    const int provider = settings() ? settings()->text(Section, ProviderKey).trimmed().toInt(&numeric) : Jet;
    return numeric && (provider == SqlServer || provider == Oracle) ? provider : Jet;
}

QString ConfiguredDatabaseName()
{
    return settings() ? settings()->text(Section, DatabaseNameKey).trimmed() : QString();
}

QString SslMode()
{
    const QString mode = settings() ? settings()->text(Section, SslModeKey, DefaultSslMode).trimmed() : QString();
    return SslModes.contains(mode) ? mode : DefaultSslMode;
}

Login ReadLogin()
{
    if (!settings())
        return {};
    return {settings()->text(Section, ServerNameKey, u"X"_s), decode(settings()->text(Section, ServerUserKey, u"X"_s)),
            decode(settings()->text(Section, ServerPasswordKey, u"X"_s))};
}

// For a file login the stored provider is consulted, so when changing from a server to a file,
// SaveChoice must store Jet first or this call returns without saving.
void SaveLogin(const Login& login, bool file)
{
    if (!settings())
        return;
    // The old-structure file connects as a file too; it must not write over a clerk's server settings.
    if (file && ConfiguredProvider() != Jet)
        return;
    settings()->setText(Section, ServerNameKey, login.servername);
    // A file database has no user: nothing but its path is stored.
    if (file) {
        // Removes what an earlier server login left, so no old user or password stays beside the
        // file's path.
        settings()->remove(Section, ServerUserKey);
        settings()->remove(Section, ServerPasswordKey);
        return;
    }
    settings()->setText(Section, ServerUserKey, encode(login.user));
    settings()->setText(Section, ServerPasswordKey, encode(login.password));
}

// An unknown SSL mode is stored as the default, and SslMode() checks again on reading because the
// stored text can be changed elsewhere.
void SaveChoice(int provider, const QString& database, const QString& sslMode)
{
    if (!settings())
        return;
    settings()->setText(Section, ProviderKey, QString::number(provider));
    settings()->setText(Section, DatabaseNameKey, database);
    settings()->setText(Section, SslModeKey, SslModes.contains(sslMode) ? sslMode : DefaultSslMode);
}

} // namespace ServerSettings
