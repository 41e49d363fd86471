/*
 * Finds the parts of a literal from its text alone, decodes string literals and writes strings
 * back as literals. Kind, suffix and value all rest on one scan that yields the end of the literal
 * proper; the scan runs anew on each call and keeps no state. Text that does not fit becomes the
 * unknown kind or an absent value, never a diagnostic. The quoting function goes the other way,
 * and its output can be read back by the decoder.
 */
#include "syntax/lex/literal.h"

#include <cstdio>

#include "syntax/lex/unicode.h"

namespace quarm::syntax {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The parts of a literal's text: where its body ends (the suffix starts).
struct LiteralShape {
  LitKind kind = LitKind::Unknown;
  std::size_t prefix = 0;  // bytes before the opening quote (`b`, `br`, `r`, `c`, `cr`)
  std::size_t hashes = 0;  // raw strings: number of `#`
  // Follows from the prefix alone, before any quote is seen, so it means something only once the
  // kind is a string kind.
  bool raw = false;
  std::size_t body_end = 0;  // end of the literal proper; the suffix follows
};

// End of a quoted body starting at the opening quote `open`, skipping
// escapes; npos when unterminated.
std::size_t quoted_end(std::string_view text, std::size_t open) {
  const char quote = text[open];
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped byte, so that `\"` does not end the body. A backslash as the last
      // byte runs the loop out and counts as unterminated.
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Sets the hash count even when it returns npos. The caller must not use the count without a valid
// end.
std::size_t raw_end(std::string_view text, std::size_t hash_start, std::size_t& hashes) {
  std::size_t i = hash_start;
  while (i < text.size() && text[i] == '#') ++i;
  hashes = i - hash_start;
  if (i >= text.size() || text[i] != '"') return std::string_view::npos;
  // The end needs as many `#` as the start, so in `r##"a "# b"##` the inner `"#` does not close
  // the string.
  const std::string closing = "\"" + std::string(hashes, '#');
  const std::size_t close = text.find(closing, i + 1);
  return close == std::string_view::npos ? close : close + closing.size();
}

// Returns where the digits end and any suffix begins, as an index into the whole text rather than
// from the start position.
std::size_t number_end(std::string_view text, std::size_t start, bool& is_float) {
  std::size_t i = start;
  is_float = false;
  if (text.size() > i + 1 && text[i] == '0' &&
      (text[i + 1] == 'x' || text[i + 1] == 'o' || text[i + 1] == 'b')) {
    const bool hex = text[i + 1] == 'x';
    // Hexadecimal digits are taken greedily: `0x1f32` is consumed whole and has no suffix, while
    // `0x_ff_u8` stops at the `u`.
    i += 2;
    while (i < text.size() && ((hex ? is_hex(text[i]) : is_digit(text[i])) || text[i] == '_')) ++i;
    return i;
  }
  while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
  // The dot belongs to the number only if a digit follows or, in the branch below, if it is the
  // last byte.
  if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
    is_float = true;
    ++i;
    while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
  } else if (i + 1 == text.size() && text[i] == '.') {
    is_float = true;  // `1.`
    return i + 1;
  }
  // The end moves only once a digit is found after the optional sign and underscores. Otherwise
  // the letter stays outside and starts the suffix, as in `1em`, which ends after the `1`.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t k = j;
    while (k < text.size() && text[k] == '_') ++k;
    if (k < text.size() && is_digit(text[k])) {
      is_float = true;
      while (k < text.size() && (is_digit(text[k]) || text[k] == '_')) ++k;
      i = k;
    }
  }
  return i;
}

// Tries the boolean words, then the prefixes with their quotes, then numbers. What matches none of
// them is unknown.
LiteralShape shape_of(std::string_view text) {
  LiteralShape s;
  if (text == "true" || text == "false") {
    s.kind = LitKind::Bool;
    s.body_end = text.size();
    return s;
  }
  std::size_t p = 0;
  LitKind quoted_kind = LitKind::Str;
  // The two-letter prefixes must be tested first, since `br` also starts with `b` and `cr` with
  // `c`.
  if (text.starts_with("br")) {
    p = 2, s.raw = true, quoted_kind = LitKind::ByteStr;
  } else if (text.starts_with("cr")) {
    p = 2, s.raw = true, quoted_kind = LitKind::CStr;
  } else if (text.starts_with("b")) {
    p = 1, quoted_kind = LitKind::ByteStr;
  } else if (text.starts_with("c")) {
    p = 1, quoted_kind = LitKind::CStr;
  } else if (text.starts_with("r")) {
    p = 1, s.raw = true;
  }
  s.prefix = p;
  std::size_t end = std::string_view::npos;
  if (s.raw && p < text.size() && (text[p] == '#' || text[p] == '"')) {
    end = raw_end(text, p, s.hashes);
    // Set before the end is known to be valid; the check at the bottom resets it for unterminated
    // text.
    s.kind = quoted_kind;
  } else if (!s.raw && p < text.size() && text[p] == '"') {
    end = quoted_end(text, p);
    s.kind = quoted_kind;
  } else if (p <= 1 && p < text.size() && text[p] == '\'' && (p == 0 || text[0] == 'b')) {
    end = quoted_end(text, p);
    s.kind = p == 0 ? LitKind::Char : LitKind::Byte;
  } else {
    // A leading minus is accepted for numbers only, so `-1i32` is an integer with the suffix
    // `i32`.
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start < text.size() && is_digit(text[start])) {
      bool is_float = false;
      end = number_end(text, start, is_float);
      const std::string_view suffix = text.substr(end);
      // A float suffix makes a decimal integer a float, so `1f32` is one. After a radix prefix it
      // does not: `0b1f32` stays an integer with the suffix `f32`.
      const bool decimal =
          !(text.size() > start + 1 && text[start] == '0' &&
            (text[start + 1] == 'x' || text[start + 1] == 'o' || text[start + 1] == 'b'));
      s.kind = is_float || (decimal && (suffix == "f32" || suffix == "f64" || suffix == "f16" ||
                                        suffix == "f128"))
                   ? LitKind::Float
                   : LitKind::Int;
    }
  }
  if (end == std::string_view::npos) {
    s.kind = LitKind::Unknown;
    s.body_end = text.size();
  } else {
    s.body_end = end;
  }
  return s;
}

// The argument must have passed is_hex; any other character gives a meaningless number.
unsigned hex_value(char c) {
  if (is_digit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// Decodes the escapes of a non-raw string body; nothing on an invalid escape.
Optional<std::string> unescape(std::string_view body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    // Drops only the carriage return; the newline is copied on the next round. One without a
    // newline after it is kept.
    if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;  // CRLF source
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= body.size()) return kNone;
    switch (body[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case '0':
        out += '\0';
        break;
      case '\'':
        out += '\'';
        break;
      case '"':
        out += '"';
        break;
      case 'x': {
        // The index stands on the `x`, and both digits must lie inside the body before they are
        // read.
        if (i + 2 >= body.size()) return kNone;
        if (!is_hex(body[i + 1]) || !is_hex(body[i + 2])) return kNone;
        const unsigned v = hex_value(body[i + 1]) * 16 + hex_value(body[i + 2]);
        // In a Rust string `\x` reaches only ASCII; a higher value would also put a lone non-UTF-8
        // byte into the result.
        if (v > 0x7F) return kNone;
        out += static_cast<char>(v);
        i += 2;
        break;
      }
      case 'u': {
        if (i + 1 >= body.size() || body[i + 1] != '{') return kNone;
        std::size_t j = i + 2;
        char32_t v = 0;
        std::size_t digits = 0;
        while (j < body.size() && body[j] != '}') {
          if (body[j] == '_' && digits > 0) {
            ++j;
            continue;
          }
          // At most six digits, underscores not counted, so the value stays below 0x1000000 and
          // cannot overflow. An underscore before the first digit also ends up here and is
          // rejected.
          if (!is_hex(body[j]) || ++digits > 6) return kNone;
          v = v * 16 + hex_value(body[j]);
          ++j;
        }
        // Rejects a missing brace, empty braces, values past the last code point and surrogates,
        // which have no UTF-8 form.
        if (j >= body.size() || digits == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
          return kNone;
        }
        unicode::append_utf8(out, v);
        // Leaves the index on the closing brace, and the loop increment steps past it.
        i = j;
        break;
      }
      case '\n':
      case '\r': {
        // Line continuation: skip the newline and the following whitespace.
        std::size_t j = i;
        while (j < body.size() &&
               (body[j] == ' ' || body[j] == '\t' || body[j] == '\n' || body[j] == '\r')) {
          ++j;
        }
        // One back, because the loop increment moves on to the first byte that was not skipped.
        i = j - 1;
        break;
      }
      default:
        return kNone;
    }
  }
  return out;
}

void append_unicode_escape(std::string& out, char32_t c) {
  // Large enough even for eight hexadecimal digits, which need 13 bytes with the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
  out += buf;
}

}  // namespace

LitKind literal_kind(std::string_view text) {
  return shape_of(text).kind;
}

// The result is a view into the argument and must not outlive the text behind it.
std::string_view literal_suffix(std::string_view text) {
  const LiteralShape s = shape_of(text);
  if (s.kind == LitKind::Unknown || s.kind == LitKind::Bool) return {};
  return text.substr(s.body_end);
}

Optional<std::string> string_literal_value(std::string_view text) {
  const LiteralShape s = shape_of(text);
  if (s.kind != LitKind::Str) return kNone;
  if (s.raw) {
    // For `r##"a"##` the opening offset is 1 + 2 + 1 = 4 and the closing one 8 - 2 - 1 = 5, which
    // leaves `a`.
    const std::size_t open = s.prefix + s.hashes + 1;
    const std::size_t close = s.body_end - s.hashes - 1;
    std::string out;
    const std::string_view body = text.substr(open, close - open);
    for (std::size_t i = 0; i < body.size(); ++i) {
      // Raw strings know no escapes, but a CRLF in the source still counts as a single newline.
      if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
      out += body[i];
    }
    return out;
  }
  // A plain string has no prefix, so the body starts at 1. In `"ab"x` the literal proper ends at 4
  // and the body is 4 - 2 = 2 bytes long, without the suffix.
  return unescape(text.substr(1, s.body_end - 2));
}

std::string debug_quoted(std::string_view value) {
  std::string out;
  // Exact if nothing needs escaping; each escape makes the result longer.
  out.reserve(value.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < value.size();) {
    // Printable ASCII other than the quote and the backslash stands as it is:
    // copy such a run at once.
    std::size_t run = i;
    while (run < value.size() && value[run] >= 0x20 && value[run] < 0x7f && value[run] != '"' &&
           value[run] != '\\') {
      ++run;
    }
    if (run != i) {
      out.append(value.substr(i, run - i));
      i = run;
      continue;
    }
    // Receives the byte length of the decoded character, which is used both to copy it and to
    // advance.
    std::size_t length = 1;
    const char32_t c = unicode::decode(value, i, length);
    switch (c) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (c == unicode::kInvalid) {
          out += "\\u{fffd}";  // not UTF-8: the replacement character
        } else if (unicode::is_grapheme_extend(c) || !unicode::is_printable(c)) {
          // Combining marks are escaped although they are valid text, since they would otherwise
          // attach to the character before them in the output.
          append_unicode_escape(out, c);
        } else {
          out.append(value.substr(i, length));
        }
    }
    i += length;
  }
  out += '"';
  return out;
}

}  // namespace quarm::syntax
