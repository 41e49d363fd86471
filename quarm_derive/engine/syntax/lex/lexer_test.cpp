/*
 * Tests the lexer by comparing a one-line dump of the resulting tokens with an expected string.
 * The span maker passed in records each byte range and returns its position in that record, so one
 * run checks both the token order and the source ranges. A span number in an expected string
 * therefore also tells which recorded range belongs to that token. Error cases take the same
 * route, except that the one recorded range is that of the error.
 */
#include "syntax/lex/lexer.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <string>

namespace quarm::syntax {
namespace {

// Spans number the tokens in pre-order; `ranges[k - 1]` is the byte range of
// span k.
struct Lexed {
  // Stays empty when lexing fails, so a test has to check its size before indexing into it.
  TokenStream tokens;
  quarm::Vec<std::pair<std::size_t, std::size_t>> ranges;
};

// The range is stored first and the new size returned, so spans start at 1. An error is reported
// as a non-fatal failure and the caller goes on with no tokens, which is why callers that index
// use ASSERT on the size.
Lexed lex_ok(std::string_view text) {
  Lexed out;
  auto result = lex(text, [&out](std::size_t begin, std::size_t end) {
    out.ranges.emplace_back(begin, end);
    return static_cast<Span>(out.ranges.size());
  });
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << "unexpected error: " << error->message();
  } else {
    out.tokens = syntax::get<TokenStream>(std::move(result));
  }
  return out;
}

std::string debug(std::string_view text) {
  return debug_string(lex_ok(text).tokens);
}

// Joint means that the very next byte starts another punctuation token. In `>>,` both `>` are
// Joint, the second because of the comma, while the comma at the end of the text is Alone.
TEST(Lexer, PunctuationIsJointWhenAnotherPunctuationFollows) {
  EXPECT_EQ(debug("a::b"), "Ident(a @1) Punct(: Joint @2) Punct(: Alone @3) Ident(b @4)");
  EXPECT_EQ(debug("Vec<Vec<u8>>,"),
            "Ident(Vec @1) Punct(< Alone @2) Ident(Vec @3) Punct(< Alone @4) Ident(u8 @5) "
            "Punct(> Joint @6) Punct(> Joint @7) Punct(, Alone @8)");
  // Anything in between breaks the joint, be it a space or, on the next line, an empty comment.
  EXPECT_EQ(debug(": :"), "Punct(: Alone @1) Punct(: Alone @2)");
  EXPECT_EQ(debug(":/**/:"), "Punct(: Alone @1) Punct(: Alone @2)");
  EXPECT_EQ(debug("->x"), "Punct(- Joint @1) Punct(> Alone @2) Ident(x @3)");
  // An opening delimiter starts a group and is not punctuation, so the `#` before `[` is Alone.
  EXPECT_EQ(debug("#[a]"), "Punct(# Alone @1) Group(Bracket [Ident(a @3)] @2)");
}

// The apostrophe counts as punctuation for the token before it, so the `&` in `&'a` is Joint.
TEST(Lexer, LifetimeIsAJointApostropheAndAnIdentifier) {
  EXPECT_EQ(debug("&'a T"), "Punct(& Joint @1) Punct(' Joint @2) Ident(a @3) Ident(T @4)");
  EXPECT_EQ(debug("'_ 'static"),
            "Punct(' Joint @1) Ident(_ @2) Punct(' Joint @3) Ident(static @4)");
  EXPECT_EQ(debug("'r#a"), "Punct(' Joint @1) Ident(r#a @2)");
  // The closing quote alone separates this character literal from the lifetime `'a`.
  EXPECT_EQ(debug("'a'"), "Literal('a' @1)");
}

TEST(Lexer, IdentifiersIncludeUnderscoreRawAndUnicode) {
  EXPECT_EQ(debug("_ _x r#type r#x é 名前 Λ"),
            "Ident(_ @1) Ident(_x @2) Ident(r#type @3) Ident(r#x @4) Ident(é @5) "
            "Ident(名前 @6) Ident(Λ @7)");
  // The dump writes `r#` back in front of a raw identifier, so the stored form is checked here:
  // the text has no prefix and the flag carries that fact.
  const Lexed lexed = lex_ok("r#type");
  ASSERT_EQ(lexed.tokens.size(), 1u);
  EXPECT_EQ(lexed.tokens[0].text, "type");
  EXPECT_TRUE(lexed.tokens[0].raw);
}

TEST(Lexer, LiteralsKeepTheirExactText) {
  // A suffix, an escape, a line break inside quotes and the digit separators all stay in the token
  // text, and nothing is decoded at this stage.
  const quarm::Vec<std::string> literals = {
      "1",          "1_000",       "0x_ff_u8",   "0o777",        "0b1010",      "1u8",
      "1e10",       "1.5e-3",      "1E+7",       "1.0f32",       "1.",          "2.5_f64",
      "\"s\"",      "\"\\\"\"",    "\"a\\\nb\"", "r\"raw\"",     "r#\"a\"b\"#", "r##\"#\"##",
      "b\"bytes\"", "br\"raw\"",   "br#\"x\"#",  "c\"c\"",       "cr\"c\"",     "cr#\"c\"#",
      "'c'",        "'\\n'",       "'\\''",      "'\\u{1F600}'", "'é'",         "b'b'",
      "b'\\xff'",   "\"s\"suffix", "'c'x",       "1suffix",      "r\"r\"s",     "\"multi\nline\""};
  for (const std::string& text : literals) {
    const Lexed lexed = lex_ok(text);
    // Fatal, because the checks below read the first token and the stream is empty if the text did
    // not lex.
    ASSERT_EQ(lexed.tokens.size(), 1u) << text << ": " << debug_string(lexed.tokens);
    EXPECT_EQ(lexed.tokens[0].kind, TokenKind::Literal) << text;
    EXPECT_EQ(lexed.tokens[0].text, text);
  }
}

TEST(Lexer, NumbersStopWhereTheCompilerStops) {
  // A dot followed by another dot is left out of the number, so that `1..2` stays a range between
  // two integers.
  EXPECT_EQ(debug("1..2"), "Literal(1 @1) Punct(. Joint @2) Punct(. Alone @3) Literal(2 @4)");
  // The lexer does not know that it is inside a field access, so `0.1` comes out as one float
  // literal; code reading nested tuple fields has to split it.
  EXPECT_EQ(debug("x.0.1"), "Ident(x @1) Punct(. Alone @2) Literal(0.1 @3)");
  // A dot before an identifier is left out too, which keeps a method call on an integer readable.
  EXPECT_EQ(debug("1.foo"), "Literal(1 @1) Punct(. Alone @2) Ident(foo @3)");
  // The sign is a token of its own, although literal_kind also accepts a text with a leading
  // minus.
  EXPECT_EQ(debug("-1"), "Punct(- Alone @1) Literal(1 @2)");
}

TEST(Lexer, DocCommentsBecomeDocAttributes) {
  // The text keeps the space after the slashes but not the line end, and quotes in it are escaped
  // because it becomes an ordinary string literal.
  EXPECT_EQ(debug("/// Hello \"x\"\n"),
            "Punct(# Alone @1) Group(Bracket [Ident(doc @3) Punct(= Alone @4) "
            "Literal(\" Hello \\\"x\\\"\" @5)] @2)");
  // The `#` made from a comment is Alone even though `!` follows it; in a written `#![doc = "a"]`
  // it is Joint, as the shebang test below shows.
  EXPECT_EQ(debug("//! inner"),
            "Punct(# Alone @1) Punct(! Alone @2) Group(Bracket [Ident(doc @4) Punct(= Alone @5) "
            "Literal(\" inner\" @6)] @3)");
  EXPECT_EQ(debug("/** block */"),
            "Punct(# Alone @1) Group(Bracket [Ident(doc @3) Punct(= Alone @4) "
            "Literal(\" block \" @5)] @2)");
  EXPECT_EQ(debug("/*! in /* nested */ */"),
            "Punct(# Alone @1) Punct(! Alone @2) Group(Bracket [Ident(doc @4) Punct(= Alone @5) "
            "Literal(\" in /* nested */ \" @6)] @3)");
  EXPECT_EQ(debug("///\n"),
            "Punct(# Alone @1) Group(Bracket [Ident(doc @3) Punct(= Alone @4) Literal(\"\" @5)] "
            "@2)");
  // The carriage return of a CRLF line end is dropped with the newline, while the tab is kept and
  // shows as an escape.
  EXPECT_EQ(debug("///\ttab\r\n"),
            "Punct(# Alone @1) Group(Bracket [Ident(doc @3) Punct(= Alone @4) "
            "Literal(\"\\ttab\" @5)] @2)");
  // Every token of the attribute spans the whole comment.
  const Lexed lexed = lex_ok("x /// d\n");
  // One token for `x` and five for the attribute. The comment `/// d` fills bytes 2 to 6, so each
  // of the five has the range [2, 7), without the newline.
  ASSERT_EQ(lexed.ranges.size(), 6u);
  for (std::size_t k = 1; k < 6; ++k) EXPECT_EQ(lexed.ranges[k], std::make_pair(2ul, 7ul));
}

TEST(Lexer, OrdinaryCommentsAreSkipped) {
  EXPECT_EQ(debug("//// four\n/*** three */ /**/ /***/ // plain\n /* a /* b */ c */ x"),
            "Ident(x @1)");
}

TEST(Lexer, GroupSpansCoverTheDelimitedRange) {
  const Lexed lexed = lex_ok("f(a, [b])");
  EXPECT_EQ(debug_string(lexed.tokens),
            "Ident(f @1) Group(Parenthesis [Ident(a @3) Punct(, Alone @4) "
            "Group(Bracket [Ident(b @6)] @5)] @2)");
  // Span 2 is the parenthesis group, from the `(` at byte 1 to just past the `)` at byte 8; span 5
  // is the inner bracket group, bytes 5 to 7.
  EXPECT_EQ(lexed.ranges[1], std::make_pair(1ul, 9ul));
  EXPECT_EQ(lexed.ranges[4], std::make_pair(5ul, 8ul));
}

// One failing input with the exact message and the place it is reported at.
struct ErrorCase {
  std::string text;
  std::string message;
  std::size_t begin;  // byte range the error points at
  std::size_t end;
};

class LexerErrorTest : public testing::TestWithParam<ErrorCase> {};

// The recorder again returns 1 for the first range it sees, so a start of 1 in the diagnostic ties
// the error to the single recorded range.
TEST_P(LexerErrorTest, ReportsMessageAndRange) {
  const ErrorCase& c = GetParam();
  quarm::Vec<std::pair<std::size_t, std::size_t>> ranges;
  auto result = lex(c.text, [&ranges](std::size_t begin, std::size_t end) {
    ranges.emplace_back(begin, end);
    return static_cast<Span>(ranges.size());
  });
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(result)) << c.text;
  const ParseError& error = syntax::get<ParseError>(result);
  EXPECT_EQ(error.message(), c.message);
  // A lexer that asked for token spans while still scanning would add ranges for the tokens before
  // the error, such as the `a` in `a )`.
  ASSERT_EQ(ranges.size(), 1u);  // no token spans are handed out on error
  EXPECT_EQ(error.diagnostics[0].start, 1u);
  EXPECT_EQ(ranges[0], std::make_pair(c.begin, c.end));
}

// The ranges count bytes, not characters: the no-break space takes two bytes and gives [2, 4), the
// stray byte 0xff gives [2, 3). An unclosed delimiter is reported at the opening one that has no
// partner, which in `x { (a) ` is the brace and not the parenthesis. Unterminated literals and
// comments point at their opening, not at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexerErrorTest,
    testing::Values(ErrorCase{"a )", "unexpected closing delimiter: `)`", 2, 3},
                    ErrorCase{"(a]", "mismatched closing delimiter: `]`", 2, 3},
                    ErrorCase{"x { (a) ", "this file contains an unclosed delimiter", 2, 3},
                    ErrorCase{"\"abc", "unterminated double quote string", 0, 1},
                    ErrorCase{"b\"abc", "unterminated double quote byte string", 0, 1},
                    ErrorCase{"r#\"abc\"", "unterminated raw string", 0, 3},
                    ErrorCase{"r##x",
                              "found invalid character; only `#` is allowed in raw string "
                              "delimitation: x",
                              3, 4},
                    ErrorCase{"'\\n", "unterminated character literal", 0, 1},
                    ErrorCase{"b'\\n", "unterminated byte constant", 0, 1},
                    ErrorCase{"/* a /* b */", "unterminated block comment", 0, 2},
                    ErrorCase{"/** a", "unterminated block doc-comment", 0, 2},
                    ErrorCase{"a \\ b", "unknown start of token: \\", 2, 3},
                    ErrorCase{"a \u00a0", "unknown start of token: \\u{a0}", 2, 4},
                    ErrorCase{"1e", "expected at least one digit in exponent", 0, 2},
                    ErrorCase{"'0a", "lifetimes cannot start with a number", 0, 3},
                    ErrorCase{"x \xff", "unknown start of token: invalid UTF-8", 2, 3}));

TEST(Lexer, NestingBeyondTheLimitIsAnError) {
  // Deep enough that descending all the way with one call per level would endanger the stack; the
  // limit has to stop it with an ordinary error.
  const std::string deep = std::string(100000, '(') + std::string(100000, ')');
  auto result = lex(deep, [](std::size_t, std::size_t) { return Span{1}; });
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(result));
  EXPECT_EQ(syntax::get<ParseError>(result).message(),
            "delimiters nested too deeply (more than 4096 levels)");
  // The limit is inclusive: 4096 levels pass with the default, and the same text fails once the
  // limit is 4095.
  const std::string ok = std::string(4096, '[') + std::string(4096, ']');
  EXPECT_TRUE(syntax::holds_alternative<TokenStream>(lex_with_span(ok, 1)));
  EXPECT_TRUE(syntax::holds_alternative<ParseError>(lex(
      ok, [](std::size_t, std::size_t) { return Span{1}; }, LexLimits{4095})));
}

// A group and the tokens inside it all get the given span, so no position within the text
// survives.
TEST(Lexer, LexWithSpanGivesEveryTokenTheSpan) {
  auto result = lex_with_span("a<'b, (c)>", 7);
  ASSERT_TRUE(syntax::holds_alternative<TokenStream>(result));
  EXPECT_EQ(debug_string(syntax::get<TokenStream>(result)),
            "Ident(a @7) Punct(< Joint @7) Punct(' Joint @7) Ident(b @7) Punct(, Alone @7) "
            "Group(Parenthesis [Ident(c @7)] @7) Punct(> Alone @7)");
}

TEST(Lexer, FileSkipsByteOrderMarkAndShebang) {
  // Returns the dump together with the start offsets. The check inside is EXPECT because a fatal
  // assertion cannot be used in a function that returns a value.
  const auto lex_file_debug = [](std::string_view text) {
    quarm::Vec<std::size_t> begins;
    auto result = lex_file(text, [&begins](std::size_t begin, std::size_t) {
      begins.push_back(begin);
      return static_cast<Span>(begins.size());
    });
    EXPECT_TRUE(syntax::holds_alternative<TokenStream>(result));
    return std::make_pair(debug_string(syntax::get<TokenStream>(result)), begins);
  };
  EXPECT_EQ(lex_file_debug("\xEF\xBB\xBFx").first, "Ident(x @1)");
  // The mark takes three bytes, and the offset still counts them, so the first token starts at 3
  // and not at 0.
  EXPECT_EQ(lex_file_debug("\xEF\xBB\xBFx").second, quarm::Vec<std::size_t>{3});
  EXPECT_EQ(lex_file_debug("#!/usr/bin/env run\nx").first, "Ident(x @1)");
  // Here `#!` is followed by `[`, so the line is an inner attribute and must not be skipped.
  EXPECT_EQ(lex_file_debug("#![doc = \"a\"]").first,
            "Punct(# Joint @1) Punct(! Alone @2) Group(Bracket [Ident(doc @4) Punct(= Alone @5) "
            "Literal(\"a\" @6)] @3)");
  // The search for the `[` goes past spaces, line breaks and comments, so this is an attribute as
  // well, although the bracket stands on the next line.
  EXPECT_EQ(lex_file_debug("#! // c\n [x]").first,
            "Punct(# Joint @1) Punct(! Alone @2) Group(Bracket [Ident(x @4)] @3)");
}

}  // namespace
}  // namespace quarm::syntax
