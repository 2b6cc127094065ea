#pragma once

// The rows of the connection's error table by what they say; clsConnection::ErrorRowMessage gives their texts.
namespace ErrorRow {
inline constexpr int NotStored = 1; // the data was not stored: leave the window and enter it again
inline constexpr int UsedElsewhere = 2;
inline constexpr int DuplicateKey = 3;
inline constexpr int DeleteRefused = 4;
inline constexpr int ValuesInUse = 5;
inline constexpr int RelatedMissing = 7;
inline constexpr int BaseValues = 8;
inline constexpr int EmptyValue = 9;
inline constexpr int ServerPaused = 10;
inline constexpr int ServerStopped = 11;
inline constexpr int NetworkLost = 12;
inline constexpr int ProviderText = 13; // the provider's own text
} // namespace ErrorRow
