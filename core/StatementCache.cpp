#include "core/StatementCache.h"

#include <atomic>

// The engines' own parts of the cache (preparing, resetting, naming) stand beside each engine.

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    finalizeAll();
    m_handle = nullptr;
    // The server forgets its statements with the connection; a new generation never reuses a name meanwhile.
    m_preparedNames.clear();
    m_serverHandle = nullptr;
    m_generation = nextGeneration();
}

quint64 StatementCache::nextGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}
