#include "core/frmHelp.h"

#include "core/Twips.h"

#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"راهنما"_s;
} // namespace

frmHelp::frmHelp(QWidget* parent)
    : QWidget(parent)
    , m_browser(new QTextBrowser(this))
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    m_browser->setObjectName(u"Brw1"_s);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Navigated once, when the window is made; showing it again keeps the reader's place.
    m_browser->setSource(HelpPage());
}

QUrl frmHelp::HelpPage()
{
    return QUrl(u"qrc:/diskhelp.html"_s);
}

QSize frmHelp::sizeHint() const
{
    return {Px(10095), Px(8235)};
}
