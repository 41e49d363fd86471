// The properties the fuzz targets check, shared with the corpus replay test
// in engine_tests so a committed finding stays a regression case without
// clang or libFuzzer.
//
// Each check runs one input through the engine and returns a description of
// the first broken property, or nothing. A crash, sanitizer report or hang
// inside the engine is a finding by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/internal_error.h"
#include "base/optional.h"
#include "base/vec.h"
#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "lib.h"
#include "syntax/lex/lexer.h"
#include "syntax/lex/token.h"
#include "testing/big_stack.h"

namespace quarm::fuzz {

using Failure = Optional<std::string>;

namespace detail {

inline void collect_spans(const syntax::TokenStream& tokens,
                          std::unordered_set<syntax::Span>& out) {
  for (const syntax::TokenTree& token : tokens) {
    out.insert(token.span);
    if (token.is_group()) collect_spans(token.children, out);
  }
}

// The first token whose span is neither the call site nor one of the input's.
inline Failure check_spans(const syntax::TokenStream& tokens,
                           const std::unordered_set<syntax::Span>& allowed) {
  for (const syntax::TokenTree& token : tokens) {
    if (token.span != syntax::kCallSite && !allowed.contains(token.span)) {
      return "output token `" + token.text + "` carries span " + std::to_string(token.span) +
             ", which is not in the input";
    }
    if (token.is_group()) {
      if (Failure failure = check_spans(token.children, allowed)) return failure;
    }
  }
  return kNone;
}

// Tokens as the compiler would rebuild them: invisible groups dissolved,
// spacing and spans dropped (re-lexing decides both).
inline void flatten_for_compare(const syntax::TokenStream& tokens, syntax::TokenStream& out) {
  for (const syntax::TokenTree& token : tokens) {
    if (token.is_group(syntax::Delimiter::None)) {
      flatten_for_compare(token.children, out);
      continue;
    }
    syntax::TokenTree copy = token;
    copy.span = syntax::kCallSite;
    copy.spacing = syntax::Spacing::Alone;
    copy.children.clear();
    if (token.is_group()) flatten_for_compare(token.children, copy.children);
    out.push_back(std::move(copy));
  }
}

// Every output token must be one the compiler accepts: an identifier that
// lexes as that identifier, a literal that lexes as one literal, and so on.
// Printing the output and lexing it back finds any that is not.
inline Failure check_relexes(const syntax::TokenStream& output) {
  auto relexed = syntax::lex(syntax::to_text(output),
                             [](std::size_t, std::size_t) { return syntax::kCallSite; });
  if (auto* error = syntax::get_if<syntax::ParseError>(&relexed)) {
    return "the output's text does not lex: " + error->message();
  }
  syntax::TokenStream expected;
  flatten_for_compare(output, expected);
  syntax::TokenStream actual;
  flatten_for_compare(syntax::get<syntax::TokenStream>(relexed), actual);
  if (actual != expected) return "the output's text lexes to other tokens";
  return kNone;
}

inline const char* kind_name(DeriveKind kind) {
  return kind == DeriveKind::Serialize ? "Serialize" : "Deserialize";
}

}  // namespace detail

// One derive of `input`: it returns code or compile errors whose tokens
// carry only the input's spans and can be rebuilt by the compiler; no input
// provokes an internal failure or any other exception.
inline Failure check_derive(DeriveKind kind, const syntax::TokenStream& input) {
  const std::string where = std::string(" (derive ") + detail::kind_name(kind) + ")";
  syntax::TokenStream output;
  try {
    output = derive(kind, input);
  } catch (const InternalError& e) {
    return "internal error: " + std::string(e.what()) + where;
  } catch (const std::exception& e) {
    return "exception: " + std::string(e.what()) + where;
  } catch (...) {
    return "unknown exception" + where;
  }
  if (output.empty()) return "empty output" + where;
  std::unordered_set<syntax::Span> spans;
  detail::collect_spans(input, spans);
  if (Failure failure = detail::check_spans(output, spans)) return *failure + where;
  if (Failure failure = detail::check_relexes(output)) return *failure + where;
  return kNone;
}

// The top-level items of a lexed file that look like definitions: each runs
// from the end of the previous item (a `;` or a brace group at top level) to
// the end of its own, and holds `struct`, `enum` or `union`.
inline quarm::Vec<syntax::TokenStream> split_definitions(const syntax::TokenStream& file) {
  quarm::Vec<syntax::TokenStream> items;
  syntax::TokenStream current;
  bool is_definition = false;
  for (const syntax::TokenTree& token : file) {
    current.push_back(token);
    if (token.is_ident("struct") || token.is_ident("enum") || token.is_ident("union")) {
      is_definition = true;
    }
    if (token.is_punct(';') || token.is_group(syntax::Delimiter::Brace)) {
      if (is_definition) items.push_back(std::move(current));
      current.clear();
      is_definition = false;
    }
  }
  if (is_definition) items.push_back(std::move(current));
  return items;
}

// The check on this thread's stack; see check_derive_source.
inline Failure check_derive_source_here(std::string_view text) {
  syntax::Span next = 0;
  auto lexed = syntax::lex_file(text, [&next](std::size_t, std::size_t) { return ++next; });
  if (syntax::holds_alternative<syntax::ParseError>(lexed)) return kNone;
  const syntax::TokenStream& file = syntax::get<syntax::TokenStream>(lexed);
  quarm::Vec<syntax::TokenStream> inputs = split_definitions(file);
  if (inputs.size() != 1) inputs.push_back(file);
  for (const syntax::TokenStream& input : inputs) {
    for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
      if (Failure failure = check_derive(kind, input)) return failure;
    }
  }
  return kNone;
}

namespace detail {

inline Failure check_expand_status(std::uint32_t kind, std::span<const std::uint8_t> bytes) {
  quarm_buffer output{nullptr, 0};
  const std::uint32_t status = quarm_engine_expand(kind, bytes.data(), bytes.size(), &output);
  const std::string message(reinterpret_cast<const char*>(output.data), output.len);
  const quarm::Vec<std::uint8_t> body(output.data, output.data + output.len);
  quarm_engine_free(output);
  const std::string where = " (kind " + std::to_string(kind) + ")";
  const bool known_kind = kind == QUARM_DERIVE_SERIALIZE || kind == QUARM_DERIVE_DESERIALIZE;
  switch (status) {
    case QUARM_STATUS_OK: {
      if (!known_kind) return "unknown kind accepted" + where;
      syntax::TokenStream decoded;
      try {
        // Generated code nests a few levels deeper than its input.
        decoded = bridge::decode_wire(body, SIZE_MAX);
      } catch (const bridge::MalformedWire& e) {
        return "the output buffer does not decode: " + std::string(e.what()) + where;
      }
      // Accepted, so the input decodes; the host maps only its own spans.
      std::unordered_set<syntax::Span> spans;
      collect_spans(bridge::decode_wire(bytes), spans);
      if (Failure failure = check_spans(decoded, spans)) return *failure + where;
      return kNone;
    }
    case QUARM_STATUS_INTERNAL_ERROR:
      return "internal error: " + message + where;
    case QUARM_STATUS_MALFORMED_INPUT:
      if (message.empty()) return "malformed input without a message" + where;
      return kNone;
    case QUARM_STATUS_BAD_KIND:
      if (known_kind) return "known kind refused" + where;
      return kNone;
    case QUARM_STATUS_TOO_DEEP:
      // The host retries at the deep limit on a large stack.
      if (!known_kind) return "unknown kind parsed" + where;
      if (message.find("levels deep") == std::string::npos) {
        return "too deep without the limit's message: " + message + where;
      }
      return kNone;
    default:
      return "status " + std::to_string(status) + where;
  }
}

}  // namespace detail

// Bytes as Rust source: anything that lexes is derived as a whole and item
// by item, with both derives.
//
// The checks run on a large stack of their own: fuzzing and replay builds
// are sanitizer builds, whose frames are several times those of the shipped
// engine, so nesting at the engine's limits would overflow the 8 MiB main
// thread there and nowhere else (testing/nesting_limits_test.cpp holds the
// real engine to its stack budget).
inline Failure check_derive_source(std::string_view text) {
  Failure failure;
  test_stack::run_on_big_stack([&] { failure = check_derive_source_here(text); });
  return failure;
}

// Bytes as an input buffer of the C ABI, for both derives and one unknown
// kind: the engine answers with output or a clean failure status.
inline Failure check_wire(std::span<const std::uint8_t> bytes) {
  Failure failure;
  test_stack::run_on_big_stack([&] {
    for (std::uint32_t kind : {QUARM_DERIVE_SERIALIZE, QUARM_DERIVE_DESERIALIZE, 7u}) {
      failure = detail::check_expand_status(kind, bytes);
      if (failure) return;
    }
  });
  return failure;
}

}  // namespace quarm::fuzz
