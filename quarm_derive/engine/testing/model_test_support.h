// Test support for the input model: lexes a definition with one span per
// token, builds the model like a derive frame does, and describes each
// diagnostic by the source text it covers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/vec.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "model_dump.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace quarm::internals::testing {

struct LexedSource {
  std::string text;
  // Byte range of span k at index k - 1.
  Vec<std::pair<std::size_t, std::size_t>> ranges;
  syntax::TokenStream tokens;
};

inline LexedSource lex_source(std::string text) {
  LexedSource source;
  source.text = std::move(text);
  auto lexed = syntax::lex(source.text, [&source](std::size_t begin, std::size_t end) {
    source.ranges.emplace_back(begin, end);
    return static_cast<syntax::Span>(source.ranges.size());
  });
  if (auto* error = syntax::get_if<syntax::ParseError>(&lexed)) {
    ADD_FAILURE() << "lexing failed: " << error->message();
    return source;
  }
  source.tokens = syntax::get<syntax::TokenStream>(std::move(lexed));
  return source;
}

// `text` of the covered source, with `#n` for its n-th occurrence (n > 1),
// `<item>` for the whole definition and `<call site>` for span 0.
inline std::string describe_span(const LexedSource& source, syntax::Span start, syntax::Span end) {
  if (start == syntax::kCallSite && end == syntax::kCallSite) return "<call site>";
  if (start == syntax::kCallSite || end == syntax::kCallSite || start > source.ranges.size() ||
      end > source.ranges.size()) {
    return "<bad span " + std::to_string(start) + ".." + std::to_string(end) + ">";
  }
  std::size_t begin = source.ranges[start - 1].first;
  std::size_t finish = source.ranges[end - 1].second;
  if (finish < begin) return "<reversed span>";
  std::string covered = source.text.substr(begin, finish - begin);
  std::size_t first = source.text.find_first_not_of(" \n");
  std::size_t last = source.text.find_last_not_of(" \n");
  if (begin == first && finish == last + 1) return "<item>";
  int occurrence = 1;
  for (std::size_t pos = source.text.find(covered); pos < begin;
       pos = source.text.find(covered, pos + 1)) {
    ++occurrence;
  }
  return occurrence == 1 ? covered : covered + "#" + std::to_string(occurrence);
}

inline Vec<std::string> describe(const LexedSource& source,
                                 const Vec<syntax::Diagnostic>& diagnostics) {
  Vec<std::string> out;
  for (const syntax::Diagnostic& d : diagnostics) {
    out.push_back(d.message + " @ " + describe_span(source, d.start, d.end));
  }
  return out;
}

struct ModelOutcome {
  Vec<std::string> diagnostics;  // "message @ covered text"
  std::string dump;              // empty for a union
};

// Parses `text` as a definition, replaces `Self`, builds and checks the
// model as the derive frames do.
inline ModelOutcome build_model(const std::string& text, Derive derive = Derive::Serialize) {
  ModelOutcome outcome;
  LexedSource source = lex_source(text);
  auto parsed = syntax::parse_derive_input(source.tokens);
  if (auto* error = syntax::get_if<syntax::ParseError>(&parsed)) {
    outcome.diagnostics = describe(source, error->diagnostics);
    outcome.diagnostics.insert(outcome.diagnostics.begin(), "<parse error>");
    return outcome;
  }
  syntax::DeriveInput& input = syntax::get<syntax::DeriveInput>(parsed);
  replace_receiver(input);
  Ctxt cx;
  Optional<Container> cont = Container::from_ast(cx, input, derive);
  if (cont) outcome.dump = dump_model(*cont);
  outcome.diagnostics = describe(source, cx.check());
  return outcome;
}

}  // namespace quarm::internals::testing
