/*
 * Writes and removes the registry keys through which a client finds the component: for each class
 * two program ids and a class id that leads to the library, and beside them one type library key.
 * Registering and unregistering walk the same class table, each inside a single RegistryStore
 * update, so both work from the same names. The text from guidText ties the keys together: it is
 * the value stored under the program ids and also part of the key path under CLSID.
 */
#include "reader/Registration.h"

#include "platform/RegistryStore.h"

#include <QFileInfo>
#include <array>

using namespace Qt::StringLiterals;

namespace Registration {
namespace {

struct ClassEntry
{
    // A reference to the identifier constant, which lives as long as the program, so the table may
    // keep it.
    const CLSID& clsid;
    QString progId;
    QString versionIndependent;
    QString description;
};

// In the order they are registered.
const std::array<ClassEntry, 3>& classes()
{
    // Built on the first call, so the table does not depend on when the statics of other files are
    // set up.
    static const std::array<ClassEntry, 3> entries = {{
        {CLSID_InsReader, u"Vizaradar.InsReader.1"_s, u"Vizaradar.InsReader"_s, u"InsReader Class"_s},
        {CLSID_InsWorkFields, u"Vizaradar.InsWorkFields.1"_s, u"Vizaradar.InsWorkFields"_s, u"InsWorkFields Class"_s},
        {CLSID_InsKarFields, u"Vizaradar.InsKarFields.1"_s, u"Vizaradar.InsKarFields"_s, u"InsKarFields Class"_s},
    }};
    return entries;
}

const QString TypeLibVersion = u"1.0"_s;
const QString TypeLibHelp = u"Vizaradar 1.0 Type Library"_s;
constexpr quint32 Classes = RegistryStore::HKEY_CLASSES_ROOT;

// An empty value name sets the key's default value, the one VizActivation reads. The program id
// keys are written over in place, unlike the class id key.
void writeClass(RegistryStore& registry, const ClassEntry& entry, const QString& libraryPath)
{
    const QString clsid = guidText(entry.clsid);
    registry.setText(Classes, entry.progId, {}, entry.description);
    registry.setText(Classes, entry.progId + u"\\CLSID"_s, {}, clsid);
    registry.setText(Classes, entry.versionIndependent, {}, entry.description);
    registry.setText(Classes, entry.versionIndependent + u"\\CLSID"_s, {}, clsid);
    registry.setText(Classes, entry.versionIndependent + u"\\CurVer"_s, {}, entry.progId);
    const QString key = u"CLSID\\"_s + clsid;
    // An existing class-id key is replaced whole.
    registry.removeKey(Classes, key);
    registry.setText(Classes, key, {}, entry.description);
    registry.setText(Classes, key + u"\\ProgID"_s, {}, entry.progId);
    registry.setText(Classes, key + u"\\VersionIndependentProgID"_s, {}, entry.versionIndependent);
    registry.addKey(Classes, key + u"\\Programmable"_s);
    // VizCreateInstance gives this text to dlopen as it stands, so a relative path would depend on
    // the client's working directory.
    registry.setText(Classes, key + u"\\InprocServer32"_s, {}, libraryPath);
    registry.setText(Classes, key + u"\\InprocServer32"_s, u"ThreadingModel"_s, u"Apartment"_s);
    registry.setText(Classes, key + u"\\TypeLib"_s, {}, guidText(LIBID_REVEZUREZOru));
}

void writeTypeLibrary(RegistryStore& registry, const QString& libraryPath)
{
    const QString key = u"TypeLib\\"_s + guidText(LIBID_REVEZUREZOru) + u'\\' + TypeLibVersion;
    // Clears this version's key alone; unregisterServer removes the key above it, which covers the
    // whole library.
    registry.removeKey(Classes, key);
    registry.setText(Classes, key, {}, TypeLibHelp);
    registry.setText(Classes, key + u"\\0\\linux64"_s, {}, libraryPath);
    registry.setText(Classes, key + u"\\FLAGS"_s, {}, u"0"_s);
    registry.setText(Classes, key + u"\\HELPDIR"_s, {}, QFileInfo(libraryPath).absolutePath());
}

} // namespace

QString guidText(const GUID& guid)
{
    // Each part is padded to a fixed width: the byte 0x07 becomes "07", not "7", which keeps the
    // dashes in their places.
    const auto hex = [](quint64 value, int digits) { return u"%1"_s.arg(value, digits, 16, QChar(u'0')); };
    QString text = u'{' + hex(guid.Data1, 8) + u'-' + hex(guid.Data2, 4) + u'-' + hex(guid.Data3, 4) + u'-';
    for (int i = 0; i < 8; ++i) {
        // Two bytes, a dash, then six: LIBID_REVEZUREZOru ends in 9CF1-3DBB4F203F9B.
        if (i == 2)
            text += u'-';
        text += hex(guid.Data4[i], 2);
    }
    return (text + u'}').toUpper();
}

HRESULT registerServer(const QString& libraryPath)
{
    const bool saved = RegistryStore::update(RegistryStore::persistentPath(), [&](RegistryStore& registry) {
        for (const ClassEntry& entry : classes())
            writeClass(registry, entry, libraryPath);
        writeTypeLibrary(registry, libraryPath);
        return true;
    });
    return saved ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT unregisterServer()
{
    const bool saved = RegistryStore::update(RegistryStore::persistentPath(), [](RegistryStore& registry) {
        for (const ClassEntry& entry : classes()) {
            registry.removeKey(Classes, entry.progId);
            registry.removeKey(Classes, entry.versionIndependent);
            registry.removeKey(Classes, u"CLSID\\"_s + guidText(entry.clsid));
        }
        registry.removeKey(Classes, u"TypeLib\\"_s + guidText(LIBID_REVEZUREZOru));
        return true;
    });
    return saved ? S_OK : REGDB_E_WRITEREGDB;
}

} // namespace Registration
