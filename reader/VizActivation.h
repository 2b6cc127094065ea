#pragma once

// Creating a registered component object from a program id ("Vizaradar.InsReader") or a class id ("{...}"), as the
// system's activation does: the machine's registry file names the library (InprocServer32), which is loaded and
// asked through DllGetClassObject and the class factory. No Qt.

#include "reader/Vizaradar.h"

#include <string>

// The machine's registry file: $VELMORA_MACHINE_REGISTRY, else velmora/machine-registry in the configuration folder.
std::string VizRegistryPath();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" to a GUID; false when the text is not one.
bool VizGuidFromString(const std::u16string& text, GUID& guid);
// The library path registered for a program id or class id; empty when it is not registered.
std::string VizInprocServerPath(const std::u16string& progIdOrClsid);
HRESULT VizCreateInstance(const std::u16string& progIdOrClsid, IUnknown* outer, REFIID iid, void** object);
