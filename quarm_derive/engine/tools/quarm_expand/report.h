// Diagnostics printed the way the compiler prints them:
//
//   src/a.rs:3:8: error: expected `,`
//     |
//   3 | struct P { a: i32 b: u8 }
//     |                   ^
//
// A line longer than kShownLineChars characters is shown as a window of that
// many characters around the caret, with `...` where it was cut, so that the
// output per diagnostic is bounded whatever the length of the line.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "source_lines.h"
#include "source_map.h"

namespace quarm::expand {

inline constexpr std::size_t kShownLineChars = 100;
// Characters kept before the caret when a line is cut.
inline constexpr std::size_t kCharsBeforeCaret = 40;

void print_diagnostic(std::ostream& out, std::string_view file_name, const SourceLines& source,
                      ByteRange range, std::string_view message);

}  // namespace quarm::expand
