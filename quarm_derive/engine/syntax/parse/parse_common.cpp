// Token-level helpers of the parser: punctuation, operators, identifiers,
// keywords, lifetimes and literals.
#include <array>
#include <string>

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"

namespace quarm::syntax {
namespace detail {

bool is_keyword(std::string_view name) {
  static constexpr std::array<std::string_view, 52> kKeywords = {
      "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
      "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
      "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
      "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "self",
      "Self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
      "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield"};
  for (std::string_view keyword : kKeywords) {
    if (name == keyword) return true;
  }
  return false;
}

Punct to_punct(const TokenTree& token) {
  return Punct{token.punct_char(), token.spacing, token.span};
}

Ident to_ident(const TokenTree& token) {
  return Ident{token.text, token.raw, token.span};
}

Punct take_punct(ParseStream& input, char c) {
  return to_punct(input.expect_punct(c));
}

Op take_op(ParseStream& input, std::string_view op) {
  if (!input.peek_op(op)) input.fail_expected(op);
  Op out;
  for (std::size_t i = 0; i < op.size(); ++i) out.chars[i] = to_punct(input.advance());
  out.len = op.size();
  return out;
}

Ident take_keyword(ParseStream& input, std::string_view name) {
  return to_ident(input.expect_ident(name));
}

Ident parse_ident(ParseStream& input) {
  const TokenTree* t = input.peek();
  if (t == nullptr || !t->is_ident()) throw input.error("expected identifier");
  if (!t->raw && is_keyword(t->text)) {
    throw input.error("expected identifier, found keyword `" + t->text + "`");
  }
  return to_ident(input.advance());
}

bool peek_path_sep(const ParseStream& input) {
  return input.peek_op("::");
}

bool peek_keyword(const ParseStream& input, std::string_view name, std::size_t n) {
  return input.peek_ident(name, n);
}

bool peek_literal(const ParseStream& input, std::size_t n) {
  const TokenTree* t = input.peek(n);
  return t != nullptr && (t->is_literal() || t->is_ident("true") || t->is_ident("false"));
}

bool peek_colon(const ParseStream& input) {
  return input.peek_punct(':') && !input.peek_op("::");
}

}  // namespace detail

Lifetime parse_lifetime(ParseStream& input) {
  if (!input.peek_lifetime()) throw input.error("expected lifetime");
  Lifetime out;
  out.apostrophe = input.advance().span;
  out.ident = detail::to_ident(input.advance());
  return out;
}

Lit parse_lit(ParseStream& input) {
  if (!detail::peek_literal(input)) throw input.error("expected literal");
  const TokenTree& t = input.advance();
  return Lit{t.text, t.span};
}

Ident parse_ident_any(ParseStream& input) {
  const TokenTree* t = input.peek();
  if (t == nullptr || !t->is_ident()) throw input.error("expected identifier");
  return detail::to_ident(input.advance());
}

}  // namespace quarm::syntax
