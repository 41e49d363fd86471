#include "source_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace quarm::expand {
namespace {

TEST(SourceLines, CountsCharactersNotBytes) {
  constexpr std::string_view kText = "ab\n\xc3\xa9x y";  // "é" is two bytes
  SourceLines lines(kText);
  EXPECT_EQ(lines.line_column(0).column, 1u);
  LineColumn y = lines.line_column(kText.find('y'));
  EXPECT_EQ(y.line, 2u);
  EXPECT_EQ(y.column, 4u);
  EXPECT_EQ(lines.line_at(kText.find('y')), "\xc3\xa9x y");
  EXPECT_EQ(lines.line_at(1), "ab");
  EXPECT_EQ(lines.line_at(2), "ab");  // the line break belongs to its line
}

TEST(SourceLines, LineBreaksAndEndsOfText) {
  SourceLines lines("a\r\n\nb\n");
  EXPECT_EQ(lines.line_at(0), "a");  // without the carriage return
  EXPECT_EQ(lines.line_column(3).line, 2u);
  EXPECT_EQ(lines.line_at(3), "");
  EXPECT_EQ(lines.line_column(4).line, 3u);
  EXPECT_EQ(lines.line_column(6).line, 4u);   // after the last line break
  EXPECT_EQ(lines.line_column(99).line, 4u);  // past the end: the end
  EXPECT_EQ(lines.line_at(99), "");
  SourceLines empty("");
  EXPECT_EQ(empty.line_column(0).line, 1u);
  EXPECT_EQ(empty.line_at(0), "");
}

// Columns across the index's internal blocks agree with a plain count.
TEST(SourceLines, ColumnsOnALongLineMatchACharacterCount) {
  std::string text = "x\n";
  for (int i = 0; i < 700; ++i) text += (i % 3 == 0) ? "\xc3\xa9" : "ab";
  SourceLines lines(text);
  std::size_t column = 1;
  for (std::size_t offset = 2; offset <= text.size(); ++offset) {
    bool continuation =
        offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80;
    if (!continuation) {
      LineColumn at = lines.line_column(offset);
      ASSERT_EQ(at.line, 2u) << offset;
      ASSERT_EQ(at.column, column) << offset;
    }
    if (offset < text.size() && !continuation) column += 1;
  }
  EXPECT_EQ(lines.chars_between(2, text.size()), column - 1);
}

}  // namespace
}  // namespace quarm::expand
