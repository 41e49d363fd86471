// Reading literal tokens: kind, suffix and the value of string literals.
#pragma once

#include <string>
#include <string_view>

#include "base/optional.h"
#include "syntax/lex/token.h"

namespace quarm::syntax {

enum class LitKind : std::uint8_t { Str, ByteStr, CStr, Char, Byte, Int, Float, Bool, Unknown };

LitKind literal_kind(std::string_view text);

// The suffix written directly after a literal (`u8` in `1u8`, `x` in `"a"x`),
// or empty.
std::string_view literal_suffix(std::string_view text);

// The decoded value of a string literal (plain or raw), or nothing when the
// text is not a string literal or holds an invalid escape.
Optional<std::string> string_literal_value(std::string_view text);

// `value` written the way Rust's `{:?}` prints a string: in double quotes,
// with `\"`, `\\`, `\n`, `\r`, `\t`, `\0` and `\u{..}` escapes for other
// control characters.
std::string debug_quoted(std::string_view value);

}  // namespace quarm::syntax
