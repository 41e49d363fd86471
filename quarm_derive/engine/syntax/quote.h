// Quasi-quoting: token templates written as the Rust they produce.
//
//   static const Template kCall{"_quarm::Serializer::serialize_unit_struct(__serializer, #name)"};
//   TokenStream out = kCall.expand({{"name", name_tokens}});
//
// `#name` interpolates a binding; `#( ... )*` repeats its body once per
// element of the list bindings used inside it, and `#( ... ),*` (any single
// punctuation character) puts that separator between repetitions. A scalar
// binding inside a repetition is repeated as is; the list bindings of one
// repetition must have equal lengths. Repetitions nest: a nested-list binding
// steps one level per enclosing repetition. `#` followed by anything else
// (as in `#[doc(hidden)]`) is a plain `#` token. Templates are read as
// tokens, so whitespace between `#` and what follows does not matter.
//
// A template is lexed and compiled once, when the Template is constructed;
// make each Template a function-local `static const`, so a derive lexes only
// the templates it uses. Malformed text (unbalanced delimiters, a `#(...)`
// without `*`) throws InternalError there, and a test constructs every
// template written in the engine's sources, so a malformed template fails
// our tests, never a user's build. (Checking the text in a constant
// evaluation instead would cost every user's C++ build.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "syntax/token.h"
#include "vec.h"

namespace quarm::syntax {

// The text of a template: a string literal, or (in tests) any text.
class TemplateText {
 public:
  template <std::size_t N>
  constexpr TemplateText(const char (&text)[N])  // NOLINT: implicit from literals by design
      : text_(text, N - 1) {}
  constexpr explicit TemplateText(std::string_view text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// The value bound to a template name: one token sequence, a list of them for
// use inside a repetition, or a list of lists for two nested repetitions.
// Rvalues are moved in; lvalues are borrowed (no copy), so a binding must not
// outlive the sequences it was made from: build bindings in the call to
// expand. The name must outlive the expansion too (it is normally a literal).
// Bindings written in the braces of `expand({...})` are temporaries: what
// they own is moved on into the output where the template uses it once, so
// pass sequences you no longer need as rvalues (`std::move(body)`).
class Binding {
 public:
  enum class Depth : std::uint8_t { Scalar, List, NestedList };
  using List = Vec<TokenStream>;
  using NestedList = Vec<List>;

  Binding(std::string_view name, const TokenStream& tokens);
  Binding(std::string_view name, TokenStream&& tokens);
  Binding(std::string_view name, TokenTree token);
  Binding(std::string_view name, const List& list);
  Binding(std::string_view name, List&& list);
  Binding(std::string_view name, const NestedList& nested);
  Binding(std::string_view name, NestedList&& nested);

  std::string_view name() const { return name_; }
  Depth depth() const { return depth_; }
  bool is_list() const { return depth_ == Depth::List; }
  const TokenStream& tokens() const { return borrowed_tokens_ ? *borrowed_tokens_ : tokens_; }
  const List& list() const { return borrowed_list_ ? *borrowed_list_ : list_; }
  const NestedList& nested() const { return borrowed_nested_ ? *borrowed_nested_ : nested_; }

 private:
  friend class Template;

  std::string_view name_;
  Depth depth_ = Depth::Scalar;
  // Owned values; mutable so that an expansion can move them out of the
  // (const) temporaries of an initializer list.
  mutable TokenStream tokens_;
  mutable List list_;
  mutable NestedList nested_;
  const TokenStream* borrowed_tokens_ = nullptr;
  const List* borrowed_list_ = nullptr;
  const NestedList* borrowed_nested_ = nullptr;
};

class Template {
 public:
  // Lexes and compiles the text; throws InternalError when the lexer rejects
  // it (a template that passed validation but is not Rust tokens).
  explicit Template(TemplateText text);
  ~Template();
  Template(Template&&) noexcept;
  Template& operator=(Template&&) noexcept;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Expands with every template token carrying `span` (the call site unless
  // given); interpolated tokens keep their own spans. The first form consumes
  // what its temporary bindings own (see Binding); the others copy. An unknown name, a list
  // used outside a repetition, a repetition without a list binding, or list
  // bindings of unequal length in one repetition throw InternalError.
  TokenStream expand(std::initializer_list<Binding> bindings, Span span = kCallSite) const;
  TokenStream expand(const Vec<Binding>& bindings, Span span = kCallSite) const;

  // Appends the expansion to `out` (saves a copy when building up a stream).
  void expand_into(TokenStream& out, const Binding* bindings, std::size_t count,
                   Span span = kCallSite) const;

  struct Node;  // compiled template: token runs, groups, interpolations, repetitions

 private:
  void expand_bindings(TokenStream& out, const Binding* bindings, std::size_t count, Span span,
                       bool consume) const;

  Vec<Node> nodes_;
  Vec<std::string> names_;  // interpolated names; nodes refer to them by index
  // Per name: whether each value it is bound to reaches the output at most
  // once (one use, at the repetition depth of its binding), so an owned
  // value can be moved there instead of copied.
  Vec<std::uint8_t> single_use_depth_;  // kMultiUse, or the depth of the one use
  std::size_t size_hint_ = 0;           // top-level output tokens, at least
};

}  // namespace quarm::syntax
