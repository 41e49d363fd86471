/*
 * Builds two tables in one pass over the text, the offset where each line begins and a running
 * character count per block, and answers position queries from them. A line is found by binary
 * search, a column by subtracting two character counts.
 */
#include "source_lines.h"

#include <algorithm>

namespace quarm::expand {
namespace {

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

SourceLines::SourceLines(std::string_view text) : text_(text) {
  line_begins_.push_back(0);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % kBlockBytes == 0) chars_before_block_.push_back(chars);
    if (text[i] == '\n') line_begins_.push_back(i + 1);
    if (!is_utf8_continuation(text[i])) chars += 1;
  }
  // An offset equal to the text size is valid and may fall on a block boundary: for 512 bytes the
  // loop stores counts for 0 and 256, and chars_before(512) reads entry 2. Empty text gets its
  // single entry here too.
  if (text.size() % kBlockBytes == 0) chars_before_block_.push_back(chars);
}

std::size_t SourceLines::line_index(std::size_t offset) const {
  // The last line that begins at or before `offset`.
  auto after = std::upper_bound(line_begins_.begin(), line_begins_.end(), offset);
  // The first line begins at 0, so `after` is past the first entry and the subtraction cannot
  // wrap.
  return static_cast<std::size_t>(after - line_begins_.begin()) - 1;
}

std::size_t SourceLines::chars_before(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  std::size_t block = offset / kBlockBytes;
  std::size_t from = block * kBlockBytes;
  // Offset 600 takes the stored count for 512 and counts the remaining 88 bytes.
  return chars_before_block_[block] +
         static_cast<std::size_t>(std::count_if(text_.begin() + static_cast<std::ptrdiff_t>(from),
                                                text_.begin() + static_cast<std::ptrdiff_t>(offset),
                                                [](char c) { return !is_utf8_continuation(c); }));
}

std::size_t SourceLines::chars_between(std::size_t begin, std::size_t end) const {
  if (end <= begin) return 0;
  return chars_before(end) - chars_before(begin);
}

LineColumn SourceLines::line_column(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  std::size_t line = line_index(offset);
  return LineColumn{line + 1, chars_between(line_begins_[line], offset) + 1};
}

std::string_view SourceLines::line_at(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  std::size_t line = line_index(offset);
  std::size_t begin = line_begins_[line];
  std::size_t end = line + 1 < line_begins_.size() ? line_begins_[line + 1] - 1 : text_.size();
  if (end > begin && text_[end - 1] == '\r') end -= 1;
  return text_.substr(begin, end - begin);
}

}  // namespace quarm::expand
