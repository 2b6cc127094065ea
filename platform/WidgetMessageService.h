#pragma once

#include "platform/MessageService.h"

#include <functional>

// The real service: the plain box is the toolkit's, the program's own box is drawn by whoever registers it.
class WidgetMessageService : public MessageService
{
public:
    using Presenter = std::function<Answer(const Message&)>;

    Answer show(const Message& message) override;
    void setProgramBoxPresenter(Presenter presenter) { m_programBox = std::move(presenter); }

    // The stored Persian texts are in visual order for a left-to-right box: each line is marked left-to-right.
    static QString asLeftToRight(const QString& text);

private:
    Presenter m_programBox;
};
