#pragma once
// For the readers of data/ alone: a value of the engine's current row as a StoredValue.

#include "data/Schema.h"
#include "data/StoredValue.h"

#include <array>
#include <cstring>
#include <sqlite3.h>

namespace engine {

// The value v, of the engine's type type, of a field of schema kind kind (-1 for none; only a fraction needs it). A
// fraction in a field of texts or dates comes as the text the engine writes of it, which only the engine knows; a
// number's bytes are written into buffer. The bytes stay valid until the row moves on or buffer is written again.
inline StoredValue storedOf(sqlite3_value* v, int type, int kind, std::array<char, 8>& buffer) {
    const auto textBytes = [v] {
        const char* b = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(b, size_t(sqlite3_value_bytes(v)));
    };
    switch (type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT:
        return {StoredType::Text, textBytes()};
    case SQLITE_BLOB:
        return {StoredType::Bytes,
                std::string_view(static_cast<const char*>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v)))};
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_value_int64(v);
        std::memcpy(buffer.data(), &n, sizeof n);
        return {StoredType::Whole, std::string_view(buffer.data(), buffer.size())};
    }
    default:
        break;
    }
    if (kind == int(schema::Kind::Text) || kind == int(schema::Kind::Flag) || kind == int(schema::Kind::Date))
        return {StoredType::Text, textBytes()};
    const double d = sqlite3_value_double(v);
    std::memcpy(buffer.data(), &d, sizeof d);
    return {StoredType::Fraction, std::string_view(buffer.data(), buffer.size())};
}

} // namespace engine
