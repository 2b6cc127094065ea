#include "core/ReportPdf.h"
#include "tests/support/TestContext.h"

using namespace Qt::StringLiterals;

class ReportPdf : public TestContext
{};

// The clerk hears where the PDF went, or that it could not be written there; a cancelled choice says nothing.
TEST_F(ReportPdf, SavingSaysWhereThePdfWasWrittenOrThatItWasNot)
{
    struct Case
    {
        const char* name;
        QString chosen;
        bool written;
        QStringList said;
    };
    const QString path = tempPath(u"گزارش ماهانه.pdf"_s);
    const Case cases[] = {
        {"written", path, true, {u".گزارش در اين فايل نوشته شد\r\n"_s + path}},
        {"not written", path, false, {u".گزارش در اين فايل نوشته نشد\r\n"_s + path}},
        {"cancelled", QString(), true, {}},
    };
    PrintService::Report report;
    report.title = u"گزارش ماهانه"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printing.printed.clear();
        printing.answer = c.written;
        files.answer(c.chosen);
        SaveReportAsPdf(nullptr, report);
        EXPECT_EQ(files.takeFolders(), QStringList{u"گزارش ماهانه.pdf"_s});
        EXPECT_EQ(messages.takeTexts(), c.said);
        ASSERT_EQ(printing.printed.size(), c.chosen.isEmpty() ? 0 : 1);
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(printing.printed[0].path, path);
        }
    }
}
