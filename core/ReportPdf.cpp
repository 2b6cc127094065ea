#include "core/ReportPdf.h"

#include "core/AppContext.h"
#include "core/PubMessageClass.h"
#include "platform/FileChooser.h"

using namespace Qt::StringLiterals;

namespace {
const QString PdfFilter = u"PDF (*.pdf)"_s;
const QString MsgWritten = u".گزارش در اين فايل نوشته شد"_s;
const QString MsgNotWritten = u".گزارش در اين فايل نوشته نشد"_s;
} // namespace

void SaveReportAsPdf(QWidget* parent, const PrintService::Report& report)
{
    FileChooser* files = AppContext::current().files;
    PrintService* printing = AppContext::current().printing;
    if (!files || !printing)
        return;
    const QString path = files->saveFile(parent, {report.title, PdfFilter, report.title + u".pdf"_s});
    if (path.isEmpty())
        return;
    const bool written = printing->pdf(path, report);
    GlobalMessage().FarMsgBox((written ? MsgWritten : MsgNotWritten) + u"\r\n"_s + path,
                              written ? PubMessageClass::BtnNotice : PubMessageClass::BtnOk);
}
