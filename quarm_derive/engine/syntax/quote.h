// Quasi-quoting: token templates written as the Rust they produce.
//
//   static const Template kCall{"_quarm::Serializer::serialize_unit_struct(__serializer, #name)"};
//   TokenStream out = kCall.expand({{"name", name_tokens}});
//
// `#name` interpolates a binding; `#( ... )*` repeats its body once per
// element of the list bindings used inside it, and `#( ... ),*` (any single
// punctuation character) puts that separator between repetitions. A scalar
// binding inside a repetition is repeated as is; the list bindings of one
// repetition must have equal lengths. `#` followed by anything else (as in
// `#[doc(hidden)]`) is a plain `#` token.
//
// The template text is checked at compile time (balanced delimiters, well
// formed `#` uses), so a malformed template fails our build, never a user's.
// It is lexed once, when the Template is constructed; make each Template a
// function-local `static const`.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace quarm::syntax {

// The text of a template, validated when constructed from a literal in a
// constant expression. Invalid text makes the constant evaluation fail.
class TemplateText {
 public:
  template <std::size_t N>
  consteval TemplateText(const char (&text)[N])  // NOLINT: implicit from literals by design
      : text_(text, N - 1) {
    validate(text_);
  }
  std::string_view text() const { return text_; }

  // Throws (which is a compile error in a constant expression) when `text` is
  // not a valid template.
  static consteval void validate(std::string_view text);

 private:
  std::string_view text_;
};

// The value bound to a template name: one token sequence, or a list of them
// for use inside repetitions.
class Binding {
 public:
  Binding(std::string_view name, TokenStream tokens);
  Binding(std::string_view name, TokenTree token);
  Binding(std::string_view name, std::vector<TokenStream> list);

  std::string_view name() const { return name_; }
  bool is_list() const { return is_list_; }
  const TokenStream& tokens() const { return tokens_; }
  const std::vector<TokenStream>& list() const { return list_; }

 private:
  std::string_view name_;
  bool is_list_ = false;
  TokenStream tokens_;
  std::vector<TokenStream> list_;
};

class Template {
 public:
  explicit Template(TemplateText text);

  // Expands with every template token carrying `span` (the call site unless
  // given); interpolated tokens keep their own spans. An unknown name, or
  // list bindings of unequal length in one repetition, throws InternalError.
  TokenStream expand(std::initializer_list<Binding> bindings, Span span = kCallSite) const;
  TokenStream expand(const std::vector<Binding>& bindings, Span span = kCallSite) const;

  struct Node;  // lexed template: tokens, interpolations, repetitions

 private:
  std::vector<Node> nodes_;
};

}  // namespace quarm::syntax

#include "syntax/quote_validate.h"
