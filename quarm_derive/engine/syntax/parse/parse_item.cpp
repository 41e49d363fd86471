// Type definitions (struct, enum, union) and the whole-input entry points.
#include <utility>

#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"

namespace quarm::syntax {
namespace {

// Tuple fields take the same route as named ones but skip the name and colon, so `ident` and
// `colon` keep their defaults.
Field parse_field(ParseStream& input, bool named) {
  Field field;
  field.attrs = parse_outer_attributes(input);
  field.vis = parse_visibility(input);
  if (named) {
    field.ident = detail::parse_ident(input);
    // peek_colon refuses the first half of `::`, so `a::B` in a named field list stops here with
    // "expected `:`" instead of being read as a field `a` with a type that begins with a stray
    // colon.
    if (!detail::peek_colon(input)) input.fail_expected(":");
    field.colon = detail::take_punct(input, ':');
  }
  field.ty = detail::parse_type(input, true);
  return field;
}

// Reads up to the end of `content`, so callers need no check for leftovers. The separator count
// tells whether a trailing comma was written: `a: u8, b: u8,` gives two items and two separators,
// without the last comma it is two and one, and an empty group gives none. A doubled comma is not
// skipped but handed to parse_field as the start of the next field.
Punctuated<Field> parse_field_list(ParseStream& content, bool named) {
  Punctuated<Field> fields;
  while (!content.is_empty()) {
    fields.items.push_back(parse_field(content, named));
    // Must come before the comma check, which would otherwise reject a list whose last field has
    // no trailing comma.
    if (content.is_empty()) break;
    if (!content.peek_punct(',')) content.fail_expected(",");
    fields.separators.push_back(detail::take_punct(content, ','));
  }
  return fields;
}

FieldsNamed parse_fields_named(ParseStream& input) {
  if (!input.peek_group(Delimiter::Brace)) input.fail_expected("{");
  // The reference points into the token buffer, not into the stream, so it stays valid after the
  // cursor moves on.
  const TokenTree& group = input.advance();
  ParseStream content = input.nested(group);
  return FieldsNamed{group.span, parse_field_list(content, true)};
}

// Does not check the next token, so the caller must already have peeked a parenthesis group. On
// empty input advance would read past the last token.
FieldsUnnamed parse_fields_unnamed(ParseStream& input) {
  const TokenTree& group = input.advance();
  ParseStream content = input.nested(group);
  return FieldsUnnamed{group.span, parse_field_list(content, false)};
}

Variant parse_variant(ParseStream& input) {
  Variant variant;
  variant.attrs = parse_outer_attributes(input);
  variant.vis = parse_visibility(input);
  variant.ident = detail::parse_ident(input);
  if (input.peek_group(Delimiter::Brace)) {
    variant.fields = parse_fields_named(input);
  } else if (input.peek_group(Delimiter::Parenthesis)) {
    variant.fields = parse_fields_unnamed(input);
  } else {
    variant.fields = FieldsUnit{};
  }
  // Looked for after all three field shapes, so `B(u8) = 2` keeps both its fields and its
  // discriminant.
  if (input.peek_punct('=')) {
    Discriminant discriminant;
    discriminant.eq = detail::take_punct(input, '=');
    discriminant.expr = parse_expr(input);
    variant.discriminant = std::move(discriminant);
  }
  return variant;
}

// The where clause has two possible places: before the body for brace and unit structs, after the
// parentheses for tuple structs. Whichever is found is stored in `generics`, whose parameters the
// caller has already parsed.
DataStruct parse_struct_body(ParseStream& input, Ident struct_kw, Generics& generics) {
  DataStruct data;
  data.struct_kw = std::move(struct_kw);
  generics.where_clause = parse_where_clause(input);
  // A clause in this position rules out a tuple body, so only `;` or a brace group may follow.
  // `struct S where T: X (u8);` therefore fails in parse_fields_named with "expected `{`".
  if (generics.where_clause) {
    if (input.peek_punct(';')) {
      data.fields = FieldsUnit{};
      data.semi = detail::take_punct(input, ';');
    } else {
      data.fields = parse_fields_named(input);
    }
    return data;
  }
  if (input.peek_group(Delimiter::Parenthesis)) {
    data.fields = parse_fields_unnamed(input);
    // Overwriting is harmless here: this branch is reached only when the first attempt found no
    // clause. For `struct S<T>(T) where T: Copy;` this call is the one that fills it.
    generics.where_clause = parse_where_clause(input);
    data.semi = detail::take_punct(input, ';');
  } else if (input.peek_group(Delimiter::Brace)) {
    data.fields = parse_fields_named(input);
  } else if (input.peek_punct(';')) {
    data.fields = FieldsUnit{};
    data.semi = detail::take_punct(input, ';');
  } else {
    throw input.error("expected `where`, `{`, `(`, or `;` after struct name");
  }
  return data;
}

// Enums have a single place for the where clause, ahead of the braces. `enum E {}` is accepted and
// leaves the variant list empty.
DataEnum parse_enum_body(ParseStream& input, Ident enum_kw, Generics& generics) {
  DataEnum data;
  data.enum_kw = std::move(enum_kw);
  generics.where_clause = parse_where_clause(input);
  if (!input.peek_group(Delimiter::Brace)) input.fail_expected("{");
  const TokenTree& group = input.advance();
  data.brace_span = group.span;
  ParseStream content = input.nested(group);
  while (!content.is_empty()) {
    data.variants.items.push_back(parse_variant(content));
    if (content.is_empty()) break;
    if (!content.peek_punct(',')) content.fail_expected(",");
    data.variants.separators.push_back(detail::take_punct(content, ','));
  }
  return data;
}

// Turns text into one node and reports both lexing and parsing failures as a returned ParseError,
// so no ParseError escapes to the caller. Other exception types pass through.
template <class T>
syntax::OneOf<T, ParseError> parse_whole(std::string_view value, Span span,
                                         T (*parse)(ParseStream&)) {
  syntax::OneOf<TokenStream, ParseError> lexed = lex_with_span(value, span);
  if (auto* error = syntax::get_if<ParseError>(&lexed)) return std::move(*error);
  const TokenStream& tokens = syntax::get<TokenStream>(lexed);
  try {
    // The stream keeps only pointers into `lexed`, which therefore has to live until parsing ends.
    // With no counter passed in, each string is parsed with a nesting count of its own, starting
    // at zero and held to the default limit.
    ParseStream input(tokens, span);
    T node = parse(input);
    // The node parser stops at the first token it can't use, so this is what rejects `a::b c`: the
    // path ends after `b`, and `c` is reported as an unexpected token.
    input.expect_end();
    return node;
  } catch (ParseError& error) {
    return std::move(error);
  }
}

Path parse_type_path_style(ParseStream& input) {
  return parse_path(input, PathStyle::Type);
}
Type parse_any_type(ParseStream& input) {
  return parse_type(input);
}

// Accepts a trailing comma, and input without tokens gives an empty list. The commas themselves
// are not kept, unlike in the Punctuated lists.
Vec<WherePredicate> parse_predicate_list(ParseStream& input) {
  Vec<WherePredicate> predicates;
  while (!input.is_empty()) {
    predicates.push_back(parse_where_predicate(input));
    if (input.is_empty()) break;
    detail::take_punct(input, ',');
  }
  return predicates;
}

}  // namespace

DeriveInput parse_derive_input(ParseStream& input) {
  DeriveInput out;
  out.attrs = parse_outer_attributes(input);
  out.vis = parse_visibility(input);
  // `union` is an ordinary identifier outside this position, so it counts as the keyword only with
  // another identifier after it: `union U` matches, while `union {` falls through to the error
  // below.
  const bool is_union =
      input.peek_ident("union") && input.peek(1) != nullptr && input.peek(1)->is_ident();
  const bool is_struct = input.peek_ident("struct");
  const bool is_enum = input.peek_ident("enum");
  if (!is_struct && !is_enum && !is_union) {
    throw input.error("expected `struct`, `enum`, or `union`");
  }
  // `struct`, `enum` or `union`, as checked above.
  Ident kw = detail::to_ident(input.advance());
  out.ident = detail::parse_ident(input);
  // Generics have to be complete before the body is read, because the body parsers add the where
  // clause to this same object.
  out.generics = parse_generics(input);
  if (is_struct) {
    out.data = parse_struct_body(input, std::move(kw), out.generics);
  } else if (is_enum) {
    out.data = parse_enum_body(input, std::move(kw), out.generics);
  } else {
    DataUnion data;
    data.union_kw = std::move(kw);
    out.generics.where_clause = parse_where_clause(input);
    data.fields = parse_fields_named(input);
    out.data = std::move(data);
  }
  return out;
}

syntax::OneOf<DeriveInput, ParseError> parse_derive_input(const TokenStream& tokens,
                                                          std::size_t max_depth) {
  try {
    // Declared ahead of the stream so that it outlives the stream, the nested streams and the
    // depth guards, which all hold a pointer to it.
    std::size_t depth = 0;
    ParseStream input(tokens, last_span(tokens), &depth, max_depth);
    DeriveInput out = parse_derive_input(input);
    input.expect_end();
    return out;
  } catch (ParseError& error) {
    return std::move(error);
  }
}

syntax::OneOf<Path, ParseError> parse_str_path(std::string_view value, Span span) {
  return parse_whole<Path>(value, span, parse_type_path_style);
}

// Expression style takes generic arguments only after `::`. `Vec::<u8>::new` parses, whereas
// `Vec<u8>::new` ends after `Vec` and fails on the leftover `<`.
syntax::OneOf<ExprPath, ParseError> parse_str_expr_path(std::string_view value, Span span) {
  return parse_whole<ExprPath>(value, span, parse_expr_path);
}

syntax::OneOf<Type, ParseError> parse_str_type(std::string_view value, Span span) {
  return parse_whole<Type>(value, span, parse_any_type);
}

syntax::OneOf<Vec<WherePredicate>, ParseError> parse_str_where_predicates(std::string_view value,
                                                                          Span span) {
  return parse_whole<Vec<WherePredicate>>(value, span, parse_predicate_list);
}

syntax::OneOf<TokenStream, ParseError> lex_str(std::string_view value, Span span) {
  return lex_with_span(value, span);
}

}  // namespace quarm::syntax
