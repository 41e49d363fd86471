// The Rust source expanded when quarm-expand is given no FILE.
#pragma once

#include <string_view>

namespace quarm::expand {

inline constexpr std::string_view kSampleName = "<sample>";
std::string_view builtin_sample();

}  // namespace quarm::expand
