// Diagnostics and parse errors: a message with the span range it points at.
#pragma once

#include <string>
#include <utility>

#include "base/vec.h"
#include "syntax/lex/token.h"

namespace quarm::syntax {

struct Diagnostic {
  std::string message;
  Span start = kCallSite;
  Span end = kCallSite;

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// A parse failure: one or more diagnostics. Thrown by the parser's node
// functions and caught where a failure is recoverable (attribute readers,
// the derive entry point).
struct ParseError {
  Vec<Diagnostic> diagnostics;
  // Set when the parse stopped at its nesting limit (DepthGuard): a run with
  // a higher limit may succeed.
  bool nesting_limit = false;

  ParseError() = default;
  // Out of line (diagnostic.cpp): errors are made at many places.
  ParseError(std::string message, Span start, Span end);
  ParseError(std::string message, Span span);

  const std::string& message() const { return diagnostics.front().message; }
};

// Prints diagnostics as `::core::compile_error! { "message" }` invocations:
// `::core::compile_error!` carries the start span, the brace group and the
// string the end span.
TokenStream to_compile_errors(const Vec<Diagnostic>& diagnostics);

}  // namespace quarm::syntax
