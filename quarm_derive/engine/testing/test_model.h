// Test support: the input tree of a definition written as Rust source, built
// the way a derive frame builds it (diagnostics collected, not checked).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/optional.h"
#include "base/vec.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "syntax/diagnostic.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace quarm::testing {

inline syntax::TokenStream lex_source(const std::string& text) {
  syntax::Span next = 0;
  auto lexed = syntax::lex(text, [&next](std::size_t, std::size_t) { return ++next; });
  if (auto* error = syntax::get_if<syntax::ParseError>(&lexed)) {
    ADD_FAILURE() << "lexing failed: " << error->message();
    return {};
  }
  return syntax::get<syntax::TokenStream>(std::move(lexed));
}

// Owns the parsed definition that the tree points into.
struct Model {
  std::unique_ptr<syntax::DeriveInput> input;
  Optional<internals::Container> cont;
  Vec<syntax::Diagnostic> diagnostics;
};

inline Model build_model(const std::string& source,
                         internals::Derive derive = internals::Derive::Serialize) {
  Model model;
  auto parsed = syntax::parse_derive_input(lex_source(source));
  if (auto* error = syntax::get_if<syntax::ParseError>(&parsed)) {
    ADD_FAILURE() << "parse failed: " << error->message();
    return model;
  }
  model.input = std::make_unique<syntax::DeriveInput>(syntax::get<syntax::DeriveInput>(parsed));
  internals::replace_receiver(*model.input);
  internals::Ctxt cx;
  model.cont = internals::Container::from_ast(cx, *model.input, derive);
  model.diagnostics = cx.check();
  return model;
}

}  // namespace quarm::testing
