// Formatting generated Rust through rustfmt when it is installed.
#pragma once

#include <string>
#include "base/optional.h"

namespace quarm::expand {

// The formatted text, or nothing when rustfmt is not on PATH or rejects the
// input (the caller then prints the text unformatted).
quarm::Optional<std::string> format_with_rustfmt(const std::string& text);

}  // namespace quarm::expand
