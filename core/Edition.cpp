/*
 * Builds the two edition profiles a program starts from. Both begin with the same base menus,
 * append their own, and store a function that later turns the data folder into a database path.
 * Menu entries are tied together by name: a child carries its top menu's name, and a window
 * factory is filed under its entry's name, so a renamed entry must change in each place.
 */
#include "core/Edition.h"

#include "core/DataFolder.h"
#include "core/FrmAbout.h"
#include "core/frmHelp.h"

using namespace Qt::StringLiterals;
using Role = MenuEntry::Role;

namespace {
const QString mnuBase = u"mnuBase"_s;
const QString mnuAction = u"mnuAction"_s;
const QString mnuMainTrans = u"mnuMainTrans"_s;

// Returns a fresh list on each call, so what one edition appends never reaches the other.
QList<MenuEntry> baseMenus()
{
    return {
        {mnuBase, u"اطلاعات پايه"_s, Role::Top, {}},
        {u"mnuKar_Spec"_s, u"مشخصات كارگاه"_s, Role::Child, mnuBase},
        {u"mnuBim_Spec"_s, u"مشخصات كاركنان"_s, Role::Child, mnuBase},
        {u"mnuBim_Wage"_s, u"دستمزد و مزاياي مستمر روزانه"_s, Role::Hidden, mnuBase},
        {u"mnuLine1"_s, u"-"_s, Role::Separator, mnuBase},
        {u"mnuExit"_s, u"خروج"_s, Role::Exit, mnuBase},
        {mnuAction, u"عمليات"_s, Role::Top, {}},
        {u"mnuKar_Work"_s, u"ليست ماهانه"_s, Role::Child, mnuAction},
    };
}

const MenuEntry WindowList{u"mnuWindow"_s, u"پنجره ها"_s, Role::WindowList, {}};
} // namespace

Edition Edition::Velmora()
{
    Edition edition;
    edition.programName = u"velmora"_s;
    edition.title = u"Velmora"_s;
    edition.workingDatabase = DataFolder::workingDatabase;
    edition.menus = baseMenus();
    edition.menus += {
        {mnuMainTrans, u"پشتيباني"_s, Role::Top, {}},
        {u"mnuHelp"_s, u"راهنما"_s, Role::Child, mnuMainTrans},
        {u"mnuImport"_s, u"دريافت جدول مشاغل"_s, Role::Child, mnuMainTrans},
        {u"mnuConvert"_s, u"انتقال اطلاعات از  سيستم قبل"_s, Role::Child, mnuMainTrans},
        {u"mnuconv2"_s, u"انتقال اطلاعات بعلت تغيير ساختار"_s, Role::OwnWindow, mnuMainTrans},
        {u"mnuConv1403"_s, u"بروزرساني به ورژن جديد پاييز 1403"_s, Role::OwnWindow, mnuMainTrans},
        WindowList,
        {u"mnu_abt"_s, u"درباره..."_s, Role::Child, {}},
    };
    // The key must equal the entry's name above; the lambda only stores how to make the window,
    // and none exists yet.
    edition.registerWindow(u"mnuHelp"_s, [] { return new frmHelp; });
    edition.registerWindow(u"mnu_abt"_s, [] { return new FrmAbout; });
    return edition;
}

Edition Edition::Dursen()
{
    Edition edition;
    edition.programName = u"dursen"_s;
    edition.title = u"Dursen"_s;
    // The earlier edition's working database is the file the current one migrates from.
    edition.workingDatabase = DataFolder::oldDatabase;
    // Replaces the defaults as a whole; Velmora leaves features untouched and so keeps them.
    edition.features = EditionFeatures::Earlier();
    edition.menus = baseMenus();
    edition.menus += WindowList;
    return edition;
}
