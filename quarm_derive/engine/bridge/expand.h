// One derive call across the C ABI: decode the input buffer, run a derive
// function, encode its output. Every exception ends here and becomes a
// status; the derive function is a parameter so tests can drive the failure
// paths with a function that throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/function_ref.h"
#include "base/internal_error.h"
#include "bridge/quarm_engine.h"
#include "lib.h"
#include "syntax/lex/token.h"

namespace quarm::bridge {

using DeriveFunction = syntax::TokenStream (*)(DeriveKind, const syntax::TokenStream&);
using DeriveRef = FunctionRef<syntax::TokenStream(DeriveKind, const syntax::TokenStream&)>;

// Thrown by a derive function when the definition nests beyond the limit it
// runs with; becomes QUARM_STATUS_TOO_DEEP with the message.
struct NestingTooDeep : MessageError {
  using MessageError::MessageError;
};

// The body of quarm_engine_expand with `derive` as the engine.
std::uint32_t expand_with(DeriveRef derive, std::uint32_t kind, const std::uint8_t* input,
                          std::size_t input_len, quarm_buffer* output) noexcept;

}  // namespace quarm::bridge
