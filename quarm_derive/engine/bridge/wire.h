// The token wire format of WIRE.md: token streams to flat byte buffers and
// back. Both directions walk the trees with an explicit stack, so nesting
// depth costs heap, never call stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/internal_error.h"
#include "base/vec.h"
#include "syntax/lex/token.h"

namespace quarm::bridge {

inline constexpr std::uint32_t kWireVersion = 1;

// A buffer that does not follow the wire format.
class MalformedWire : public MessageError {
 public:
  using MessageError::MessageError;
};

// The deepest nesting of groups the engine takes, as for source text: its
// walks over token trees (copies, comparisons, printing, destructors)
// recurse, so deeper input would overflow the call stack. Types and
// expressions have their own, lower limit (syntax/parse_stream.h).
inline constexpr std::size_t kMaxWireDepth = 4096;

// A well-formed buffer whose groups nest too deep. `span` is that of the
// first group too deep; the message is a user's diagnostic.
class WireTooDeep : public MessageError {
 public:
  WireTooDeep(syntax::Span span, std::size_t max_depth)
      : MessageError("delimiters nested too deeply (more than " + std::to_string(max_depth) +
                     " levels)"),
        span(span) {}

  syntax::Span span;
};

// Decodes a whole buffer; throws MalformedWire, or WireTooDeep for a buffer
// that is well-formed but nests groups deeper than `max_depth` (the deep
// part is checked, never built).
syntax::TokenStream decode_wire(std::span<const std::uint8_t> bytes,
                                std::size_t max_depth = kMaxWireDepth);

// Encodes `tokens`; throws InternalError for a token the format cannot hold
// (punctuation that is not one ASCII character, text longer than 4 GiB).
Vec<std::uint8_t> encode_wire(const syntax::TokenStream& tokens);
// The same in two steps, so the engine can write its output straight into
// the buffer it hands out: the size of the encoding, then the encoding
// written to `out`, which has room for that many bytes.
std::size_t encoded_wire_size(const syntax::TokenStream& tokens);
void encode_wire_to(const syntax::TokenStream& tokens, std::uint8_t* out);

}  // namespace quarm::bridge
