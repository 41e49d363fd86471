/*
 * Builds token trees, changes their spans and writes them out as text. The constructors fill only
 * the fields that belong to their kind, and the printers choose by kind what to read. Groups hold
 * their children as another stream, so changing spans and printing recurse, and their call depth
 * grows with the nesting. Literal text is stored and printed verbatim, so any quoting must happen
 * before a literal token is built.
 */
#include "syntax/lex/token.h"

#include <utility>

#include "syntax/lex/literal.h"

namespace quarm::syntax {

// Defaulted here and not in the class, so the function bodies are generated in this unit and not
// wherever the header is included.
TokenTree::TokenTree(const TokenTree& other) = default;
TokenTree& TokenTree::operator=(const TokenTree& other) = default;
TokenTree& TokenTree::operator=(TokenTree&& other) noexcept = default;
TokenTree::~TokenTree() = default;

// The name comes without `r#`; the printers add it when the flag is set, so a name that already
// had it would show it twice.
TokenTree make_ident(std::string name, Span span, bool raw) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = std::move(name);
  t.raw = raw;
  t.span = span;
  return t;
}

// Joint spacing is what keeps an operator together in print, as the first `:` of `::` needs it.
TokenTree make_punct(char c, Spacing spacing, Span span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.text = std::string(1, c);
  t.spacing = spacing;
  t.span = span;
  return t;
}

// Takes the text as it would stand in source, with quotes, escapes and suffix. Use
// make_string_literal for a plain value.
TokenTree make_literal(std::string source_text, Span span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = std::move(source_text);
  t.span = span;
  return t;
}

TokenTree make_group(Delimiter delimiter, TokenStream children, Span span) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = delimiter;
  t.children = std::move(children);
  t.span = span;
  return t;
}

TokenTree make_string_literal(std::string_view value, Span span) {
  return make_literal(debug_quoted(value), span);
}

// Joins the digits and the suffix into one token, so 5 and `u8` give `5u8`. The value is unsigned;
// a negative number needs a separate minus token.
TokenTree make_suffixed_int(std::uint64_t value, std::string_view suffix, Span span) {
  return make_literal(std::to_string(value) + std::string(suffix), span);
}

TokenTree make_unsuffixed_int(std::uint64_t value, Span span) {
  return make_literal(std::to_string(value), span);
}

void append(TokenStream& out, const TokenStream& tokens) {
  out.insert(out.end(), tokens.begin(), tokens.end());
}

void append(TokenStream& out, TokenStream&& tokens) {
  // With nothing to keep, the whole stream is taken over instead of moving it token by token. The
  // return is needed, since the argument has been moved from by then.
  if (out.empty()) {
    out = std::move(tokens);
    return;
  }
  out.insert(out.end(), std::make_move_iterator(tokens.begin()),
             std::make_move_iterator(tokens.end()));
}

// Works together with respan_token, which calls back here for the children of a group, so tokens
// at all depths get the span.
TokenStream respan(TokenStream tokens, Span span) {
  for (TokenTree& token : tokens) token = respan_token(std::move(token), span);
  return tokens;
}

TokenTree respan_token(TokenTree token, Span span) {
  // The children are moved out, changed and assigned back, which avoids copying the subtree.
  if (token.is_group()) token.children = respan(std::move(token.children), span);
  token.span = span;
  return token;
}

Span first_span(const TokenStream& tokens) {
  return tokens.empty() ? kCallSite : tokens.front().span;
}

// For a trailing group this is the span of the group itself, not that of its last child.
Span last_span(const TokenStream& tokens) {
  return tokens.empty() ? kCallSite : tokens.back().span;
}

namespace {

const char* open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "(";
    case Delimiter::Brace:
      return "{";
    case Delimiter::Bracket:
      return "[";
    case Delimiter::None:
      break;
  }
  // Reached for groups without delimiters, which print as their bare children, so the text no
  // longer shows the grouping.
  return "";
}

const char* close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ")";
    case Delimiter::Brace:
      return "}";
    case Delimiter::Bracket:
      return "]";
    case Delimiter::None:
      break;
  }
  return "";
}

// Each group starts a sequence of its own, so no space follows an opening delimiter or precedes a
// closing one. With spaces, `f(a, [b])` prints as `f (a , [b])`.
void write_text(std::string& out, const TokenStream& tokens, bool compact) {
  bool glue = true;  // no space before the first token of a sequence
  for (const TokenTree& token : tokens) {
    if (!glue && !compact) out += ' ';
    switch (token.kind) {
      case TokenKind::Ident:
        if (token.raw) out += "r#";
        out += token.text;
        break;
      case TokenKind::Punct:
      case TokenKind::Literal:
        out += token.text;
        break;
      case TokenKind::Group:
        out += open_text(token.delimiter);
        write_text(out, token.children, compact);
        out += close_text(token.delimiter);
        break;
    }
    // Only joint punctuation suppresses the next space, so `a::b` prints as `a :: b`. Without this
    // the two colons would be read back as separate ones.
    glue = token.is_punct() && token.spacing == Spacing::Joint;
  }
}

const char* delimiter_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "Parenthesis";
    case Delimiter::Brace:
      return "Brace";
    case Delimiter::Bracket:
      return "Bracket";
    case Delimiter::None:
      break;
  }
  return "None";
}

void write_debug(std::string& out, const TokenStream& tokens) {
  bool first = true;
  for (const TokenTree& token : tokens) {
    if (!first) out += ' ';
    first = false;
    switch (token.kind) {
      case TokenKind::Ident:
        out += token.raw ? "Ident(r#" : "Ident(";
        out += token.text;
        break;
      case TokenKind::Punct:
        out += "Punct(";
        out += token.text;
        out += token.spacing == Spacing::Joint ? " Joint" : " Alone";
        break;
      case TokenKind::Literal:
        out += "Literal(";
        out += token.text;
        break;
      case TokenKind::Group:
        out += "Group(";
        out += delimiter_name(token.delimiter);
        out += " [";
        write_debug(out, token.children);
        out += "]";
        break;
    }
    // Written after the switch, so the span of a group follows its children, as in `Group(Bracket
    // [Ident(a @3)] @2)`. It also closes the parenthesis that each case opened.
    out += " @" + std::to_string(token.span) + ")";
  }
}

}  // namespace

std::string to_text(const TokenStream& tokens) {
  std::string out;
  write_text(out, tokens, false);
  return out;
}

// Leaves out the spaces even between words, so `fn f` becomes `fnf`; the result is not meant to be
// lexed again in general.
std::string to_compact_text(const TokenStream& tokens) {
  std::string out;
  write_text(out, tokens, true);
  return out;
}

std::string debug_string(const TokenStream& tokens) {
  std::string out;
  write_debug(out, tokens);
  return out;
}

}  // namespace quarm::syntax
