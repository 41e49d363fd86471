// Unicode character properties the lexer and the string escaper need:
// identifier characters (XID_Start / XID_Continue), grapheme extenders and
// printability as Rust's `{:?}` decides it. Plus UTF-8 decoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarm::syntax::unicode {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);
bool is_grapheme_extend(char32_t c);
// False for control, format, separator (except ' '), private-use and
// unassigned characters: those that `{:?}` writes as `\u{..}`.
bool is_printable(char32_t c);

// Decodes the UTF-8 character at `text[pos]`; sets `length` to its byte
// length. Returns kInvalid (length 1) for a malformed sequence.
char32_t decode(std::string_view text, std::size_t pos, std::size_t& length);
void append_utf8(std::string& out, char32_t c);

}  // namespace quarm::syntax::unicode
