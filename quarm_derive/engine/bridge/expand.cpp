#include "bridge/expand.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "base/internal_error.h"
#include "base/optional.h"
#include "base/vec.h"
#include "bridge/wire.h"
#include "syntax/diagnostic.h"

namespace quarm::bridge {
namespace {

// Copies `bytes` into a malloc'ed buffer (released by quarm_engine_free).
// Returns `status`, or QUARM_STATUS_OUT_OF_MEMORY when the copy fails.
std::uint32_t hand_out(std::string_view bytes, std::uint32_t status, quarm_buffer* output) {
  *output = quarm_buffer{nullptr, 0};
  if (bytes.empty()) return status;
  void* data = std::malloc(bytes.size());
  if (data == nullptr) return QUARM_STATUS_OUT_OF_MEMORY;
  std::memcpy(data, bytes.data(), bytes.size());
  *output = quarm_buffer{static_cast<std::uint8_t*>(data), bytes.size()};
  return status;
}

// Encodes `tokens` straight into a malloc'ed buffer (released by
// quarm_engine_free).
std::uint32_t hand_out_tokens(const syntax::TokenStream& tokens, quarm_buffer* output) {
  *output = quarm_buffer{nullptr, 0};
  const std::size_t size = encoded_wire_size(tokens);
  auto* data = static_cast<std::uint8_t*>(std::malloc(size));
  if (data == nullptr) return QUARM_STATUS_OUT_OF_MEMORY;
  try {
    encode_wire_to(tokens, data);
  } catch (...) {
    std::free(data);
    throw;
  }
  *output = quarm_buffer{data, size};
  return QUARM_STATUS_OK;
}

// The derive `kind` names; nothing for a number no derive has.
Optional<DeriveKind> derive_kind(std::uint32_t kind) {
  switch (kind) {
    case QUARM_DERIVE_SERIALIZE:
      return DeriveKind::Serialize;
    case QUARM_DERIVE_DESERIALIZE:
      return DeriveKind::Deserialize;
    default:
      return kNone;
  }
}

std::uint32_t run(DeriveRef derive, std::uint32_t kind, const std::uint8_t* input,
                  std::size_t input_len, quarm_buffer* output) {
  const Optional<DeriveKind> derive_as = derive_kind(kind);
  if (!derive_as) {
    return hand_out("unknown derive kind " + std::to_string(kind), QUARM_STATUS_BAD_KIND, output);
  }
  syntax::TokenStream tokens;
  try {
    tokens = decode_wire(std::span<const std::uint8_t>(input, input_len));
  } catch (const MalformedWire& e) {
    return hand_out(e.what(), QUARM_STATUS_MALFORMED_INPUT, output);
  } catch (const WireTooDeep& e) {
    // The compiler can hand over such input: a compile error at the first
    // group too deep, not a failure.
    return hand_out_tokens(
        syntax::to_compile_errors({syntax::Diagnostic{e.what(), e.span, e.span}}), output);
  }
  return hand_out_tokens(derive(*derive_as, tokens), output);
}

}  // namespace

std::uint32_t expand_with(DeriveRef derive, std::uint32_t kind, const std::uint8_t* input,
                          std::size_t input_len, quarm_buffer* output) noexcept {
  if (output == nullptr) return QUARM_STATUS_MALFORMED_INPUT;
  *output = quarm_buffer{nullptr, 0};
  if (input == nullptr && input_len != 0) {
    return hand_out("token wire: no input buffer", QUARM_STATUS_MALFORMED_INPUT, output);
  }
  // Catching here keeps every exception of decoding, the derive and
  // encoding on this side; building a message can itself run out of memory,
  // hence the nested handlers.
  try {
    try {
      return run(derive, kind, input, input_len, output);
    } catch (const NestingTooDeep& e) {
      return hand_out(e.what(), QUARM_STATUS_TOO_DEEP, output);
    } catch (const std::bad_alloc&) {
      return QUARM_STATUS_OUT_OF_MEMORY;
    } catch (const InternalError& e) {
      return hand_out(e.what(), QUARM_STATUS_INTERNAL_ERROR, output);
    } catch (const std::exception& e) {
      return hand_out(std::string("internal error in the derive engine: ") + e.what(),
                      QUARM_STATUS_INTERNAL_ERROR, output);
    } catch (...) {
      return hand_out("internal error in the derive engine: unknown exception",
                      QUARM_STATUS_INTERNAL_ERROR, output);
    }
  } catch (...) {
    *output = quarm_buffer{nullptr, 0};
    return QUARM_STATUS_OUT_OF_MEMORY;
  }
}

}  // namespace quarm::bridge
