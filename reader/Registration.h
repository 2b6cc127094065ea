#pragma once

#include "reader/Vizaradar.h"

#include <QString>

// The component's entries in the machine's registry file: program ids, class ids and the type library.
namespace Registration {

HRESULT registerServer(const QString& libraryPath);
HRESULT unregisterServer();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry writes class ids.
QString guidText(const GUID& guid);

} // namespace Registration
