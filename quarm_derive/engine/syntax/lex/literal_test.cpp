/*
 * Checks the literal functions on text given directly, without running the lexer. Tables pair each
 * input with its expected kind and suffix, decoded value or quoted form, and the last test sends
 * strings through quoting and decoding to show that the two agree.
 */
#include "syntax/lex/literal.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <string>

namespace quarm::syntax {
namespace {

struct KindCase {
  std::string text;
  LitKind kind;
  std::string suffix;
};

// The numbers hold the close calls: `0x1f32` has no suffix because `f32` reads as hexadecimal
// digits, whereas `1f32` is a float only because of its suffix.
TEST(Literal, KindAndSuffix) {
  const quarm::Vec<KindCase> cases = {
      {"\"a\"", LitKind::Str, ""},
      {"\"a\"x", LitKind::Str, "x"},
      {"r\"a\"", LitKind::Str, ""},
      {"r#\"a\"#suf", LitKind::Str, "suf"},
      {"b\"a\"", LitKind::ByteStr, ""},
      {"br#\"a\"#", LitKind::ByteStr, ""},
      {"c\"a\"", LitKind::CStr, ""},
      {"cr\"a\"z", LitKind::CStr, "z"},
      {"'a'", LitKind::Char, ""},
      {"'\\''c", LitKind::Char, "c"},
      {"b'a'", LitKind::Byte, ""},
      {"1", LitKind::Int, ""},
      {"1u8", LitKind::Int, "u8"},
      {"0x_ff_u8", LitKind::Int, "u8"},
      {"0xff", LitKind::Int, ""},
      {"0x1f32", LitKind::Int, ""},
      {"0b1010i64", LitKind::Int, "i64"},
      {"-1i32", LitKind::Int, "i32"},
      {"1.0", LitKind::Float, ""},
      {"1.", LitKind::Float, ""},
      {"1e10", LitKind::Float, ""},
      {"1.5E-3f64", LitKind::Float, "f64"},
      {"1f32", LitKind::Float, "f32"},
      {"1.0f32", LitKind::Float, "f32"},
      {"true", LitKind::Bool, ""},
      {"false", LitKind::Bool, ""},
      {"\"unterminated", LitKind::Unknown, ""},
      {"x", LitKind::Unknown, ""},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(literal_kind(c.text), c.kind) << c.text;
    EXPECT_EQ(literal_suffix(c.text), c.suffix) << c.text;
  }
}

TEST(Literal, StringValue) {
  // The second value is built with an explicit length of 7, because it contains a zero byte that
  // would otherwise cut it short.
  const quarm::Vec<std::pair<std::string, std::string>> cases = {
      {"\"plain\"", "plain"},
      {"\"\\n\\r\\t\\\\\\0\\'\\\"\"", std::string("\n\r\t\\\0'\"", 7)},
      {"\"\\x41\\u{1F600}\\u{1_F6_00}\"", "A\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"\"a\\\n    b\"", "ab"},
      {"\"crlf\r\nline\"", "crlf\nline"},
      {"\"suffixed\"x", "suffixed"},
      {"r\"\\n\"", "\\n"},
      {"r##\"a \"# b\"##", "a \"# b"},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(string_literal_value(text), value) << text;
  }
  // The first four are strings with a bad escape: an unknown letter, a byte above 0x7F, a code
  // point out of range and empty braces. The other three are valid literals of another kind.
  for (const char* bad :
       {"\"\\q\"", "\"\\x80\"", "\"\\u{110000}\"", "\"\\u{}\"", "b\"x\"", "'x'", "1"}) {
    EXPECT_EQ(string_literal_value(bad), kNone) << bad;
  }
}

TEST(Literal, DebugQuotedMatchesRustDebug) {
  // A single quote stays as it is inside double quotes. The accent after the `e` is escaped while
  // the `e` is not, and printable letters outside ASCII are left alone.
  const quarm::Vec<std::pair<std::string, std::string>> cases = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"'", "\"'\""},
      {std::string("\n\r\t\0", 4), "\"\\n\\r\\t\\0\""},
      {"\x1b\x7f", "\"\\u{1b}\\u{7f}\""},
      {"ü 日本 😀", "\"ü 日本 😀\""},
      {"\u00a0\u200b\u00ad", "\"\\u{a0}\\u{200b}\\u{ad}\""},
      {"e\u0301", "\"e\\u{301}\""},
  };
  for (const auto& [value, quoted] : cases) EXPECT_EQ(debug_quoted(value), quoted) << value;
}

TEST(Literal, DebugQuotedRoundTripsThroughStringValue) {
  for (const std::string value : {"a\"b\\c\n\x01", "ü\u200b", ""}) {
    EXPECT_EQ(string_literal_value(debug_quoted(value)), value);
  }
}

}  // namespace
}  // namespace quarm::syntax
