#include "core/Edition.h"
#include "core/ProgramRun.h"
#include "export/frmDiskette.h"
#include "lists/frmList_Mon.h"
#include "masterdata/frmBim_Spec.h"
#include "masterdata/frmKar_Spec.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    Edition edition = Edition::Velmora();
    edition.registerWindow(u"mnuKar_Spec"_s, [] { return new frmKar_Spec; });
    edition.registerWindow(u"mnuBim_Spec"_s, [] { return new frmBim_Spec; });
    edition.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
    frmDiskette::Install();
    return RunProgram(argc, argv, edition);
}
