/*
 * Takes the profile Edition::Velmora() returns and adds a factory for each menu name below, plus
 * the opener of the diskette window, then gives the finished edition to its caller. A window is
 * made only when its factory is called, a new one each time.
 */
#include "app/VelmoraEdition.h"

#include "core/ShowHanded.h"
#include "export/frmDiskette.h"
#include "import/frmConv1403.h"
#include "import/frmConv2.h"
#include "import/frmConvert.h"
#include "import/frmImport.h"
#include "lists/ListWindows.h"
#include "lists/frmList_Mon.h"
#include "masterdata/frmBim_Spec.h"
#include "masterdata/frmKar_Spec.h"

using namespace Qt::StringLiterals;

Edition VelmoraEdition()
{
    Edition edition = Edition::Velmora();
    edition.registerWindow(u"mnuKar_Spec"_s, [] { return new frmKar_Spec; });
    edition.registerWindow(u"mnuBim_Spec"_s, [] { return new frmBim_Spec; });
    edition.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
    edition.registerWindow(u"mnuconv2"_s, [] { return new frmConv2; });
    edition.registerWindow(u"mnuConv1403"_s, [] { return new frmConv1403; });
    edition.registerWindow(u"mnuImport"_s, [] { return new frmImport; });
    edition.registerWindow(u"mnuConvert"_s, [] { return new frmConvert; });
    // The diskette window works on one list, so its function takes the opening window and the
    // list's key, where the factories above take nothing.
    edition.registerHanded(DisketteWindow, [](QWidget* opener, ListKey list) {
        ShowHanded<frmDiskette>(opener, {list, {}});
    });
    return edition;
}
