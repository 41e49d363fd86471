// One derive call across the C ABI: decode the input buffer, run a derive
// function, encode its output. Every exception ends here and becomes a
// status; the derive function is a parameter so tests can drive the failure
// paths with a function that throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bridge/quarm_engine.h"
#include "lib.h"
#include "syntax/token.h"

namespace quarm::bridge {

using DeriveFunction = syntax::TokenStream (*)(DeriveKind, const syntax::TokenStream&);

// The body of quarm_engine_expand with `derive` as the engine.
std::uint32_t expand_with(DeriveFunction derive, std::uint32_t kind, const std::uint8_t* input,
                          std::size_t input_len, quarm_buffer* output) noexcept;

}  // namespace quarm::bridge
