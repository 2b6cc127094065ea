/*
 * Starts from the Dursen profile, registers the windows, the report and the list file writer on it
 * by name, and hands the finished edition back by value. The menu windows are made without
 * arguments; the handed ones get their opener and the key of a list.
 */
#include "earlier/EarlierEdition.h"

#include "core/ShowHanded.h"
#include "earlier/EarlierDiskette.h"
#include "earlier/frmprint.h"
#include "export/frmDiskette.h"
#include "lists/frmList_Mon.h"
#include "masterdata/frmBim_Spec.h"
#include "masterdata/frmKar_Spec.h"

using namespace Qt::StringLiterals;

Edition EarlierEdition()
{
    Edition edition = Edition::Dursen();
    edition.registerWindow(u"mnuKar_Spec"_s, [] { return new frmKar_Spec; });
    edition.registerWindow(u"mnuBim_Spec"_s, [] { return new frmBim_Spec; });
    edition.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
    edition.registerHanded(u"frmprint"_s, [](QWidget* opener, ListKey list) { frmprint::PrintList(opener, list); });
    // Every export window of the edition writes the edition's own files.
    edition.registerHanded(frmDiskette::WindowName, [](QWidget* opener, ListKey list) {
        // The writer goes on the window that ShowHanded gives back, and nothing is set when there
        // is none.
        if (frmDiskette* window = ShowHanded<frmDiskette>(opener, {list, {}}))
            window->setWriter(&Earlier::WriteDisketteFiles);
    });
    return edition;
}
