#pragma once

// A window that its opener hands a subject (a key, a mode, a row) as a value of the window's own type with ==.
// ShowHanded (core/ShowHanded.h) hands it and shows it; on every showing the window applies what it was handed
// last, so that it never shows one subject while it holds another.
class HandedWindow
{
public:
    virtual ~HandedWindow() = default;
    virtual void applyOpener() = 0;
};

// Takes subjects of type S; the opener names S, never the window's own members.
template <typename S> class Handed
{
public:
    using HandedSubject = S;
    virtual ~Handed() = default;
    virtual void hand(const S& subject) = 0;
};

// A window that shows whatever it was handed last, every time it is shown.
template <typename S> class HandedView : public HandedWindow, public Handed<S>
{
public:
    void hand(const S& subject) override { m_subject = subject; }
    const S& subject() const { return m_subject; }

private:
    S m_subject{};
};
