// Printing of leaves, attributes, visibility, paths, expressions and items.
#include "syntax/print/print.h"

#include "syntax/print/print_internal.h"

namespace quarm::syntax {
namespace detail {

// Turns syntax nodes back into tokens by appending them to the caller's stream in source order, so
// the order of calls in a print overload is the order of the output. An overload calls others for
// its children; a delimited node first collects its contents in a stream of their own, which then
// becomes a single group token. Missing fixed operators and list separators are filled in by
// emit_op and print_separator.
void emit_op(TokenStream& out, std::string_view text, const Op& op) {
  // A length that differs from the text means the op can't be used character by character. For
  // `::`, an op of length 2 supplies two spans and the last spacing, while an empty one leads to
  // Joint then Alone at kCallSite.
  const bool recorded = op.len == text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool last = i + 1 == text.size();
    if (recorded) {
      // Characters before the last are forced Joint, or they would read as separate punctuation;
      // the last keeps its recorded spacing because that describes its tie to the token after it.
      out.push_back(
          make_punct(text[i], last ? op.chars[i].spacing : Spacing::Joint, op.chars[i].span));
    } else {
      out.push_back(make_punct(text[i], last ? Spacing::Alone : Spacing::Joint,
                               op.len > 0 ? op.chars[0].span : kCallSite));
    }
  }
}

void print_separator(TokenStream& out, const Vec<Punct>& separators, std::size_t index,
                     std::size_t count, char separator) {
  if (index < separators.size()) {
    emit_punct(out, separator, separators[index]);
  } else if (index + 1 < count) {
    // Two items with no separators get one here: index 0 passes as 1 < 2, index 1 stops as 2 < 2
    // is false, so no trailing separator is made up.
    out.push_back(make_punct(separator));
  }
}

void print_attributes(TokenStream& out, const Vec<Attribute>& attrs) {
  for (const Attribute& attr : attrs) print(out, attr);
}

}  // namespace detail

using detail::emit_group;
using detail::emit_keyword;
using detail::emit_op;
using detail::emit_punct;
using detail::print_punctuated;

void print(TokenStream& out, const Ident& node) {
  out.push_back(make_ident(node.name, node.span, node.raw));
}

void print(TokenStream& out, const Punct& node) {
  out.push_back(make_punct(node.ch, node.spacing, node.span));
}

// Writes just the recorded characters, with no expected text to fall back on, so an op of length 0
// prints nothing. It serves unary and binary expressions, whose operator varies; fixed operators
// such as `::` go through emit_op.
void print(TokenStream& out, const Op& node) {
  for (std::size_t i = 0; i < node.len; ++i) print(out, node.chars[i]);
}

void print(TokenStream& out, const Lifetime& node) {
  // The apostrophe must be Joint: that spacing ties it to the following identifier as one
  // lifetime.
  out.push_back(make_punct('\'', Spacing::Joint, node.apostrophe));
  print(out, node.ident);
}

void print(TokenStream& out, const Lit& node) {
  // Rust token streams carry booleans as identifiers, not literals, though the tree keeps both in
  // Lit.
  if (node.text == "true" || node.text == "false") {
    out.push_back(make_ident(node.text, node.span));
  } else {
    out.push_back(make_literal(node.text, node.span));
  }
}

void print(TokenStream& out, const Attribute& node) {
  emit_punct(out, '#', node.pound);
  if (node.bang) emit_punct(out, '!', *node.bang);
  // Once bracket_tokens is filled, path, meta_kind and the other meta fields have no effect on the
  // output; a change to them shows only if bracket_tokens is empty.
  if (!node.bracket_tokens.empty()) {
    // Parsed attributes print their contents as written (which may hold an
    // invisible group around the meta).
    emit_group(out, Delimiter::Bracket, node.bracket_span, node.bracket_tokens);
    return;
  }
  TokenStream inner;
  print(inner, *node.path);
  switch (node.meta_kind) {
    case MetaKind::Path:
      break;
    case MetaKind::List:
      emit_group(inner, node.list_delimiter, node.list_span, node.list_tokens);
      break;
    case MetaKind::NameValue:
      emit_punct(inner, '=', node.eq.value_or(Punct{}));
      if (node.value) print(inner, **node.value);
      break;
  }
  emit_group(out, Delimiter::Bracket, node.bracket_span, std::move(inner));
}

void print(TokenStream& out, const Visibility& node) {
  append(out, node.tokens);
}

void print(TokenStream& out, const AngleBracketedArgs& node) {
  if (node.colon2) emit_op(out, "::", *node.colon2);
  emit_punct(out, '<', node.lt);
  print_punctuated(out, node.args, ',');
  emit_punct(out, '>', node.gt);
}

namespace {

void print_assoc_generics(TokenStream& out, const Optional<Box<AngleBracketedArgs>>& g) {
  if (g) print(out, **g);
}

// Prints the half-open range [begin, end) with `::` between its segments only. The `::` after
// segment end - 1 is left to the caller, since a qualified path has to close its `>` first.
void print_segments(TokenStream& out, const Punctuated<PathSegment, Op>& segments,
                    std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    print(out, segments.items[i]);
    if (i + 1 < end)
      emit_op(out, "::", i < segments.separators.size() ? segments.separators[i] : Op{});
  }
}

}  // namespace

void print(TokenStream& out, const GenericArgument& node) {
  // Branches are chosen at compile time for each alternative. The final one takes whatever is left
  // and relies on it having ident, generics, colon and bounds, as in `Item: Bound`; an alternative
  // of another shape needs its own branch.
  syntax::visit(
      [&out](const auto& arg) {
        using T = std::decay_t<decltype(arg)>;
        if constexpr (std::is_same_v<T, Lifetime>) {
          print(out, arg);
        } else if constexpr (std::is_same_v<T, Box<Type>>) {
          print(out, *arg);
        } else if constexpr (std::is_same_v<T, ConstArg>) {
          print(out, *arg.value);
        } else if constexpr (std::is_same_v<T, AssocType>) {
          print(out, arg.ident);
          print_assoc_generics(out, arg.generics);
          emit_punct(out, '=', arg.eq);
          print(out, *arg.ty);
        } else if constexpr (std::is_same_v<T, AssocConst>) {
          print(out, arg.ident);
          print_assoc_generics(out, arg.generics);
          emit_punct(out, '=', arg.eq);
          print(out, *arg.value);
        } else {
          print(out, arg.ident);
          print_assoc_generics(out, arg.generics);
          emit_punct(out, ':', arg.colon);
          print_punctuated(out, arg.bounds, '+');
        }
      },
      node.value);
}

void print(TokenStream& out, const PathSegment& node) {
  print(out, node.ident);
  if (const auto* angle = syntax::get_if<AngleBracketedArgs>(&node.arguments)) {
    print(out, *angle);
  } else if (const auto* paren = syntax::get_if<ParenthesizedArgs>(&node.arguments)) {
    TokenStream inputs;
    print_punctuated(inputs, paren->inputs, ',');
    emit_group(out, Delimiter::Parenthesis, paren->paren_span, std::move(inputs));
    detail::print_return_type(out, paren->output);
  }
}

void print(TokenStream& out, const Path& node) {
  if (node.leading_colon) emit_op(out, "::", *node.leading_colon);
  print_segments(out, node.segments, 0, node.segments.items.size());
}

// Splits the segments at qself->position: those before it name the trait inside `<... as ...>`,
// the rest follow the `>`. For `<T as Tr>::f` the segments are Tr and f with position 1, so range
// [0, 1) prints after `as` and [1, 2) after the closing `::`.
void print_qualified_path(TokenStream& out, const Optional<QSelf>& qself, const Path& path) {
  if (!qself) {
    print(out, path);
    return;
  }
  const std::size_t n = path.segments.items.size();
  const std::size_t position = std::min(qself->position, n);
  emit_punct(out, '<', qself->lt);
  print(out, *qself->ty);
  if (position > 0) {
    emit_keyword(out, "as", qself->as_kw.value_or(Ident{}));
    if (path.leading_colon) emit_op(out, "::", *path.leading_colon);
    print_segments(out, path.segments, 0, position);
  }
  emit_punct(out, '>', qself->gt);
  if (position > 0) {
    // The `::` after `>` is the separator that follows the last trait segment, at index position -
    // 1; with position 1 that is separators[0], which print_segments left out.
    emit_op(out, "::",
            position - 1 < path.segments.separators.size() ? path.segments.separators[position - 1]
                                                           : Op{});
  } else {
    // With no trait inside the brackets, leading_colon can't open a trait path, so it stands for
    // the `::` after `>`.
    emit_op(out, "::", path.leading_colon.value_or(Op{}));
  }
  print_segments(out, path.segments, position, n);
}

void print(TokenStream& out, const ExprPath& node) {
  print_qualified_path(out, node.qself, node.path);
}

namespace {

void print_macro(TokenStream& out, const Macro& mac) {
  print(out, mac.path);
  emit_punct(out, '!', mac.bang);
  emit_group(out, mac.delimiter, mac.delimiter_span, mac.tokens);
}

}  // namespace

// No parentheses are added for precedence: grouping has to be in the tree as ExprParen or
// ExprGroup. A product whose left side is a bare ExprBinary sum prints as `a + b * c`.
void print(TokenStream& out, const Expr& node) {
  syntax::visit(
      [&out](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, ExprLit>) {
          print(out, e.lit);
        } else if constexpr (std::is_same_v<T, ExprPath>) {
          print(out, e);
        } else if constexpr (std::is_same_v<T, ExprUnary>) {
          print(out, e.op);
          print(out, *e.expr);
        } else if constexpr (std::is_same_v<T, ExprReference>) {
          emit_punct(out, '&', e.and_token);
          if (e.mut_kw) emit_keyword(out, "mut", *e.mut_kw);
          print(out, *e.expr);
        } else if constexpr (std::is_same_v<T, ExprBinary>) {
          print(out, *e.left);
          print(out, e.op);
          print(out, *e.right);
        } else if constexpr (std::is_same_v<T, ExprCall>) {
          print(out, *e.func);
          TokenStream args;
          print_punctuated(args, e.args, ',');
          emit_group(out, Delimiter::Parenthesis, e.paren_span, std::move(args));
        } else if constexpr (std::is_same_v<T, ExprMethodCall>) {
          print(out, *e.receiver);
          emit_punct(out, '.', e.dot);
          print(out, e.method);
          if (e.turbofish) print(out, *e.turbofish);
          TokenStream args;
          print_punctuated(args, e.args, ',');
          emit_group(out, Delimiter::Parenthesis, e.paren_span, std::move(args));
        } else if constexpr (std::is_same_v<T, ExprCast>) {
          print(out, *e.expr);
          emit_keyword(out, "as", e.as_kw);
          print(out, *e.ty);
        } else if constexpr (std::is_same_v<T, ExprField>) {
          print(out, *e.base);
          emit_punct(out, '.', e.dot);
          syntax::visit([&out](const auto& member) { print(out, member); }, e.member);
        } else if constexpr (std::is_same_v<T, ExprIndex>) {
          print(out, *e.expr);
          emit_group(out, Delimiter::Bracket, e.bracket_span, to_tokens(*e.index));
        } else if constexpr (std::is_same_v<T, ExprParen>) {
          emit_group(out, Delimiter::Parenthesis, e.paren_span, to_tokens(*e.expr));
        } else if constexpr (std::is_same_v<T, ExprGroup>) {
          // A None delimiter has no visible text but keeps the inner expression together as one
          // unit for whoever reads the tokens.
          emit_group(out, Delimiter::None, e.group_span, to_tokens(*e.expr));
        } else if constexpr (std::is_same_v<T, ExprTuple>) {
          TokenStream elems;
          print_punctuated(elems, e.elems, ',');
          emit_group(out, Delimiter::Parenthesis, e.paren_span, std::move(elems));
        } else if constexpr (std::is_same_v<T, ExprMacro>) {
          print_macro(out, e.mac);
        } else {
          append(out, e.tokens);
        }
      },
      node.value);
}

void print(TokenStream& out, const Field& node) {
  detail::print_attributes(out, node.attrs);
  print(out, node.vis);
  if (node.ident) {
    print(out, *node.ident);
    emit_punct(out, ':', node.colon.value_or(Punct{}));
  }
  print(out, node.ty);
}

// Unit fields print nothing. The `;` of unit and tuple structs is left to the DeriveInput
// overload, as a where clause may have to come before it.
void print(TokenStream& out, const Fields& node) {
  if (const auto* named = syntax::get_if<FieldsNamed>(&node)) {
    TokenStream inner;
    print_punctuated(inner, named->named, ',');
    emit_group(out, Delimiter::Brace, named->brace_span, std::move(inner));
  } else if (const auto* unnamed = syntax::get_if<FieldsUnnamed>(&node)) {
    TokenStream inner;
    print_punctuated(inner, unnamed->unnamed, ',');
    emit_group(out, Delimiter::Parenthesis, unnamed->paren_span, std::move(inner));
  }
}

void print(TokenStream& out, const Variant& node) {
  detail::print_attributes(out, node.attrs);
  print(out, node.vis);
  print(out, node.ident);
  print(out, node.fields);
  if (node.discriminant) {
    emit_punct(out, '=', node.discriminant->eq);
    print(out, node.discriminant->expr);
  }
}

void print(TokenStream& out, const DeriveInput& node) {
  detail::print_attributes(out, node.attrs);
  print(out, node.vis);
  const auto print_where = [&] {
    if (node.generics.where_clause) print(out, *node.generics.where_clause);
  };
  if (const auto* data = syntax::get_if<DataStruct>(&node.data)) {
    emit_keyword(out, "struct", data->struct_kw);
    print(out, node.ident);
    print(out, node.generics);
    // Rust puts the where clause after the fields of a tuple struct, `struct S<T>(T) where T: A;`,
    // but before the braces of a named one, `struct S<T> where T: A { t: T }`.
    if (syntax::holds_alternative<FieldsUnnamed>(data->fields)) {
      print(out, data->fields);
      print_where();
    } else {
      print_where();
      print(out, data->fields);
    }
    // Braces end a struct by themselves; unit and tuple forms need the `;`, which is written from
    // a default Punct if none was recorded.
    if (!syntax::holds_alternative<FieldsNamed>(data->fields)) {
      emit_punct(out, ';', data->semi.value_or(Punct{}));
    }
  } else if (const auto* data = syntax::get_if<DataEnum>(&node.data)) {
    emit_keyword(out, "enum", data->enum_kw);
    print(out, node.ident);
    print(out, node.generics);
    print_where();
    TokenStream inner;
    print_punctuated(inner, data->variants, ',');
    emit_group(out, Delimiter::Brace, data->brace_span, std::move(inner));
  } else {
    const auto& u = syntax::get<DataUnion>(node.data);
    emit_keyword(out, "union", u.union_kw);
    print(out, node.ident);
    print(out, node.generics);
    print_where();
    print(out, Fields{u.fields});
  }
}

}  // namespace quarm::syntax
