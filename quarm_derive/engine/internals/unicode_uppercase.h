// Unicode letter-case test used by the rename rules.
#pragma once

namespace quarm::internals {

// True when `c` has the Unicode `Uppercase` property.
bool is_unicode_uppercase(char32_t c);

}  // namespace quarm::internals
