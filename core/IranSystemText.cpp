/*
 * Passes text through the platform converter in either direction and refuses a result longer than
 * IranSystemBufferSize instead of cutting it: no value from the converting functions, false from
 * the appending one.
 */
#include "core/IranSystemText.h"

#include "platform/IranSystem.h"

namespace {

template <typename Text> std::optional<Text> withinBuffer(Text result)
{
    if (result.size() > IranSystemBufferSize)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QString> IranSystemToWindows(const QByteArray& text, bool flag)
{
    return withinBuffer(IranSystem::ira2win(text, flag ? IranSystem::DecodeMode::KeepShapes
                                                       : IranSystem::DecodeMode::SpaceAfterWordEnd));
}

std::optional<QByteArray> WindowsToIranSystem(const QString& text)
{
    return withinBuffer(IranSystem::win2ira(text));
}

bool AppendWindowsToIranSystem(QStringView text, QByteArray& out)
{
    // Only what this call appends counts against the limit, whatever out already held.
    const qsizetype start = out.size();
    IranSystem::appendWin2ira(text, out);
    if (out.size() - start <= IranSystemBufferSize)
        return true;
    out.resize(start);
    return false;
}
