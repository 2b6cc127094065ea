/*
 * Keeps one program-wide pointer to the installed context and reads services and features through
 * it, with an empty context standing in until one is installed.
 */
#include "core/AppContext.h"

#include "platform/MessageService.h"

#include <cstdlib>

namespace {
AppContext* g_context = nullptr;
AppContext g_empty;

class SilentMessageService : public MessageService
{
public:
    Answer show(const Message&) override { return Answer::None; }
};
} // namespace

MessageService& Messages()
{
    static SilentMessageService silent;
    MessageService* service = AppContext::current().messages;
    return service ? *service : silent;
}

const EditionFeatures& Features()
{
    return AppContext::current().features;
}

AppContext& AppContext::current()
{
    return g_context ? *g_context : g_empty;
}

void AppContext::install(AppContext* context)
{
    g_context = context;
}

void EndProgramAtOnce(int exitCode)
{
    // If the hook returns, _Exit still ends the process, without running static destructors.
    if (AppContext::current().endProgram)
        AppContext::current().endProgram(exitCode);
    std::_Exit(exitCode);
}
