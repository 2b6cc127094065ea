// Registers or unregisters a component library in the machine's registry file:
//   vizaradar-register [-u] <library>
#include "reader/Vizaradar.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

// Loads the library named last on the command line and calls its register or unregister entry
// point. Exit code 2 means wrong arguments, 1 a failed load, lookup or call, and 0 success.
int main(int argc, char** argv)
{
    const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "usage: %s [-u] <library>\n", argv[0]);
        return 2;
    }
    // RTLD_NOW resolves every function symbol here, so a missing dependency fails with dlerror's
    // text, not halfway through registering.
    void* library = dlopen(argv[argc - 1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto call = reinterpret_cast<HRESULT (*)()>(dlsym(library, name));
    if (!call) {
        std::fprintf(stderr, "%s: no %s\n", argv[argc - 1], name);
        return 1;
    }
    const HRESULT hr = call();
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08x\n", name, unsigned(hr));
        return 1;
    }
    return 0;
}
