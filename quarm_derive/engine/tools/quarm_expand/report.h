// Diagnostics printed the way the compiler prints them:
//
//   src/a.rs:3:8: error: expected `,`
//     |
//   3 | struct P { a: i32 b: u8 }
//     |                   ^
#pragma once

#include <ostream>
#include <string_view>

#include "source_map.h"

namespace quarm::expand {

void print_diagnostic(std::ostream& out, std::string_view file_name, std::string_view source,
                      ByteRange range, std::string_view message);

}  // namespace quarm::expand
