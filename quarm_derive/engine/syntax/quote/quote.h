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
// A template is compiled on its first expansion, once per process and
// safely when several threads expand it at once; a derive thus compiles
// only the templates it uses. Compiling is one pass over the text into flat
// operations that view it (so the text must outlive the Template, as a
// literal does); each expansion builds the template's own tokens straight
// from them, so compiling makes no token trees. Make each Template a `static const`: its
// constructor only records the text, so the object is constant-initialised
// (no guard, no destructor at exit), and the compiled form it points to is
// never freed (a Template on the stack would leak it; to check text, call
// Template::validate). Malformed text (unbalanced delimiters, a `#(...)`
// without `*`) throws InternalError on expansion, and a test validates
// every template written in the engine's sources, so a malformed template
// fails our tests, never a user's build. (Checking the text in a constant
// evaluation instead would cost every user's C++ build.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/vec.h"
#include "syntax/lex/token.h"

namespace quarm::syntax {

// The text of a template: a string literal, or (in tests) any text.
class TemplateText {
 public:
  template <std::size_t N>
  constexpr TemplateText(const char (&text)[N])  // NOLINT: implicit from literals by design
      : text_(text, N - 1), nul_terminated_(true) {}
  constexpr explicit TemplateText(std::string_view text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }
  // Whether a NUL byte follows the text (a literal's does).
  constexpr bool nul_terminated() const { return nul_terminated_; }

 private:
  std::string_view text_;
  bool nul_terminated_ = false;
};

// The value bound to a template name: one token or token sequence, a list
// of sequences for use inside a repetition, or a list of lists for two
// nested repetitions. A binding is plain data that refers to its value, so
// making one costs a few stores and nothing to destroy:
// - an lvalue is borrowed and copied where the template uses it;
// - an rvalue is taken to be a temporary (or a local given with std::move)
//   that lives until the end of the full expression containing the call to
//   expand; the expansion moves from it where the template uses it once.
// So write bindings in the braces of the call, `kX.expand({{"a", x}})`, and
// pass sequences you no longer need as rvalues (`std::move(body)`). A
// binding cannot be copied (so not kept in a vector past the call); a named
// Binding must only be made from values that outlive it. The name is a
// NUL-terminated string that outlives the expansion (normally a literal).
class Binding {
 public:
  enum class Depth : std::uint8_t { Scalar, List, NestedList };
  using List = Vec<TokenStream>;
  using NestedList = Vec<List>;

  constexpr Binding(const char* name, const TokenStream& tokens)
      : name_(name), tokens_(&tokens), tag_(tag(Kind::Tokens, false)) {}
  constexpr Binding(const char* name, TokenStream&& tokens)
      : name_(name), tokens_(&tokens), tag_(tag(Kind::Tokens, true)) {}
  constexpr Binding(const char* name, const TokenTree& token)
      : name_(name), token_(&token), tag_(tag(Kind::Token, false)) {}
  constexpr Binding(const char* name, TokenTree&& token)
      : name_(name), token_(&token), tag_(tag(Kind::Token, true)) {}
  constexpr Binding(const char* name, const List& list)
      : name_(name), list_(&list), tag_(tag(Kind::List, false)) {}
  constexpr Binding(const char* name, List&& list)
      : name_(name), list_(&list), tag_(tag(Kind::List, true)) {}
  constexpr Binding(const char* name, const NestedList& nested)
      : name_(name), nested_(&nested), tag_(tag(Kind::NestedList, false)) {}
  constexpr Binding(const char* name, NestedList&& nested)
      : name_(name), nested_(&nested), tag_(tag(Kind::NestedList, true)) {}
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  std::string_view name() const { return name_; }
  Depth depth() const {
    return kind() == Kind::List         ? Depth::List
           : kind() == Kind::NestedList ? Depth::NestedList
                                        : Depth::Scalar;
  }
  bool is_list() const { return kind() == Kind::List; }

 private:
  friend class Template;
  enum class Kind : std::uint8_t { Token, Tokens, List, NestedList };
  static constexpr std::uint8_t kRvalue = 0x80;  // the value may be moved from during the call

  // The kind and the rvalue flag share one byte, so that a call site sets
  // both with one store of a constant.
  static constexpr std::uint8_t tag(Kind kind, bool rvalue) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) | (rvalue ? kRvalue : 0));
  }
  Kind kind() const { return static_cast<Kind>(tag_ & ~kRvalue); }
  bool rvalue() const { return (tag_ & kRvalue) != 0; }

  // NUL-terminated (a literal): a pointer is one store per binding where a
  // view would take two.
  const char* name_;
  union {
    const TokenTree* token_;
    const TokenStream* tokens_;
    const List* list_;
    const NestedList* nested_;
  };
  std::uint8_t tag_;
};

class Template {
 public:
  // Records the text; it is lexed and compiled on the first expansion.
  constexpr explicit Template(TemplateText text)
      : text_(text.text()), nul_terminated_(text.nul_terminated()) {}
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Expands with every template token carrying `span` (the call site unless
  // given); interpolated tokens keep their own spans. The first form moves
  // from rvalue bindings used once (see Binding); expand_into copies. Text
  // that does not compile (see validate), an unknown name, a list used
  // outside a repetition, a repetition without a list binding, or list
  // bindings of unequal length in one repetition throw InternalError.
  TokenStream expand(std::initializer_list<Binding> bindings, Span span = kCallSite) const;

  // Appends the expansion to `out` (saves a copy when building up a stream).
  void expand_into(TokenStream& out, const Binding* bindings, std::size_t count,
                   Span span = kCallSite) const;

  // Lexes and compiles `text` and discards the result: throws InternalError
  // where the first expansion of a Template of that text would.
  static void validate(TemplateText text);

  struct Compiled;  // flat operations and the names they use (compiled.h)
  struct Op;

 private:
  const Compiled& compiled() const;
  void expand_bindings(TokenStream& out, const Binding* bindings, std::size_t count, Span span,
                       bool consume) const;

  std::string_view text_;
  bool nul_terminated_;
  // Null until the first expansion publishes the compiled form (atomically,
  // see quote.cpp); mutable as compiling is invisible to users.
  mutable const Compiled* compiled_ = nullptr;
};

}  // namespace quarm::syntax
