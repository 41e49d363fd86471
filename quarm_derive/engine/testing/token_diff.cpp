/*
 * Finds the first place where two token trees differ by flattening each into a list of events and
 * walking the two lists in step. Group delimiters become events of their own, so nesting is
 * compared along with the leaves, while spans and spacing never enter an event. The index where
 * the walk stops selects both the wording of the message and the excerpt shown from each side.
 */
#include "token_diff.h"
#include "base/vec.h"

#include <algorithm>

namespace quarm::testing {
namespace {

// One step of a flattened tree: a leaf token, or a group's opening or
// closing delimiter.
struct Event {
  std::string text;
  syntax::TokenKind kind;
};

const char* open_of(syntax::Delimiter d) {
  switch (d) {
    case syntax::Delimiter::Parenthesis:
      return "(";
    case syntax::Delimiter::Brace:
      return "{";
    case syntax::Delimiter::Bracket:
      return "[";
    case syntax::Delimiter::None:
      return "\xe2\x9f\xa6";  // an invisible group, shown as a white bracket
  }
  return "?";
}

const char* close_of(syntax::Delimiter d) {
  switch (d) {
    case syntax::Delimiter::Parenthesis:
      return ")";
    case syntax::Delimiter::Brace:
      return "}";
    case syntax::Delimiter::Bracket:
      return "]";
    case syntax::Delimiter::None:
      return "\xe2\x9f\xa7";
  }
  return "?";
}

// Appends in source order, so `f(a)` becomes the four events `f`, `(`, `a`, `)`.
void flatten(const syntax::TokenStream& tokens, quarm::Vec<Event>& out) {
  for (const syntax::TokenTree& token : tokens) {
    if (token.is_group()) {
      out.push_back({open_of(token.delimiter), syntax::TokenKind::Group});
      flatten(token.children, out);
      out.push_back({close_of(token.delimiter), syntax::TokenKind::Group});
    } else {
      // With the marker put into the text, `r#type` and `type` differ although both are
      // identifiers.
      out.push_back({token.raw ? "r#" + token.text : token.text, token.kind});
    }
  }
}

// Shows up to eight events on either side of `at`: for `at` 10 of 30 events the range is 2 up to
// 19, with dots at both ends. `at` may equal the size, in which case no event is marked and
// `<end>` stands in.
std::string window(const quarm::Vec<Event>& events, std::size_t at) {
  constexpr std::size_t kContext = 8;
  std::size_t begin = at > kContext ? at - kContext : 0;
  std::size_t end = std::min(events.size(), at + kContext + 1);
  std::string out = begin > 0 ? "... " : "";
  for (std::size_t i = begin; i < end; ++i) {
    if (i == at) out += ">>>";
    out += events[i].text;
    if (i == at) out += "<<<";
    out += ' ';
  }
  if (at >= events.size()) out += ">>><end><<<";
  if (end < events.size()) out += "...";
  return out;
}

const char* kind_name(syntax::TokenKind kind) {
  switch (kind) {
    case syntax::TokenKind::Ident:
      return "identifier";
    case syntax::TokenKind::Punct:
      return "punctuation";
    case syntax::TokenKind::Literal:
      return "literal";
    case syntax::TokenKind::Group:
      return "delimiter";
  }
  return "?";
}

}  // namespace

quarm::Optional<std::string> first_difference(const syntax::TokenStream& actual,
                                              const syntax::TokenStream& expected) {
  quarm::Vec<Event> a;
  quarm::Vec<Event> e;
  flatten(actual, a);
  flatten(expected, e);
  std::size_t n = std::min(a.size(), e.size());
  std::size_t at = 0;
  while (at < n && a[at].kind == e[at].kind && a[at].text == e[at].text) ++at;
  if (at == n && a.size() == e.size()) return quarm::kNone;
  std::string what;
  // The walk used up the shorter list, so one side is a prefix of the other and `a[at]` or `e[at]`
  // would be out of range.
  if (at == n) {
    what = a.size() < e.size() ? "actual output ends early" : "actual output goes on";
  } else if (a[at].kind != e[at].kind) {
    what = std::string("actual has a ") + kind_name(a[at].kind) + ", expected a " +
           kind_name(e[at].kind);
  } else {
    what = "actual `" + a[at].text + "`, expected `" + e[at].text + "`";
  }
  // The position counts from zero and includes delimiters: in `f(a, b)` the `b` is token 4.
  return "first difference at token " + std::to_string(at) + ": " + what +
         "\n  actual:   " + window(a, at) + "\n  expected: " + window(e, at);
}

}  // namespace quarm::testing
