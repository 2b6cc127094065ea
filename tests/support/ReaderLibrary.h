/*
 * Loads the built library once for a test suite, registers it through its own DllRegisterServer
 * and lets tests call its exports by name. The registry variable is set before the library is
 * loaded, so registration already finds it. The library handle and the registry folder are shared
 * by the suite, while each test gets its own folder for the files it writes.
 */
#pragma once

#include "reader/Vizaradar.h"

#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// The built library, registered into a registry file of the test's own, as a client machine would have it.
class ReaderLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_registryDir = new QTemporaryDir;
        qputenv("VELMORA_MACHINE_REGISTRY", s_registryDir->filePath(QStringLiteral("machine-registry")).toUtf8());
        // RTLD_NOW makes a library with an unresolved function fail here and not in the middle of
        // a test.
        s_library = dlopen(VIZARADAR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!s_library)
            throw std::runtime_error(dlerror());
        if (FAILED(exported<HRESULT (*)()>("DllRegisterServer")()))
            throw std::runtime_error("DllRegisterServer failed");
    }
    static void TearDownTestSuite()
    {
        delete s_registryDir;
        s_registryDir = nullptr;
    }
    // dlsym gives a bare address, so Function must match the export's real signature; an unknown
    // name gives null.
    template <typename Function> static Function exported(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(s_library, name));
    }
    static QString registryPath() { return s_registryDir->filePath(QStringLiteral("machine-registry")); }

    QTemporaryDir files;
    std::string write(const char* name, const std::string& bytes)
    {
        QFile file(files.filePath(QString::fromUtf8(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            throw std::runtime_error("fixture not written");
        // The file is flushed and closed on return, and lives as long as the test object.
        return file.fileName().toStdString();
    }

    static inline QTemporaryDir* s_registryDir = nullptr;
    static inline void* s_library = nullptr;
};
