/*
 * Reads the machine's default language code through ReadRegString and compares it, trimmed, with
 * 0429, the Windows language identifier for Persian.
 */
#include "core/Mdl_CheckLangNonUniCodePrg.h"

#include "core/RegKeys.h"
#include "platform/MachineRegistry.h"

using namespace Qt::StringLiterals;

bool NonUnicodeLanguageIsPersian()
{
    const QString language = ReadRegString(MachineRegistry::HKEY_LOCAL_MACHINE,
                                           u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language\\"_s, u"Default"_s);
    return language.trimmed() == u"0429"_s;
}
