#include "core/Mdl_CheckLangNonUniCodePrg.h"

#include "core/RegKeys.h"
#include "core/frmMain.h"
#include "core/frmMsgErr.h"
#include "platform/MachineRegistry.h"

using namespace Qt::StringLiterals;

void CheckNonUnicodeLanguage(frmMain& main)
{
    const QString language = ReadRegString(MachineRegistry::HKEY_LOCAL_MACHINE,
                                           u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language\\"_s, u"Default"_s);
    if (language.trimmed() != u"0429"_s)
        main.showChild(u"frmMsgErr"_s, [] { return new frmMsgErr; });
}
