// Token trees: the engine's input and output currency.
//
// The model follows the compiler's token model: identifiers (raw or not),
// single-character punctuation with joint/alone spacing, literals kept as
// their exact source text, and delimited groups. Every token carries a span
// index: 0 is the macro call site, k > 0 the span of the k-th input token
// (the host side keeps the real spans and maps indices back).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/vec.h"

namespace quarm::syntax {

using Span = std::uint32_t;
inline constexpr Span kCallSite = 0;

enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Group };
enum class Spacing : std::uint8_t { Alone, Joint };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };

struct TokenTree;
using TokenStream = Vec<TokenTree>;

// Members widest first, so the one-byte fields share the span's word
// (64 bytes instead of 72).
struct TokenTree {
  // Ident: the name without `r#`; Punct: one character; Literal: exact source text.
  std::string text;
  TokenStream children;  // Group only
  Span span = kCallSite;
  TokenKind kind = TokenKind::Ident;
  bool raw = false;                       // Ident only: written as `r#name`
  Spacing spacing = Spacing::Alone;       // Punct only
  Delimiter delimiter = Delimiter::None;  // Group only

  // Copy, assignment and destruction are out of line (token.cpp): token
  // trees are copied and destroyed all over the engine, and each inlined
  // copy of the string and children handling costs machine code at every
  // use. The move stays inline: it is short and on the hot path of growth.
  TokenTree() = default;
  // A leaf (identifier, punctuation or literal) with its text built in place.
  TokenTree(TokenKind kind, std::string_view text, Spacing spacing)
      : text(text), kind(kind), spacing(spacing) {}
  TokenTree(const TokenTree& other);
  TokenTree(TokenTree&& other) noexcept = default;
  TokenTree& operator=(const TokenTree& other);
  TokenTree& operator=(TokenTree&& other) noexcept;
  ~TokenTree();

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view name) const {
    return kind == TokenKind::Ident && !raw && text == name;
  }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const {
    return kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
  }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  char punct_char() const { return text.empty() ? '\0' : text[0]; }

  friend bool operator==(const TokenTree&, const TokenTree&) = default;
};

// Constructors for single tokens.
TokenTree make_ident(std::string name, Span span = kCallSite, bool raw = false);
TokenTree make_punct(char c, Spacing spacing = Spacing::Alone, Span span = kCallSite);
TokenTree make_literal(std::string source_text, Span span = kCallSite);
TokenTree make_group(Delimiter delimiter, TokenStream children, Span span = kCallSite);

// Literal constructors with the exact text the compiler would print.
TokenTree make_string_literal(std::string_view value, Span span = kCallSite);  // escaped, quoted
TokenTree make_suffixed_int(std::uint64_t value, std::string_view suffix, Span span = kCallSite);
TokenTree make_unsuffixed_int(std::uint64_t value, Span span = kCallSite);

// Appends `tokens` to `out`.
void append(TokenStream& out, const TokenStream& tokens);
void append(TokenStream& out, TokenStream&& tokens);

// Gives every token tree (recursively) the span `span`.
TokenStream respan(TokenStream tokens, Span span);
TokenTree respan_token(TokenTree token, Span span);

// First and last span of a token sequence (call site when empty); used to
// place diagnostics on a node.
Span first_span(const TokenStream& tokens);
Span last_span(const TokenStream& tokens);

// Plain text of tokens: identifiers and literals separated by single spaces,
// joint punctuation glued to what follows. `compact` removes every space
// (used where messages print a path as `a::b`).
std::string to_text(const TokenStream& tokens);
std::string to_compact_text(const TokenStream& tokens);

// A debug rendering that shows kinds, spacing and spans; used as test output.
std::string debug_string(const TokenStream& tokens);

}  // namespace quarm::syntax
