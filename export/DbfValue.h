#pragma once

#include "platform/DbfTable.h"

#include <QVariant>
#include <optional>
#include <span>

// How a value becomes the bytes of a dBASE field and back. A value that does not fit its field, or a text that
// is no number for a numeric field, gives nothing: nothing is ever cut or lost silently.
namespace DbfValue {

// A character field takes bytes as they are, ASCII text, or a number's decimal text, left-aligned; a numeric
// field takes a number or a text that is one, rounded to its decimals and right-aligned; a date field
// "YYYYMMDD" or a date; a logical field a Boolean. A null value leaves the field blank. Never locale-dependent.
std::optional<QByteArray> encode(const DbfField& field, const QVariant& value);
// The same straight into the field's bytes (as many as the field is wide); false where encode gives nothing, and
// then the bytes are as they were.
bool encodeInto(const DbfField& field, const QVariant& value, std::span<char> out);
// The same for a value held as bytes (as a QByteArray value is) or as a number, without a QVariant between.
bool encodeTextInto(const DbfField& field, QByteArrayView bytes, std::span<char> out);
bool encodeNumberInto(const DbfField& field, double number, std::span<char> out);
// Whether encode gives the value's bytes, without keeping them.
bool fits(const DbfField& field, const QVariant& value);

// A character field gives its bytes with their padding; a numeric one a number (blank is 0); a date its
// "YYYYMMDD" text; a logical one a Boolean; other types their bytes. Nothing for a numeric field holding no number.
std::optional<QVariant> decode(const DbfField& field, QByteArrayView bytes);

} // namespace DbfValue
