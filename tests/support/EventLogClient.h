#pragma once

#include "reader/Vizaradar.h"

#include <string>
#include <vector>

// A client program in miniature, using only what a client has: the public header and the activation helper. It
// creates the reader through the registry file, connects a sink, and writes every event as a line, with every
// property that is not empty or 0:
//   Kar DSK_ID=A DSK_NAME=B          Work DSW_ID=1 DSW_YY=3          Progress 33          Error 501 <text>
class EventLogClient
{
public:
    EventLogClient();
    ~EventLogClient();
    EventLogClient(const EventLogClient&) = delete;
    EventLogClient& operator=(const EventLogClient&) = delete;

    IInsReader* reader() const { return m_reader; }
    // Another sink on the same log, connected after the first; its lines start with "2:".
    void connectSecondSink();
    void disconnectSecondSink();

    HRESULT setFiles(const std::string& kar, const std::string& work);
    LONG start();

    // Lines since the last take.
    std::vector<std::string> take();

    // Called by the sink in the middle of an event, with the log line of that event.
    struct Handler
    {
        virtual ~Handler() = default;
        virtual void during(const std::string& line) = 0;
    };
    void setHandler(Handler* handler) { m_handler = handler; }

    // Record objects the test wants to keep past their events.
    std::vector<IDispatch*> kept;
    bool keepRecords = false;

    static std::string describe(IDispatch* record);

private:
    class Sink;
    void log(const std::string& line);

    IInsReader* m_reader = nullptr;
    IConnectionPoint* m_point = nullptr;
    Sink* m_sink = nullptr;
    Sink* m_second = nullptr;
    DWORD m_cookie = 0;
    DWORD m_secondCookie = 0;
    std::vector<std::string> m_lines;
    Handler* m_handler = nullptr;
};

std::u16string utf16(const std::string& ascii);
std::string utf8(const OLECHAR* text);
