/*
 * Checks the numbering by cutting the source at the mapped ranges and comparing the text, so a
 * wrong index or a wrong range both show up. The cases cover a nested token tree, a lexical error
 * placed through the line index, and a derive input renumbered from a larger file.
 */
#include "source_map.h"

#include <gtest/gtest.h>

#include "derive_items.h"
#include "source_lines.h"
#include "syntax/lex/token.h"

namespace quarm::expand {
namespace {

IndexedTokens lex_ok(std::string_view text) {
  auto lexed = lex_indexed(text);
  if (auto* error = quarm::get_if<SourceDiagnostic>(&lexed)) {
    ADD_FAILURE() << error->message;
    // ADD_FAILURE does not stop the test, so an empty result is returned and the caller's size
    // assertion ends it.
    return {};
  }
  return quarm::get<IndexedTokens>(std::move(lexed));
}

// `range.begin` must not exceed the source length, or substr throws.
std::string text_of(std::string_view source, ByteRange range) {
  return std::string(source.substr(range.begin, range.end - range.begin));
}

TEST(LexIndexed, NumbersTokensInPreorderWithTheirRanges) {
  constexpr std::string_view kSource = "a (b [c]) d";
  IndexedTokens lexed = lex_ok(kSource);
  ASSERT_EQ(lexed.tokens.size(), 3u);
  EXPECT_EQ(lexed.tokens[0].span, 1u);
  EXPECT_EQ(lexed.tokens[1].span, 2u);              // the parenthesis group
  EXPECT_EQ(lexed.tokens[1].children[0].span, 3u);  // b
  EXPECT_EQ(lexed.tokens[1].children[1].span, 4u);  // [c]
  EXPECT_EQ(lexed.tokens[1].children[1].children[0].span, 5u);
  EXPECT_EQ(lexed.tokens[2].span, 6u);
  // Entry 0 is the empty range at the start; a group's range includes its delimiters.
  const quarm::Vec<std::string> expected{"", "a", "(b [c])", "b", "[c]", "c", "d"};
  ASSERT_EQ(lexed.map.ranges.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(text_of(kSource, lexed.map.ranges[k]), expected[k]) << "span " << k;
  }
}

TEST(LexIndexed, LexicalErrorPointsIntoTheSource) {
  auto lexed = lex_indexed("a\n  \"open");
  ASSERT_TRUE(quarm::holds_alternative<SourceDiagnostic>(lexed));
  SourceLines lines("a\n  \"open");
  // The quote is at offset 4, after the line break at offset 1.
  EXPECT_EQ(lines.line_column(quarm::get<SourceDiagnostic>(lexed).range.begin).line, 2u);
}

TEST(Renumber, StartsAtOneAndMapsZeroToTheCallSite) {
  constexpr std::string_view kSource = "#[derive(Serialize)] struct S(u8);";
  IndexedTokens file = lex_ok(kSource);
  quarm::Vec<DeriveRequest> requests = find_derive_requests(file.tokens);
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_TRUE(requests[0].serialize_name.has_value());
  ByteRange call_site = file.map.range_of(requests[0].serialize_name->span);
  IndexedTokens input = renumber(requests[0].definition, file.map, call_site);
  EXPECT_EQ(text_of(kSource, input.map.ranges[0]), "Serialize");
  ASSERT_EQ(input.tokens.size(), 4u);  // struct S (u8) ;
  EXPECT_EQ(input.tokens[0].span, 1u);
  // The span is new, but its range still refers to the whole file's text.
  EXPECT_EQ(text_of(kSource, input.map.range_of(input.tokens[2].children[0].span)), "u8");
  // The group is 3 and its child `u8` takes 4, which leaves 5 for the semicolon.
  EXPECT_EQ(input.tokens[3].span, 5u);
}

}  // namespace
}  // namespace quarm::expand
