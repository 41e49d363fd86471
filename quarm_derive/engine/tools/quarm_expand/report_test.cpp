/*
 * Pins down the exact text of printed diagnostics, including how long lines are cut. Short inputs
 * are compared as whole output, while most window cases go through a helper that extracts the
 * source and caret lines. The table-driven test works out the window's start from the printed
 * caret and checks the text, the dots and the caret count against it, so the table needs no window
 * offsets.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace quarm::expand {
namespace {

// The tab counts as one character, which puts `Foo` at column 5. The caret line repeats the tab so
// that the carets line up at any tab width.
TEST(PrintDiagnostic, ShowsLineAndCaretUnderTheRange) {
  constexpr std::string_view kSource = "struct P {\n\ta: Foo<Bar>,\n}\n";
  std::size_t begin = kSource.find("Foo");
  std::ostringstream out;
  print_diagnostic(out, "x.rs", SourceLines(kSource), ByteRange{begin, begin + 8}, "bad type");
  EXPECT_EQ(out.str(),
            "x.rs:2:5: error: bad type\n"
            "  |\n"
            "2 | \ta: Foo<Bar>,\n"
            "  | \t   ^^^^^^^^\n");
}

TEST(PrintDiagnostic, RangeOverSeveralLinesStopsAtTheFirstLineEnd) {
  constexpr std::string_view kSource = "enum E {\n  A,\n}";
  std::ostringstream out;
  // The range covers all three lines, but the carets stop after the eight characters of `enum E
  // {`.
  print_diagnostic(out, "e.rs", SourceLines(kSource), ByteRange{0, kSource.size()}, "m");
  EXPECT_EQ(out.str(), "e.rs:1:1: error: m\n  |\n1 | enum E {\n  | ^^^^^^^^\n");
}

// The source line and the caret line printed for a diagnostic on the
// single-line `source`, at 1-based `column` over `width` bytes.
struct Printed {
  std::string source_line;
  std::string caret_line;
};

// Relies on the fixed layout of four lines: header, empty gutter, source, carets. The source must
// therefore be a single line; the third and fourth lines are cut out between newlines.
Printed print_at(const std::string& source, std::size_t column, std::size_t width) {
  std::ostringstream out;
  // Columns start at 1 and offsets at 0, so column 30 with width 3 becomes bytes 29 to 32, end
  // excluded.
  print_diagnostic(out, "l.rs", SourceLines(source), ByteRange{column - 1, column - 1 + width},
                   "m");
  std::string text = out.str();
  std::size_t first = text.find('\n');
  std::size_t second = text.find('\n', first + 1);
  std::size_t third = text.find('\n', second + 1);
  std::size_t fourth = text.find('\n', third + 1);
  return Printed{text.substr(second + 1, third - second - 1),
                 text.substr(third + 1, fourth - third - 1)};
}

// "abc...zabc..." of length n.
std::string letters(std::size_t n) {
  std::string line;
  // Neighbouring characters differ, so a window shifted by one place does not match.
  for (std::size_t i = 0; i < n; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}

TEST(PrintDiagnostic, LongLineIsCutAroundTheCaret) {
  const std::string line = letters(1000);
  struct Case {
    std::size_t column;
    std::size_t width;
    bool cut_before;
    bool cut_after;
  };
  // Column 500 is offset 499, and the window is bytes 459 to 559. For column 995 only 6 characters
  // remain from the caret on, so the start moves back from 954 to 900 to keep 100 shown.
  const Case cases[] = {
      {1, 1, false, true},     // at the start: the first characters
      {30, 3, false, true},    // fewer than the context before the caret
      {500, 4, true, true},    // in the middle
      {995, 2, true, false},   // near the end: the last characters
      {1000, 1, true, false},  // the last character
      {1001, 0, true, false},  // just past the end (an error at the end of input)
      {490, 600, true, true},  // a range longer than the window stops at its edge
  };
  const std::string gutter = "1 | ";
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    Printed printed = print_at(line, c.column, c.width);
    ASSERT_EQ(printed.source_line.substr(0, gutter.size()), gutter);
    std::string shown = printed.source_line.substr(gutter.size());
    std::string prefix = c.cut_before ? "..." : "";
    std::string suffix = c.cut_after ? "..." : "";
    ASSERT_GE(shown.size(), prefix.size() + suffix.size());
    ASSERT_EQ(shown.substr(0, prefix.size()), prefix);
    ASSERT_EQ(shown.substr(shown.size() - suffix.size()), suffix);
    std::string window = shown.substr(prefix.size(), shown.size() - prefix.size() - suffix.size());
    ASSERT_EQ(window.size(), kShownLineChars);
    // The window is the piece of the line that starts where the caret says.
    std::size_t caret = printed.caret_line.find('^');
    ASSERT_NE(caret, std::string::npos);
    // Both gutters are four characters wide. Blanks also stand in for the three leading dots,
    // which keeps the caret under its character.
    EXPECT_EQ(printed.caret_line.substr(0, caret), "  | " + std::string(caret - 4, ' '));
    // For column 500 the caret is found at 47; minus the gutter's 4 and the dots' 3 that leaves
    // 40, so the window begins at 499 - 40 = 459.
    std::size_t caret_in_window = caret - gutter.size() - prefix.size();
    ASSERT_GE(c.column - 1, caret_in_window);
    std::size_t window_begin = c.column - 1 - caret_in_window;
    EXPECT_EQ(window, line.substr(window_begin, kShownLineChars));
    EXPECT_EQ(window_begin > 0, c.cut_before);
    EXPECT_EQ(window_begin + kShownLineChars < line.size(), c.cut_after);
    // Only a window cut on both sides must have the full context before the caret; near either end
    // of the line the count shifts.
    if (c.cut_before && c.cut_after) {
      EXPECT_EQ(caret_in_window, kCharsBeforeCaret);
    }
    std::size_t carets = printed.caret_line.size() - caret;
    EXPECT_EQ(printed.caret_line.substr(caret), std::string(carets, '^'));
    // For column 490 and width 600, 60 characters remain in the window, so 60 carets are expected.
    // Just past the end none remain, and the minimum of one applies.
    std::size_t to_window_end = window_begin + kShownLineChars - (c.column - 1);
    EXPECT_EQ(carets, std::max<std::size_t>(1, std::min(c.width, to_window_end)));
  }
}

TEST(PrintDiagnostic, LineOfExactlyTheWindowIsPrintedWhole) {
  // Pins the boundary: 100 characters are printed whole, and 101 are cut. With the caret at offset
  // 89 only 12 characters remain from there, so the window slides back to start at offset 1 and
  // just the first letter is lost.
  Printed whole = print_at(letters(kShownLineChars), 90, 1);
  EXPECT_EQ(whole.source_line, "1 | " + letters(kShownLineChars));
  Printed cut = print_at(letters(kShownLineChars + 1), 90, 1);
  EXPECT_EQ(cut.source_line, "1 | ..." + letters(kShownLineChars + 1).substr(1));
}

TEST(PrintDiagnostic, WindowCountsCharactersNotBytes) {
  // 300 two-byte characters, the caret on an ASCII `x`, then 300 more.
  const std::string e_acute = "\xc3\xa9";
  std::string line;
  for (int i = 0; i < 300; ++i) line += e_acute;
  line += "x";
  for (int i = 0; i < 300; ++i) line += e_acute;
  std::ostringstream out;
  // This is byte offset 600, while the expected column is 301 because each two-byte character
  // counts once.
  std::size_t x = line.find('x');
  print_diagnostic(out, "u.rs", SourceLines(line), ByteRange{x, x + 1}, "m");
  std::string expected_line = "1 | ...";
  for (std::size_t i = 0; i < kCharsBeforeCaret; ++i) expected_line += e_acute;
  expected_line += "x";
  // The 40 characters before `x`, `x` itself and 59 after it make up the 100 shown.
  for (std::size_t i = kCharsBeforeCaret + 1; i < kShownLineChars; ++i) expected_line += e_acute;
  expected_line += "...";
  EXPECT_EQ(out.str(), "u.rs:1:301: error: m\n  |\n" + expected_line + "\n  | " +
                           std::string(3 + kCharsBeforeCaret, ' ') + "^\n");
}

}  // namespace
}  // namespace quarm::expand
