#pragma once

// A window that its opener hands a subject (a key, a mode, a row) through its public members before showing
// it. Shown again while open, it applies what it was handed last, so that it never shows one subject while its
// members name another.
class HandedWindow
{
public:
    virtual ~HandedWindow() = default;
    virtual void applyOpener() = 0;
};
