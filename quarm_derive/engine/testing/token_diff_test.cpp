/*
 * Checks the token comparison on small lexed snippets, then the reading and writing of golden
 * files. The comparison tests look for a fragment of the message, so its other wording can change
 * without breaking them.
 */
#include "testing/token_diff.h"

#include <gtest/gtest.h>

#include "syntax/lex/lexer.h"
#include "testing/golden.h"

namespace quarm::testing {
namespace {

syntax::TokenStream lexed(std::string_view text) {
  return quarm::syntax::get<syntax::TokenStream>(syntax::lex_with_span(text, syntax::kCallSite));
}

TEST(FirstDifference, IgnoresSpacingAndSpans) {
  syntax::TokenStream a = lexed("a::b(&'x c) => d");
  syntax::TokenStream b = lexed("a :: b ( & 'x c ) = > d");
  // Both streams are lexed with one constant span, so without this loop the spans would agree and
  // ignoring them would go untested.
  for (auto& t : b) t.span = 5;
  EXPECT_FALSE(first_difference(a, b));
}

struct DiffCase {
  const char* actual;
  const char* expected;
  const char* reported;  // part of the message
};

// The pairs cover a differing leaf, delimiter, token kind and raw marker, then a missing and an
// extra token at the end.
TEST(FirstDifference, ReportsTheFirstDifferenceInContext) {
  const DiffCase cases[] = {
      {"f(a, b)", "f(a, c)", "actual `b`, expected `c`"},
      {"f(a)", "f[a]", "actual `(`, expected `[`"},
      {"x \"a\"", "x a", "actual has a literal, expected a identifier"},
      {"r#type", "type", "actual `r#type`, expected `type`"},
      {"a b", "a b c", "actual output ends early"},
      {"a b c", "a b", "actual output goes on"},
  };
  for (const DiffCase& c : cases) {
    auto difference = first_difference(lexed(c.actual), lexed(c.expected));
    // Stops the test here when no difference is found, since the next line dereferences the
    // result.
    ASSERT_TRUE(difference) << c.actual;
    EXPECT_NE(difference->find(c.reported), std::string::npos) << *difference;
  }
  // Four tokens fit inside the context window, so the marked token appears with all its neighbours
  // and no dots.
  auto difference = first_difference(lexed("a b c d"), lexed("a b x d"));
  EXPECT_NE(difference->find("a b >>>c<<< d"), std::string::npos) << *difference;
}

TEST(ParseGolden, ReadsSectionsAndRejectsMalformedFiles) {
  auto parsed =
      parse_golden("// c\nderive: deserialize\n--- input\nstruct A;\n--- errors\nerror[1..1]: m\n");
  ASSERT_TRUE(quarm::holds_alternative<GoldenFile>(parsed));
  const GoldenFile& file = quarm::get<GoldenFile>(parsed);
  EXPECT_EQ(file.derive, DeriveKind::Deserialize);
  EXPECT_EQ(file.input, "struct A;\n");
  EXPECT_EQ(file.expected_kind, ExpectedKind::Errors);
  // Formatting the parsed file must give back the input text, leading comment included.
  EXPECT_EQ(format_golden(file),
            "// c\nderive: deserialize\n--- input\nstruct A;\n--- errors\nerror[1..1]: m\n");
  // In order: no derive line, an unknown derive, no expected section, and a stray line before the
  // input.
  for (const char* bad : {"--- input\nx\n--- output\n", "derive: both\n--- input\n--- output\n",
                          "derive: serialize\n--- input\nstruct A;\n",
                          "derive: serialize\nnoise\n--- input\n--- output\n"}) {
    EXPECT_TRUE(quarm::holds_alternative<std::string>(parse_golden(bad))) << bad;
  }
}

}  // namespace
}  // namespace quarm::testing
