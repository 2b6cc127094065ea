#include "lists/ListWindows.h"

#include "core/AppContext.h"
#include "core/ShowHanded.h"
#include "lists/ActiveReport1.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString NotBuiltYet = u"این پنجره هنوز ساخته نشده است."_s;
const QString HandedList = u"ليست: "_s;
const QString HandedKind = u"نوع كپي: "_s;

const QString PrintName = u"rptList_Mon"_s;
const QString PrintCaption = u"چاپ ليست ماهانه"_s;
const QString EarlierPrintName = u"frmprint"_s;
const QString DisketteCaption = u"تهيه ديسکت"_s;
} // namespace

ListPlaceholder::ListPlaceholder(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_handed(new QLabel(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    // Closing destroys the window, so a pointer that ShowFor returned must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(NotBuiltYet, this), 0, Qt::AlignCenter);
    layout->addWidget(m_handed, 0, Qt::AlignCenter);
    resize(400, 200);
}

QString ListPlaceholder::shownText() const
{
    return m_handed->text();
}

void ListPlaceholder::applyOpener()
{
    const ListHandOver& handed = subject();
    QStringList lines{HandedList + handed.ID.text()};
    // The kind line appears only for a hand-over with a form type; the print and export openers
    // below pass an empty one.
    if (!handed.strFormType.isEmpty())
        lines << HandedKind + handed.strFormType;
    m_handed->setText(lines.join(u'\n'));
}

ListPlaceholder* ListPlaceholder::ShowFor(QWidget* opener, const QString& name, const QString& caption,
                                          const ListHandOver& handOver)
{
    return ShowHanded<ListPlaceholder>(
        opener, name, [&] { return new ListPlaceholder(name, caption); }, handOver);
}

void ShowListPrint(QWidget* opener, ListKey list)
{
    if (Features().wageReport) {
        PrintList(opener, list);
        return;
    }
    if (const HandedOpener open = PluggedIn(opener, EarlierPrintName)) {
        open(opener, list);
        return;
    }
    ListPlaceholder::ShowFor(opener, PrintName, PrintCaption, {list, {}});
}

void ShowDiskette(QWidget* opener, ListKey list)
{
    if (const HandedOpener open = PluggedIn(opener, DisketteWindow)) {
        open(opener, list);
        return;
    }
    ListPlaceholder::ShowFor(opener, DisketteWindow, DisketteCaption, {list, {}});
}
