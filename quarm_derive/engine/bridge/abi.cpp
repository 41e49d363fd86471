// The exported C functions of quarm_engine.h.
#include <cstdlib>
#include <utility>

#include "bridge/expand.h"
#include "bridge/quarm_engine.h"
#include "lib.h"
#include "syntax/parse/parse_stream.h"

// The C header repeats the parser's limits as its own constants; if one side changes alone, the
// build stops here.
static_assert(QUARM_NESTING_LIMIT == quarm::syntax::kMaxParseDepth);
static_assert(QUARM_DEEP_NESTING_LIMIT == quarm::syntax::kDeepParseDepth);

extern "C" std::uint32_t quarm_engine_abi_version(void) {
  return QUARM_ENGINE_ABI_VERSION;
}

// Uses the default depth limit. If the derive reports input nested too deep, its tokens are
// dropped and the exception makes expand_with return QUARM_STATUS_TOO_DEEP with the message.
extern "C" std::uint32_t quarm_engine_expand(std::uint32_t kind, const std::uint8_t* input,
                                             std::size_t input_len, quarm_buffer* output) {
  auto derive = [](quarm::DeriveKind kind, const quarm::syntax::TokenStream& tokens) {
    quarm::Expansion expansion = quarm::derive_within(kind, tokens, quarm::syntax::kMaxParseDepth);
    if (!expansion.too_deep.empty()) throw quarm::bridge::NestingTooDeep(expansion.too_deep);
    return std::move(expansion.tokens);
  };
  return quarm::bridge::expand_with(derive, kind, input, input_len, output);
}

// Here the caller sets the depth, and the derive's tokens are returned even when it reports too
// deep nesting.
extern "C" std::uint32_t quarm_engine_expand_with_limits(std::uint32_t kind,
                                                         const std::uint8_t* input,
                                                         std::size_t input_len,
                                                         std::size_t max_depth,
                                                         quarm_buffer* output) {
  auto derive = [max_depth](quarm::DeriveKind kind, const quarm::syntax::TokenStream& tokens) {
    return quarm::derive_within(kind, tokens, max_depth).tokens;
  };
  return quarm::bridge::expand_with(derive, kind, input, input_len, output);
}

// Matches the malloc in expand_with's helpers. A null `data`, as in an empty buffer, is allowed.
// The buffer comes by value, so the caller's copy still holds the old pointer.
extern "C" void quarm_engine_free(quarm_buffer buffer) {
  std::free(buffer.data);
}
