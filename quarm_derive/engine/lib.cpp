// The derive entry points: parse, hand the definition to its generator, and
// turn a failure into compile-error invocations.
#include "lib.h"

#include <string>
#include <utility>

#include "base/internal_error.h"
#include "de/de.h"
#include "ser/ser.h"
#include "syntax/diagnostic.h"
#include "syntax/parse/parse.h"

namespace quarm {

Expansion derive_within(DeriveKind kind, const syntax::TokenStream& input, std::size_t max_depth) {
  auto parsed = syntax::parse_derive_input(input, max_depth);
  if (auto* error = syntax::get_if<syntax::ParseError>(&parsed)) {
    return Expansion{syntax::to_compile_errors(error->diagnostics),
                     error->nesting_limit ? error->message() : std::string()};
  }
  auto& definition = syntax::get<syntax::DeriveInput>(parsed);
  auto result = kind == DeriveKind::Serialize ? ser::expand_derive_serialize(definition)
                                              : de::expand_derive_deserialize(definition);
  if (auto* tokens = syntax::get_if<syntax::TokenStream>(&result)) return {std::move(*tokens), {}};
  const auto& diagnostics = syntax::get<Vec<syntax::Diagnostic>>(result);
  // A failure without a diagnostic would print as empty output: the derive
  // would silently generate nothing.
  if (diagnostics.empty()) throw InternalError("derive failed without a diagnostic");
  return {syntax::to_compile_errors(diagnostics), {}};
}

syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input) {
  return derive_within(kind, input, syntax::kMaxParseDepth).tokens;
}

syntax::TokenStream derive_serialize(const syntax::TokenStream& input) {
  return derive(DeriveKind::Serialize, input);
}

syntax::TokenStream derive_deserialize(const syntax::TokenStream& input) {
  return derive(DeriveKind::Deserialize, input);
}

}  // namespace quarm
