#include "round_trip.h"

#include <variant>

#include "syntax/parse.h"
#include "syntax/parse_stream.h"
#include "syntax/print.h"

namespace quarm::expand {
namespace {

bool starts_definition(const syntax::ParseStream& input) {
  // Outer attributes and a visibility may come first.
  for (std::size_t i = 0; const syntax::TokenTree* token = input.peek(i); ++i) {
    if (token->is_ident("struct") || token->is_ident("enum") || token->is_ident("union")) {
      return true;
    }
    if (token->is_ident("fn") || token->is_ident("impl") || token->is_ident("mod") ||
        token->is_ident("use") || token->is_punct(';') ||
        token->is_group(syntax::Delimiter::Brace)) {
      return false;
    }
  }
  return false;
}

// Skips one item that is not a type definition: up to and including the
// next top-level `;` or brace group.
void skip_item(syntax::ParseStream& input) {
  while (!input.is_empty()) {
    const syntax::TokenTree& token = input.advance();
    if (token.is_punct(';') || token.is_group(syntax::Delimiter::Brace)) return;
  }
}

}  // namespace

RoundTripReport check_round_trip(const syntax::TokenStream& file) {
  RoundTripReport report;
  std::size_t depth = 0;
  syntax::ParseStream input(file, syntax::kCallSite, &depth);
  while (!input.is_empty()) {
    if (!starts_definition(input)) {
      skip_item(input);
      continue;
    }
    const syntax::TokenTree* begin = input.position();
    syntax::DeriveInput definition;
    try {
      definition = syntax::parse_derive_input(input);
    } catch (const syntax::ParseError& error) {
      report.failure = "a definition does not parse: " + error.message();
      return report;
    }
    ++report.definitions;
    const syntax::TokenStream original(begin, input.position());
    const syntax::TokenStream printed = syntax::to_tokens(definition);
    if (printed != original) {
      report.failure = "`" + definition.ident.name +
                       "` prints back differently:\n  read:    " + syntax::debug_string(original) +
                       "\n  printed: " + syntax::debug_string(printed);
      return report;
    }
  }
  return report;
}

}  // namespace quarm::expand
