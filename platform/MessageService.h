#pragma once

#include <QString>

// Every message box of the program goes through here, so tests can answer them and read what was shown.
class MessageService
{
public:
    enum class Kind { Plain, Program };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, None };
    enum class Icon { None, Stop, Question, Exclamation, Information };
    enum class Answer { None, Ok, Cancel, Yes, No };

    struct Message
    {
        Kind kind = Kind::Plain;
        QString text;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString title;
        int language = 0; // the program's box: 0 Persian, 1 English, 2 German, 3 French
    };

    virtual ~MessageService() = default;
    virtual Answer show(const Message& message) = 0;

    Answer plain(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None, const QString& title = {})
    {
        return show({Kind::Plain, text, buttons, icon, title});
    }
};
