#include "report.h"

#include <algorithm>
#include <string>

namespace quarm::expand {
namespace {

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The characters of `text` as blanks (tabs kept, so the caret lines up).
std::string blank_like(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out += '\t';
    } else if (!is_utf8_continuation(c)) {
      out += ' ';
    }
  }
  return out;
}

// Byte offset `chars` characters after `offset` in `line` (or its end).
std::size_t forward_chars(std::string_view line, std::size_t offset, std::size_t chars) {
  while (offset < line.size() && chars > 0) {
    offset += 1;
    while (offset < line.size() && is_utf8_continuation(line[offset])) offset += 1;
    chars -= 1;
  }
  return offset;
}

// Byte offset `chars` characters before `offset` in `line` (or 0).
std::size_t backward_chars(std::string_view line, std::size_t offset, std::size_t chars) {
  while (offset > 0 && chars > 0) {
    offset -= 1;
    while (offset > 0 && is_utf8_continuation(line[offset])) offset -= 1;
    chars -= 1;
  }
  return offset;
}

// The part of a line that is printed: bytes [begin, end) of the line.
struct Window {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The whole line when it is short enough, else kShownLineChars characters
// with kCharsBeforeCaret of them before the caret (fewer at the line's start,
// more when the line ends sooner).
Window window_around(std::string_view line, std::size_t line_chars, std::size_t caret) {
  if (line_chars <= kShownLineChars) return Window{0, line.size()};
  std::size_t begin = backward_chars(line, caret, kCharsBeforeCaret);
  std::size_t before = 0;
  for (std::size_t i = begin; i < caret; ++i) before += is_utf8_continuation(line[i]) ? 0 : 1;
  std::size_t end = forward_chars(line, caret, kShownLineChars - before);
  std::size_t after = 0;
  for (std::size_t i = caret; i < end; ++i) after += is_utf8_continuation(line[i]) ? 0 : 1;
  begin = backward_chars(line, begin, kShownLineChars - before - after);
  return Window{begin, end};
}

}  // namespace

void print_diagnostic(std::ostream& out, std::string_view file_name, const SourceLines& source,
                      ByteRange range, std::string_view message) {
  std::string_view text = source.text();
  std::size_t begin = std::min(range.begin, text.size());
  LineColumn at = source.line_column(begin);
  out << file_name << ':' << at.line << ':' << at.column << ": error: " << message << '\n';
  std::string_view line = source.line_at(begin);
  std::size_t line_begin = static_cast<std::size_t>(line.data() - text.data());
  std::size_t caret = std::min(begin - line_begin, line.size());
  Window shown =
      window_around(line, source.chars_between(line_begin, line_begin + line.size()), caret);
  // The caret runs to the end of the range or, for a range over several
  // lines or past the window, to the end of what is shown; at least one
  // character.
  std::size_t end = std::clamp(range.end, begin, line_begin + shown.end);
  std::size_t width = std::max<std::size_t>(1, source.chars_between(begin, end));
  const char* cut_before = shown.begin > 0 ? "..." : "";
  const char* cut_after = shown.end < line.size() ? "..." : "";
  std::string number = std::to_string(at.line);
  std::string gutter(number.size(), ' ');
  out << gutter << " |\n";
  out << number << " | " << cut_before << line.substr(shown.begin, shown.end - shown.begin)
      << cut_after << '\n';
  out << gutter << " | " << (shown.begin > 0 ? "   " : "")
      << blank_like(line.substr(shown.begin, caret - shown.begin)) << std::string(width, '^')
      << '\n';
}

}  // namespace quarm::expand
