#include "source_map.h"

#include <gtest/gtest.h>

#include "derive_items.h"
#include "report.h"
#include "syntax/token.h"

namespace quarm::expand {
namespace {

IndexedTokens lex_ok(std::string_view text) {
  auto lexed = lex_indexed(text);
  if (auto* error = std::get_if<SourceDiagnostic>(&lexed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<IndexedTokens>(std::move(lexed));
}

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
  const std::vector<std::string> expected{"", "a", "(b [c])", "b", "[c]", "c", "d"};
  ASSERT_EQ(lexed.map.ranges.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(text_of(kSource, lexed.map.ranges[k]), expected[k]) << "span " << k;
  }
}

TEST(LexIndexed, LexicalErrorPointsIntoTheSource) {
  auto lexed = lex_indexed("a\n  \"open");
  ASSERT_TRUE(std::holds_alternative<SourceDiagnostic>(lexed));
  EXPECT_EQ(line_column("a\n  \"open", std::get<SourceDiagnostic>(lexed).range.begin).line, 2u);
}

TEST(Renumber, StartsAtOneAndMapsZeroToTheCallSite) {
  constexpr std::string_view kSource = "#[derive(Serialize)] struct S(u8);";
  IndexedTokens file = lex_ok(kSource);
  std::vector<DeriveRequest> requests = find_derive_requests(file.tokens);
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_TRUE(requests[0].serialize_name.has_value());
  ByteRange call_site = file.map.range_of(requests[0].serialize_name->span);
  IndexedTokens input = renumber(requests[0].definition, file.map, call_site);
  EXPECT_EQ(text_of(kSource, input.map.ranges[0]), "Serialize");
  ASSERT_EQ(input.tokens.size(), 4u);  // struct S (u8) ;
  EXPECT_EQ(input.tokens[0].span, 1u);
  EXPECT_EQ(text_of(kSource, input.map.range_of(input.tokens[2].children[0].span)), "u8");
  EXPECT_EQ(input.tokens[3].span, 5u);
}

TEST(LineColumn, CountsCharactersNotBytes) {
  constexpr std::string_view kText = "ab\n\xc3\xa9x y";  // "é" is two bytes
  EXPECT_EQ(line_column(kText, 0).column, 1u);
  LineColumn y = line_column(kText, kText.find('y'));
  EXPECT_EQ(y.line, 2u);
  EXPECT_EQ(y.column, 4u);
  EXPECT_EQ(line_at(kText, kText.find('y')), "\xc3\xa9x y");
  EXPECT_EQ(line_at(kText, 1), "ab");
}

TEST(PrintDiagnostic, ShowsLineAndCaretUnderTheRange) {
  constexpr std::string_view kSource = "struct P {\n\ta: Foo<Bar>,\n}\n";
  std::size_t begin = kSource.find("Foo");
  std::ostringstream out;
  print_diagnostic(out, "x.rs", kSource, ByteRange{begin, begin + 8}, "bad type");
  EXPECT_EQ(out.str(),
            "x.rs:2:5: error: bad type\n"
            "  |\n"
            "2 | \ta: Foo<Bar>,\n"
            "  | \t   ^^^^^^^^\n");
}

TEST(PrintDiagnostic, RangeOverSeveralLinesStopsAtTheFirstLineEnd) {
  constexpr std::string_view kSource = "enum E {\n  A,\n}";
  std::ostringstream out;
  print_diagnostic(out, "e.rs", kSource, ByteRange{0, kSource.size()}, "m");
  EXPECT_EQ(out.str(), "e.rs:1:1: error: m\n  |\n1 | enum E {\n  | ^^^^^^^^\n");
}

}  // namespace
}  // namespace quarm::expand
