// The migration of an office with 50,000 list rows against its floor (bench/MigrationBench.h).
// Built with -DVELMORA_BENCH=ON; run by hand: migration_bench [rounds]
#include "bench/MigrationBench.h"
#include "core/AppContext.h"
#include "platform/MessageService.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
class Quiet : public MessageService
{
public:
    Answer show(const Message& message) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
        return Answer::Ok;
    }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = qMax(1, app.arguments().value(1, u"3"_s).toInt());
    Quiet messages;
    AppContext context;
    context.messages = &messages;
    context.programName = u"velmora"_s;
    AppContext::install(&context);
    Interleaved results;
    const bool migrated = TimeMigration(results, u"migrate 50,000 list rows with their office"_s, rounds, 50000);
    const int result = results.summary();
    AppContext::install(nullptr);
    return migrated ? result : 1;
}
