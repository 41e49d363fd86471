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

std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !is_utf8_continuation(c); }));
}

}  // namespace

void print_diagnostic(std::ostream& out, std::string_view file_name, std::string_view source,
                      ByteRange range, std::string_view message) {
  std::size_t begin = std::min(range.begin, source.size());
  LineColumn at = line_column(source, begin);
  out << file_name << ':' << at.line << ':' << at.column << ": error: " << message << '\n';
  std::string_view line = line_at(source, begin);
  std::size_t line_begin = static_cast<std::size_t>(line.data() - source.data());
  std::size_t column_bytes = begin - line_begin;
  // The caret runs to the end of the range or, for a range over several
  // lines, to the end of the first line; at least one character.
  std::size_t end = std::clamp(range.end, begin, line_begin + line.size());
  std::size_t width = std::max<std::size_t>(1, char_count(source.substr(begin, end - begin)));
  std::string number = std::to_string(at.line);
  std::string gutter(number.size(), ' ');
  out << gutter << " |\n";
  out << number << " | " << line << '\n';
  out << gutter << " | " << blank_like(line.substr(0, std::min(column_bytes, line.size())))
      << std::string(width, '^') << '\n';
}

}  // namespace quarm::expand
