// Attributes and visibility.
#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"

namespace quarm::syntax {
namespace {

bool peek_attribute(const ParseStream& input, bool inner) {
  if (!input.peek_punct('#')) return false;
  if (inner) return input.peek_punct('!', 1) && input.peek_group(Delimiter::Bracket, 2);
  return input.peek_group(Delimiter::Bracket, 1);
}

Attribute parse_attribute(ParseStream& input, bool inner) {
  Attribute attr;
  attr.pound = detail::take_punct(input, '#');
  if (inner) attr.bang = detail::take_punct(input, '!');
  const TokenTree& bracket = input.advance();
  attr.bracket_span = bracket.span;
  attr.bracket_tokens = bracket.children;
  ParseStream outer = input.nested(bracket);
  // `#[$m]` with a `$m:meta` fragment: the meta arrives in an invisible group.
  const bool grouped = outer.remaining() == 1 && outer.peek()->is_group(Delimiter::None);
  ParseStream content = grouped ? outer.nested(*outer.peek()) : outer;
  *attr.path = parse_path_any(content);  // into the box made with the node
  const TokenTree* next = content.peek();
  if (next != nullptr && next->is_group() && next->delimiter != Delimiter::None) {
    attr.meta_kind = MetaKind::List;
    attr.list_delimiter = next->delimiter;
    attr.list_span = next->span;
    attr.list_tokens = next->children;
    content.advance();
  } else if (content.peek_punct('=')) {
    attr.meta_kind = MetaKind::NameValue;
    attr.eq = detail::take_punct(content, '=');
    attr.value = Box<Expr>(parse_expr(content));
  }
  content.expect_end();
  return attr;
}

// `pub(crate)`, `pub(self)`, `pub(super)` and `pub(in path)`; any other
// parenthesised group after `pub` belongs to what follows (a tuple field type).
bool is_restriction(const TokenTree& group) {
  const TokenStream& c = group.children;
  if (c.size() == 1 &&
      (c[0].is_ident("crate") || c[0].is_ident("self") || c[0].is_ident("super"))) {
    return true;
  }
  return c.size() >= 2 && c[0].is_ident("in");
}

}  // namespace

Vec<Attribute> parse_outer_attributes(ParseStream& input) {
  Vec<Attribute> attrs;
  while (peek_attribute(input, false)) attrs.push_back(parse_attribute(input, false));
  return attrs;
}

Vec<Attribute> parse_inner_attributes(ParseStream& input) {
  Vec<Attribute> attrs;
  while (peek_attribute(input, true)) attrs.push_back(parse_attribute(input, true));
  return attrs;
}

Visibility parse_visibility(ParseStream& input) {
  Visibility vis;
  if (input.peek_group(Delimiter::None)) {
    // A `$vis:vis` fragment: an invisible group, empty for no visibility.
    const TokenTree& group = *input.peek();
    ParseStream content = input.nested(group);
    Visibility inner = parse_visibility(content);
    if (!content.is_empty()) return vis;
    vis.kind = inner.kind;
    vis.tokens.push_back(input.advance());
    return vis;
  }
  if (!input.peek_ident("pub")) return vis;
  vis.kind = VisibilityKind::Public;
  vis.tokens.push_back(input.advance());
  const TokenTree* group = input.peek();
  if (group != nullptr && group->is_group(Delimiter::Parenthesis) && is_restriction(*group)) {
    ParseStream content = input.nested(*group);
    if (content.peek_ident("in")) {
      content.advance();
      parse_path(content, PathStyle::Mod);
    } else {
      content.advance();
    }
    content.expect_end();
    vis.kind = VisibilityKind::Restricted;
    vis.tokens.push_back(input.advance());
  }
  return vis;
}

}  // namespace quarm::syntax
