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
    // Every box's text passes here: in a text with Persian letters, each path or Latin name is isolated as a
    // left-to-right run, so a right-to-left line keeps its slashes and words in their order.
    static QString isolatingLeftToRight(const QString& text);

private:
    Presenter m_programBox;
};
