// Lines and columns of a source text, indexed once so that placing a
// diagnostic costs the same however long the file or its lines are.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/vec.h"

namespace quarm::expand {

struct LineColumn {
  std::size_t line = 1;    // 1-based
  std::size_t column = 1;  // 1-based, in characters
};

class SourceLines {
 public:
  // Keeps a view of `text`: the text must outlive this index.
  explicit SourceLines(std::string_view text);

  std::string_view text() const { return text_; }

  // Offsets past the end count as the end of the text.
  LineColumn line_column(std::size_t offset) const;

  // The text of the line that contains `offset`, without its line break.
  std::string_view line_at(std::size_t offset) const;

  // Characters (not bytes) in text[begin, end).
  std::size_t chars_between(std::size_t begin, std::size_t end) const;

 private:
  // One character count per block of this many bytes: a column costs at
  // most one block of counting.
  static constexpr std::size_t kBlockBytes = 256;

  std::size_t line_index(std::size_t offset) const;
  std::size_t chars_before(std::size_t offset) const;

  std::string_view text_;
  quarm::Vec<std::size_t> line_begins_;
  // chars_before_block_[k]: characters in text[0, k * kBlockBytes).
  quarm::Vec<std::size_t> chars_before_block_;
};

}  // namespace quarm::expand
