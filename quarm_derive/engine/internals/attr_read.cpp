// The common attribute loop and the value-reading tools.
#include "internals/attr_read.h"

#include "syntax/lex/literal.h"
#include "syntax/parse/parse.h"

namespace quarm::internals {

namespace {

// `#[quarm(...)]` (or `#![...]`), the form the attribute should have.
std::string list_form(const syntax::Attribute& attr) {
  // The result repeats the attribute's own path and style, so an outer attribute yields
  // `#[quarm(...)]` and an inner one `#![quarm(...)]`. Both shape errors in read_quarm_attributes
  // end with this text.
  std::string text = attr.bang ? "#![" : "#[";
  text += syntax::to_compact_text(syntax::to_tokens(*attr.path));
  text += "(...)]";
  return text;
}

// The path is parsed before any emptiness check, so the list must hold at least one item. The
// handler has to consume exactly the value after the path: whatever it leaves unread meets the
// comma check below and ends the attribute with a parse error.
void parse_items(syntax::ParseStream& input, const ItemHandler& handler) {
  while (true) {
    Item item(syntax::parse_path_any(input), input);
    handler(item);
    if (input.is_empty()) return;
    input.expect_punct(',');
    // The second emptiness test is what accepts a trailing comma: in `a, b,` the stream is empty
    // after the last comma, and without this return the loop would try to parse a third path.
    if (input.is_empty()) return;
  }
}

// Reports every message of `error` spanned by `lit`.
void report_at_literal(const Ctxt& cx, const syntax::Lit& lit, const syntax::ParseError& error) {
  // A parse error can carry several diagnostics. Their own spans are dropped and each message is
  // placed on the literal, since the text was parsed from inside that literal.
  for (const syntax::Diagnostic& diagnostic : error.diagnostics) {
    cx.error_spanned_by(lit, diagnostic.message);
  }
}

}  // namespace

syntax::ParseError Item::error(std::string message) const {
  // A path without segments has no identifier to point at, so the call site stands in as the start
  // of the span.
  syntax::Span start =
      path_.segments.empty() ? syntax::kCallSite : path_.segments.items.front().ident.span;
  // The token just before the stream position is the last one consumed. It exists because
  // parse_items reads the item's path before it builds the Item. The end of the span therefore
  // moves as the handler reads on: raised before the value is read it covers the path alone,
  // raised afterwards it covers `path = value`.
  const syntax::TokenTree* last = input_->position() - 1;
  return syntax::ParseError(std::move(message), start, last->span);
}

void Item::report(const Ctxt& cx, std::string message) const {
  // Only records the error, so the handler carries on and later items of the same attribute are
  // still read.
  cx.add_parse_error(error(std::move(message)));
}

void Item::report(const Ctxt& cx, const char* message) const {
  report(cx, std::string(message));
}

syntax::ParseError Item::unknown(std::string_view kind) const {
  // Returns the error rather than throwing it, which leaves the caller to choose. Call it before
  // consuming the value, or the span will stretch past the path.
  return error("unknown quarm " + std::string(kind) + " attribute `" +
               syntax::to_compact_text(syntax::to_tokens(path_)) + "`");
}

void read_quarm_attributes(const Ctxt& cx, const Vec<syntax::Attribute>& attrs,
                           const ItemHandler& handler) {
  for (const syntax::Attribute& attr : attrs) {
    if (!(*attr.path == kQuarm)) continue;
    // The try block sits inside the loop, so a broken attribute does not keep the following ones
    // from being read. Items handled before the failure keep their effect, because nothing is
    // rolled back.
    try {
      switch (attr.meta_kind) {
        case syntax::MetaKind::Path: {
          const auto& segments = attr.path->segments.items;
          // A bare `#[quarm]` has no argument tokens to point at, so the error spans the path from
          // its first to its last segment.
          throw syntax::ParseError(
              "expected attribute arguments in parentheses: " + list_form(attr),
              segments.front().ident.span, segments.back().ident.span);
        }
        case syntax::MetaKind::NameValue:
          throw syntax::ParseError("expected parentheses: " + list_form(attr),
                                   attr.eq ? attr.eq->span : syntax::kCallSite);
        case syntax::MetaKind::List:
          break;
      }
      // `#[quarm()]` is accepted and does nothing. It must be skipped here because parse_items
      // would ask for a path at once.
      if (attr.list_tokens.empty()) continue;
      syntax::ParseStream input(attr.list_tokens, attr.list_span);
      parse_items(input, handler);
    } catch (const syntax::ParseError& error) {
      cx.add_parse_error(error);
    }
  }
}

void parse_nested_items(const Item& item, const ItemHandler& handler) {
  syntax::ParseStream& input = item.input();
  if (!input.peek_group(syntax::Delimiter::Parenthesis)) throw input.error("expected parentheses");
  // Advancing moves the outer stream past the whole group, while `content` walks the tokens inside
  // it. When the handler returns, the enclosing parse_items loop finds the outer stream at the
  // next comma or at its end.
  syntax::ParseStream content = input.nested(input.advance());
  parse_items(content, handler);
}

std::string lit_str_value(const syntax::Lit& lit) {
  // The empty fallback covers a literal whose text cannot be decoded. Literals from get_lit_str2
  // never take it, because that function has already checked that decoding succeeds.
  return syntax::string_literal_value(lit.text).value_or(std::string());
}

Optional<syntax::Lit> get_lit_str(const Ctxt& cx, Symbol attr_name, const Item& item) {
  // For `name = "..."` the attribute and the keyword in front of the value are the same, so one
  // symbol fills both places in the error text.
  return get_lit_str2(cx, attr_name, attr_name, item);
}

Optional<syntax::Lit> get_lit_str2(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                   const Item& item) {
  syntax::ParseStream& input = item.input();
  // A missing `=` throws and ends the attribute, while a value of the wrong kind is only reported.
  // In the second case the expression has been consumed in full, so the stream stands at a place
  // where the next item can be read.
  input.expect_punct('=');
  syntax::Expr expr = syntax::parse_expr(input);
  const syntax::Expr* value = &expr;
  // Peels off ExprGroup layers until something else appears, so a literal nested in several groups
  // is still recognised. `value` points into `expr`, which has to outlive it.
  while (const auto* group = syntax::get_if<syntax::ExprGroup>(&value->value))
    value = &*group->expr;
  if (const auto* lit = syntax::get_if<syntax::ExprLit>(&value->value)) {
    // Both conditions are needed: the token must be a plain string literal, which rules out other
    // literal kinds, and its text must decode.
    if (syntax::literal_kind(lit->lit.text) == syntax::LitKind::Str &&
        syntax::string_literal_value(lit->lit.text)) {
      std::string_view suffix = syntax::literal_suffix(lit->lit.text);
      // A suffix, as in `"a"x`, is reported but the literal is still returned, so problems in its
      // contents can show up in the same run.
      if (!suffix.empty()) {
        cx.error_spanned_by(lit->lit,
                            "unexpected suffix `" + std::string(suffix) + "` on string literal");
      }
      return lit->lit;
    }
  }
  cx.error_spanned_by(expr, "expected quarm " + std::string(attr_name.text) +
                                " attribute to be a string: `" + std::string(meta_item_name.text) +
                                " = \"...\"`");
  // An empty result means that the error is already in `cx`. The parse_lit_into functions rely on
  // this and return quietly without a second message.
  return kNone;
}

Optional<syntax::Path> parse_lit_into_path(const Ctxt& cx, Symbol attr_name, const Item& item) {
  Optional<syntax::Lit> lit = get_lit_str(cx, attr_name, item);
  if (!lit) return kNone;
  std::string value = lit_str_value(*lit);
  // The literal's span is handed to the parser along with the text, so the resulting path points
  // back at the attribute string.
  auto parsed = syntax::parse_str_path(value, lit->span);
  if (auto* path = syntax::get_if<syntax::Path>(&parsed)) return std::move(*path);
  cx.error_spanned_by(*lit, "failed to parse path: " + syntax::debug_quoted(value));
  return kNone;
}

Optional<syntax::ExprPath> parse_lit_into_expr_path(const Ctxt& cx, Symbol attr_name,
                                                    const Item& item) {
  Optional<syntax::Lit> lit = get_lit_str(cx, attr_name, item);
  if (!lit) return kNone;
  std::string value = lit_str_value(*lit);
  // Differs from parse_lit_into_path in the result type: an ExprPath is what read_with_item needs
  // to extend with function names.
  auto parsed = syntax::parse_str_expr_path(value, lit->span);
  if (auto* path = syntax::get_if<syntax::ExprPath>(&parsed)) return std::move(*path);
  cx.error_spanned_by(*lit, "failed to parse path: " + syntax::debug_quoted(value));
  return kNone;
}

Optional<syntax::Type> parse_lit_into_ty(const Ctxt& cx, Symbol attr_name, const Item& item) {
  Optional<syntax::Lit> lit = get_lit_str(cx, attr_name, item);
  if (!lit) return kNone;
  std::string value = lit_str_value(*lit);
  auto parsed = syntax::parse_str_type(value, lit->span);
  if (auto* ty = syntax::get_if<syntax::Type>(&parsed)) return std::move(*ty);
  // Unlike the path readers, this message also names the attribute the type was given for.
  cx.error_spanned_by(*lit, "failed to parse type: " + std::string(attr_name.text) + " = " +
                                syntax::debug_quoted(value));
  return kNone;
}

WherePredicates parse_lit_into_where(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                     const Item& item) {
  Optional<syntax::Lit> lit = get_lit_str2(cx, attr_name, meta_item_name, item);
  // An empty list is returned both for a value that is not a string and for predicates that fail
  // to parse. A caller cannot tell these from a list without predicates, but an error has been
  // reported in the failing cases.
  if (!lit) return {};
  auto parsed = syntax::parse_str_where_predicates(lit_str_value(*lit), lit->span);
  if (auto* predicates = syntax::get_if<WherePredicates>(&parsed)) return std::move(*predicates);
  report_at_literal(cx, *lit, syntax::get<syntax::ParseError>(parsed));
  return {};
}

LifetimeSet parse_lit_into_lifetimes(const Ctxt& cx, const Item& item) {
  Optional<syntax::Lit> lit = get_lit_str(cx, kBorrow, item);
  if (!lit) return {};
  std::string value = lit_str_value(*lit);
  auto lexed = syntax::lex_str(value, lit->span);
  // Lexing and parsing fail in different ways, one through the returned variant and the other by
  // throwing. Both paths leave this block and meet at the single error at the end, which quotes
  // the whole string.
  if (auto* tokens = syntax::get_if<syntax::TokenStream>(&lexed)) {
    try {
      syntax::ParseStream input(*tokens, lit->span);
      LifetimeSet set;
      while (!input.is_empty()) {
        syntax::Lifetime lifetime = syntax::parse_lifetime(input);
        // A repeated lifetime is reported and the loop goes on, so `'a + 'a` gives one error and a
        // set holding just `'a`.
        if (!set.insert(lifetime).second) {
          cx.error_spanned_by(*lit, "duplicate borrowed lifetime `'" + lifetime.ident.name + "`");
        }
        if (input.is_empty()) break;
        // After the separator the loop condition is tested again, so a trailing plus is accepted:
        // `'a +` yields the set with `'a`.
        input.expect_punct('+');
      }
      // Reached with an empty set when the string held no tokens, since the loop body then never
      // ran.
      if (set.empty()) cx.error_spanned_by(*lit, "at least one lifetime must be borrowed");
      return set;
    } catch (const syntax::ParseError&) {
      // Reported below like a lexing failure.
    }
  }
  cx.error_spanned_by(*lit, "failed to parse borrowed lifetimes: " + syntax::debug_quoted(value));
  return {};
}

void read_ser_and_de(Symbol attr_name, const Item& item, const SidesHandler& handler) {
  if (item.peek_eq()) {
    // The item goes on with `=` unread, because get_lit_str2 expects to consume that token itself.
    handler(Sides::Both, attr_name, item);
  } else if (item.peek_paren()) {
    // Each entry is passed on as it comes, so a repeated `serialize` reaches the handler twice.
    // Spotting duplicates is left to the cells that collect the values.
    parse_nested_items(item, [&](Item& inner) {
      if (inner.path() == kSerialize) {
        handler(Sides::Serialize, kSerialize, inner);
      } else if (inner.path() == kDeserialize) {
        handler(Sides::Deserialize, kDeserialize, inner);
      } else {
        std::string name(attr_name.text);
        // Thrown from inside the nested list, this passes through parse_nested_items and ends the
        // enclosing attribute, not just this entry.
        throw inner.error("malformed " + name + " attribute, expected `" + name +
                          "(serialize = ..., deserialize = ...)`");
      }
    });
  } else {
    throw item.input().error("expected `=` or parentheses");
  }
}

namespace {

SerAndDe<syntax::Lit> read_lit_sides(const Ctxt& cx, Symbol attr_name, const Item& item) {
  SerAndDe<syntax::Lit> cells{VecAttr<syntax::Lit>::none(cx, attr_name),
                              VecAttr<syntax::Lit>::none(cx, attr_name)};
  read_ser_and_de(attr_name, item, [&](Sides sides, Symbol meta_item_name, const Item& inner) {
    // A value that was not a string has been reported already and leaves its cell untouched.
    if (Optional<syntax::Lit> lit = get_lit_str2(cx, attr_name, meta_item_name, inner)) {
      // With `rename = "a"` the sides are Both and the literal lands in both cells. With
      // `rename(serialize = "a")` only the serialize cell gets it.
      cells.insert(sides, inner.path(), std::move(*lit));
    }
  });
  return cells;
}

}  // namespace

Renames get_renames(const Ctxt& cx, Symbol attr_name, const Item& item) {
  SerAndDe<syntax::Lit> cells = read_lit_sides(cx, attr_name, item);
  // Serialize first so that duplicates are reported in reading order.
  Optional<syntax::Lit> serialize = cells.ser.at_most_one();
  // Both cells are resolved even when one has failed, so duplicates on either side are reported
  // together.
  Optional<syntax::Lit> deserialize = cells.de.at_most_one();
  return {std::move(serialize), std::move(deserialize)};
}

MultipleRenames get_multiple_renames(const Ctxt& cx, const Item& item) {
  SerAndDe<syntax::Lit> cells = read_lit_sides(cx, kRename, item);
  // Serialization needs a single output name, hence at_most_one, while every deserialize name is
  // kept. Braced initialisers are evaluated left to right, so the serialize side is also resolved
  // first.
  return {cells.ser.at_most_one(), cells.de.get()};
}

WhereBounds get_where_predicates(const Ctxt& cx, const Item& item) {
  SerAndDe<WherePredicates> cells{VecAttr<WherePredicates>::none(cx, kBound),
                                  VecAttr<WherePredicates>::none(cx, kBound)};
  read_ser_and_de(kBound, item, [&](Sides sides, Symbol meta_item_name, const Item& inner) {
    // A value that failed to parse still inserts an empty predicate list here, unlike
    // read_lit_sides, which inserts nothing.
    cells.insert(sides, inner.path(), parse_lit_into_where(cx, kBound, meta_item_name, inner));
  });
  Optional<WherePredicates> serialize = cells.ser.at_most_one();
  Optional<WherePredicates> deserialize = cells.de.at_most_one();
  return {std::move(serialize), std::move(deserialize)};
}

void read_bound_item(const Ctxt& cx, const Item& item, BoundCells cells) {
  WhereBounds bounds = get_where_predicates(cx, item);
  // The item's path goes along as the place of occurrence, so each cell can tie the value to where
  // it was written.
  cells.serialize->set_opt(item.path(), std::move(bounds.serialize));
  cells.deserialize->set_opt(item.path(), std::move(bounds.deserialize));
}

void read_with_item(const Ctxt& cx, const Item& item, WithCells cells) {
  if (Optional<syntax::ExprPath> with = parse_lit_into_expr_path(cx, kWith, item)) {
    // The appended segments carry the literal's span, like the module path,
    // so that errors in the user's functions point at the attribute.
    const syntax::Span literal = user_path_span(*with);
    // append_segment takes its path by value, so this call works on a copy and `with` is intact
    // for the deserialize path below.
    cells.serialize->set(item.path(), append_segment(*with, "serialize", literal));
    cells.deserialize->set(item.path(), append_segment(*with, "deserialize", literal));
  }
}

syntax::ExprPath append_segment(syntax::ExprPath path, std::string_view name, syntax::Span span) {
  syntax::Op colon2;
  // The two colons form one `::` token only if the first is Joint and the second Alone.
  colon2.chars[0] = syntax::Punct{':', syntax::Spacing::Joint, span};
  colon2.chars[1] = syntax::Punct{':', syntax::Spacing::Alone, span};
  colon2.len = 2;
  auto& segments = path.path.segments;
  // A separator belongs between segments, so an empty path gets none and the new segment becomes
  // the first. `m` becomes `m::serialize`.
  if (!segments.empty()) segments.separators.push_back(colon2);
  syntax::PathSegment segment;
  segment.ident = syntax::Ident{std::string(name), false, span};
  segments.items.push_back(std::move(segment));
  return path;
}

syntax::Span user_path_span(const syntax::ExprPath& path) {
  if (path.path.segments.empty()) return syntax::kCallSite;
  // The last segment stands for the whole path. read_with_item passes this span to the segments it
  // appends.
  return path.path.segments.items.back().ident.span;
}

std::string unraw(const syntax::Ident& ident) {
  // The prefix is removed from the text whatever the identifier's raw flag says, so `r#type` gives
  // `type` and a plain name comes back unchanged.
  std::string_view name = ident.name;
  while (name.substr(0, 2) == "r#") name.remove_prefix(2);
  return std::string(name);
}

}  // namespace quarm::internals
