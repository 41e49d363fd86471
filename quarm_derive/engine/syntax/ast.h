// Syntax tree of a Rust type definition and everything it can contain.
//
// Nodes keep every token they were parsed from (punctuation with its span and
// spacing), so printing a node gives back the exact token sequence. Nodes are
// plain values; recursion goes through Box. Lists with separators use
// Punctuated, which remembers the separators and a trailing one.
//
// Nodes that are copied, moved and destroyed in many places have those
// members out of line (ast.cpp), so that each use calls one copy instead of
// inlining the handling of every member; nodes built with braces stay
// aggregates.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/ast_lists.h"
#include "syntax/ast_members.h"
#include "syntax/lex/token.h"
#include "syntax/sums.h"

namespace quarm::syntax {

// ---- Leaves ---------------------------------------------------------------

struct Ident {
  std::string name;  // without `r#`
  bool raw = false;
  Span span = kCallSite;

  Ident() = default;
  Ident(std::string name, bool raw, Span span) : name(std::move(name)), raw(raw), span(span) {}
  // Copy, move and destruction out of line (ast.cpp).
  QUARM_SYNTAX_COPY_MEMBERS(Ident);
};

struct Punct {
  char ch = ',';
  Spacing spacing = Spacing::Alone;
  Span span = kCallSite;
};

// A multi-character operator (`::`, `->`, `..=`), one Punct per character.
struct Op {
  std::array<Punct, 3> chars{};
  std::size_t len = 0;
};

struct Lifetime {
  Span apostrophe = kCallSite;
  Ident ident;  // name without the apostrophe

  Lifetime() = default;
  Lifetime(Span apostrophe, Ident ident) : apostrophe(apostrophe), ident(std::move(ident)) {}
  // Copy, move and destruction out of line (ast.cpp).
  QUARM_SYNTAX_COPY_MEMBERS(Lifetime);
};

struct Lit {
  std::string text;  // exact source text, quotes and suffix included
  Span span = kCallSite;

  Lit() = default;
  Lit(std::string text, Span span) : text(std::move(text)), span(span) {}
  // Copy, move and destruction out of line (ast.cpp).
  QUARM_SYNTAX_COPY_MEMBERS(Lit);
};

// A list of T separated by P; `separators.size()` is `items.size() - 1`
// or, with a trailing separator, `items.size()`.
template <class T, class P = Punct>
struct Punctuated {
  Vec<T> items;
  Vec<P> separators;

  // Copy, move and destruction are defined below the struct, so they are not
  // implicitly inline: each use calls one copy per list type.
  Punctuated() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Punctuated);

  bool empty() const { return items.empty(); }
  std::size_t size() const { return items.size(); }
  bool trailing() const { return !items.empty() && separators.size() == items.size(); }

  // Appends `value`, first giving the current last item the separator
  // `separator` (call-site `,` by default; the printer writes the list's own
  // separator character, so the default also serves `+` lists) when it has
  // none. A trailing separator stays only where one was recorded.
  void push(T value, P separator = P{}) {
    if (!items.empty() && separators.size() < items.size()) separators.push_back(separator);
    items.push_back(std::move(value));
  }
};

template <class T, class P>
Punctuated<T, P>::Punctuated(const Punctuated& other) = default;
template <class T, class P>
Punctuated<T, P>::Punctuated(Punctuated&& other) noexcept = default;
template <class T, class P>
Punctuated<T, P>::~Punctuated() = default;

struct Type;
struct Expr;
struct Path;
struct GenericParam;
struct TypeParamBound;

// ---- Attributes and visibility -------------------------------------------

enum class MetaKind : std::uint8_t { Path, List, NameValue };

// `#[path]`, `#[path(tokens)]`, `#[path = expr]`, or the inner `#![...]` form.
struct Attribute {
  Punct pound;
  Optional<Punct> bang;  // present for inner attributes
  Span bracket_span = kCallSite;
  // Everything inside the brackets, as written. The printer writes these
  // tokens when present, and builds the contents from path and meta only for
  // attributes made in code (empty bracket_tokens).
  TokenStream bracket_tokens;
  Box<Path> path;
  MetaKind meta_kind = MetaKind::Path;
  // MetaKind::List: the delimited group after the path.
  Delimiter list_delimiter = Delimiter::Parenthesis;
  Span list_span = kCallSite;
  TokenStream list_tokens;
  // MetaKind::NameValue: `= value`.
  Optional<Punct> eq;
  Optional<Box<Expr>> value;
};

enum class VisibilityKind : std::uint8_t { Inherited, Public, Restricted };

struct Visibility {
  VisibilityKind kind = VisibilityKind::Inherited;
  TokenStream tokens;  // `pub`, `pub(crate)`, `pub(in a::b)`, or nothing

  // Copy, move and destruction out of line (ast.cpp).
  Visibility() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Visibility);
};

// ---- Paths ----------------------------------------------------------------

struct AngleBracketedArgs;

struct QSelf {
  Punct lt;
  Box<Type> ty;
  std::size_t position = 0;  // path segments that belong to the trait
  Optional<Ident> as_kw;     // present when position > 0
  Punct gt;

  // Copy, move and destruction out of line (ast.cpp).
  QSelf() = default;
  QUARM_SYNTAX_COPY_MEMBERS(QSelf);
};

struct AssocType {
  Ident ident;
  Optional<Box<AngleBracketedArgs>> generics;
  Punct eq;
  Box<Type> ty;
};

struct AssocConst {
  Ident ident;
  Optional<Box<AngleBracketedArgs>> generics;
  Punct eq;
  Box<Expr> value;
};

struct Constraint {
  Ident ident;
  Optional<Box<AngleBracketedArgs>> generics;
  Punct colon;
  Punctuated<TypeParamBound> bounds;  // separated by `+`
};

struct ConstArg {
  Box<Expr> value;
};

struct GenericArgument {
  using Value = OneOf<QUARM_SYNTAX_GENERIC_ARGUMENT(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(GenericArgument);
};

struct AngleBracketedArgs {
  Optional<Op> colon2;  // turbofish `::` before `<`
  Punct lt;
  Punctuated<GenericArgument> args;
  Punct gt;

  // Copy, move and destruction out of line (ast.cpp).
  AngleBracketedArgs() = default;
  QUARM_SYNTAX_COPY_MEMBERS(AngleBracketedArgs);
};

struct ReturnType {
  Optional<Op> arrow;  // `->`; absent for the default return type
  Optional<Box<Type>> ty;
};

struct ParenthesizedArgs {
  Span paren_span = kCallSite;
  Punctuated<Type> inputs;
  ReturnType output;
};

// The arguments of a path segment written without any (`a` in `a::b`).
struct NoArguments {};

struct PathSegment {
  Ident ident;
  OneOf<NoArguments, AngleBracketedArgs, ParenthesizedArgs> arguments;

  bool has_arguments() const { return !holds_alternative<NoArguments>(arguments); }
};

struct Path {
  Optional<Op> leading_colon;
  Punctuated<PathSegment, Op> segments;  // separated by `::`

  // Copy, move and destruction out of line (ast.cpp).
  Path() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Path);
};

// ---- Generics -------------------------------------------------------------

struct BoundLifetimes {
  Ident for_kw;
  Punct lt;
  Punctuated<GenericParam> lifetimes;
  Punct gt;

  // Copy, move and destruction out of line (ast.cpp).
  BoundLifetimes() = default;
  QUARM_SYNTAX_COPY_MEMBERS(BoundLifetimes);
};

enum class TraitBoundModifier : std::uint8_t { None, Maybe };  // `?Sized`

struct TraitBound {
  Optional<Span> paren_span;  // `(Trait)` written in parentheses
  TraitBoundModifier modifier = TraitBoundModifier::None;
  Optional<Punct> question;
  Optional<BoundLifetimes> lifetimes;
  Path path;

  // Copy, move and destruction out of line (ast.cpp).
  TraitBound() = default;
  QUARM_SYNTAX_COPY_MEMBERS(TraitBound);
};

struct TypeParamBound {
  // TokenStream: bounds kept as written (`~const Trait`, `use<'a>`).
  using Value = OneOf<QUARM_SYNTAX_TYPE_PARAM_BOUND(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(TypeParamBound);
};

struct LifetimeParam {
  Vec<Attribute> attrs;
  Lifetime lifetime;
  Optional<Punct> colon;
  Punctuated<Lifetime> bounds;  // separated by `+`
};

struct TypeParam {
  Vec<Attribute> attrs;
  Ident ident;
  Optional<Punct> colon;
  Punctuated<TypeParamBound> bounds;  // separated by `+`
  Optional<Punct> eq;
  Optional<Box<Type>> default_type;
};

struct ConstParam {
  Vec<Attribute> attrs;
  Ident const_kw;
  Ident ident;
  Punct colon;
  Box<Type> ty;
  Optional<Punct> eq;
  Optional<Box<Expr>> default_value;
};

struct GenericParam {
  using Value = OneOf<QUARM_SYNTAX_GENERIC_PARAM(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(GenericParam);
};

struct PredicateLifetime {
  Lifetime lifetime;
  Punct colon;
  Punctuated<Lifetime> bounds;

  // Copy, move and destruction out of line (ast.cpp).
  PredicateLifetime() = default;
  QUARM_SYNTAX_COPY_MEMBERS(PredicateLifetime);
};

struct PredicateType {
  Optional<BoundLifetimes> lifetimes;
  Box<Type> bounded_ty;
  Punct colon;
  Punctuated<TypeParamBound> bounds;

  // Copy, move and destruction out of line (ast.cpp).
  PredicateType() = default;
  QUARM_SYNTAX_COPY_MEMBERS(PredicateType);
};

struct WherePredicate {
  using Value = OneOf<QUARM_SYNTAX_WHERE_PREDICATE(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(WherePredicate);
};

struct WhereClause {
  Ident where_kw;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  Optional<Punct> lt;
  Punctuated<GenericParam> params;
  Optional<Punct> gt;
  Optional<WhereClause> where_clause;

  // Copy, move and destruction out of line (ast.cpp).
  Generics() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Generics);
};

// ---- Types ----------------------------------------------------------------

struct Macro {
  Path path;
  Punct bang;
  Delimiter delimiter = Delimiter::Parenthesis;
  Span delimiter_span = kCallSite;
  TokenStream tokens;

  // Copy, move and destruction out of line (ast.cpp).
  Macro() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Macro);
};

struct Abi {
  Ident extern_kw;
  Optional<Lit> name;
};

struct BareFnArg {
  Vec<Attribute> attrs;
  Optional<Ident> name;  // `name` or `_`
  Optional<Punct> colon;
  Box<Type> ty;

  // Copy, move and destruction out of line (ast.cpp).
  BareFnArg() = default;
  QUARM_SYNTAX_COPY_MEMBERS(BareFnArg);
};

struct BareVariadic {
  Vec<Attribute> attrs;
  Optional<Ident> name;
  Optional<Punct> colon;
  Op dots;  // `...`
  Optional<Punct> comma;
};

struct TypeArray {
  Span bracket_span = kCallSite;
  Box<Type> elem;
  Punct semi;
  Box<Expr> len;
};

struct TypeBareFn {
  Optional<BoundLifetimes> lifetimes;
  Optional<Ident> unsafety;
  Optional<Abi> abi;
  Ident fn_kw;
  Span paren_span = kCallSite;
  Punctuated<BareFnArg> inputs;
  Optional<BareVariadic> variadic;
  ReturnType output;
};

struct TypeGroup {  // invisible delimiters from a macro's type fragment
  Span group_span = kCallSite;
  Box<Type> elem;
};

struct TypeImplTrait {
  Ident impl_kw;
  Punctuated<TypeParamBound> bounds;
};

struct TypeInfer {
  Ident underscore;
};

struct TypeMacro {
  Macro mac;
};

struct TypeNever {
  Punct bang;
};

struct TypeParen {
  Span paren_span = kCallSite;
  Box<Type> elem;
};

struct TypePath {
  Optional<QSelf> qself;
  Path path;
};

struct TypePtr {
  Punct star;
  Optional<Ident> const_kw;
  Optional<Ident> mut_kw;
  Box<Type> elem;
};

struct TypeReference {
  Punct and_token;
  Optional<Lifetime> lifetime;
  Optional<Ident> mut_kw;
  Box<Type> elem;
};

struct TypeSlice {
  Span bracket_span = kCallSite;
  Box<Type> elem;
};

struct TypeTraitObject {
  Optional<Ident> dyn_kw;
  Punctuated<TypeParamBound> bounds;
};

struct TypeTuple {
  Span paren_span = kCallSite;
  Punctuated<Type> elems;
};

struct TypeVerbatim {
  TokenStream tokens;
};

struct Type {
  using Value = OneOf<QUARM_SYNTAX_TYPE(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(Type);
};

// ---- Expressions ----------------------------------------------------------
// Expressions appear in discriminants, array lengths and const arguments.
// Operators are kept structured; blocks, macro calls and anything else are
// kept whole as tokens.

struct ExprLit {
  Lit lit;
};

struct ExprPath {
  Optional<QSelf> qself;
  Path path;

  // Copy, move and destruction out of line (ast.cpp).
  ExprPath() = default;
  QUARM_SYNTAX_COPY_MEMBERS(ExprPath);
};

struct ExprUnary {
  Punct op;  // `-`, `!`, `*`
  Box<Expr> expr;
};

struct ExprReference {
  Punct and_token;
  Optional<Ident> mut_kw;
  Box<Expr> expr;
};

struct ExprBinary {
  Box<Expr> left;
  Op op;
  Box<Expr> right;
};

struct ExprCall {
  Box<Expr> func;
  Span paren_span = kCallSite;
  Punctuated<Expr> args;
};

struct ExprMethodCall {
  Box<Expr> receiver;
  Punct dot;
  Ident method;
  Optional<AngleBracketedArgs> turbofish;
  Span paren_span = kCallSite;
  Punctuated<Expr> args;

  // Copy, move and destruction out of line (ast.cpp).
  ExprMethodCall() = default;
  QUARM_SYNTAX_COPY_MEMBERS(ExprMethodCall);
};

struct ExprCast {
  Box<Expr> expr;
  Ident as_kw;
  Box<Type> ty;
};

struct ExprField {
  Box<Expr> base;
  Punct dot;
  OneOf<Ident, Lit> member;  // named field or tuple index
};

struct ExprIndex {
  Box<Expr> expr;
  Span bracket_span = kCallSite;
  Box<Expr> index;
};

struct ExprParen {
  Span paren_span = kCallSite;
  Box<Expr> expr;
};

struct ExprGroup {
  Span group_span = kCallSite;
  Box<Expr> expr;
};

struct ExprTuple {
  Span paren_span = kCallSite;
  Punctuated<Expr> elems;
};

struct ExprMacro {
  Macro mac;
};

struct ExprVerbatim {  // blocks, arrays, `unsafe { }`, `const { }` and the rest, kept whole
  TokenStream tokens;
};

struct Expr {
  using Value = OneOf<QUARM_SYNTAX_EXPR(QUARM_SYNTAX_ALTERNATIVE, QUARM_SYNTAX_COMMA)>;
  Value value;

  QUARM_SYNTAX_SUM_MEMBERS(Expr);
};

// ---- Items ----------------------------------------------------------------

struct Field {
  Vec<Attribute> attrs;
  Visibility vis;
  Optional<Ident> ident;  // absent for unnamed fields
  Optional<Punct> colon;
  Type ty;

  // Copy, move and destruction out of line (ast.cpp).
  Field() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Field);
};

struct FieldsNamed {
  Span brace_span = kCallSite;
  Punctuated<Field> named;
};

struct FieldsUnnamed {
  Span paren_span = kCallSite;
  Punctuated<Field> unnamed;
};

struct FieldsUnit {};

using Fields = OneOf<FieldsNamed, FieldsUnnamed, FieldsUnit>;

struct Discriminant {
  Punct eq;
  Expr expr;
};

struct Variant {
  Vec<Attribute> attrs;
  Ident ident;
  Fields fields;
  Optional<Discriminant> discriminant;
  // Written after the attributes; the compiler rejects it only after
  // expansion, so a derive can see `pub Variant`.
  Visibility vis;

  // Copy, move and destruction out of line (ast.cpp).
  Variant() = default;
  QUARM_SYNTAX_COPY_MEMBERS(Variant);
};

struct DataStruct {
  Ident struct_kw;
  Fields fields;
  Optional<Punct> semi;  // after unnamed and unit fields
};

struct DataEnum {
  Ident enum_kw;
  Span brace_span = kCallSite;
  Punctuated<Variant> variants;

  // Copy, move and destruction out of line (ast.cpp).
  DataEnum() = default;
  QUARM_SYNTAX_COPY_MEMBERS(DataEnum);
};

struct DataUnion {
  Ident union_kw;
  FieldsNamed fields;

  // Copy, move and destruction out of line (ast.cpp).
  DataUnion() = default;
  QUARM_SYNTAX_COPY_MEMBERS(DataUnion);
};

using Data = OneOf<DataStruct, DataEnum, DataUnion>;

// The whole annotated definition handed to a derive.
struct DeriveInput {
  Vec<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Generics generics;
  Data data;
};

}  // namespace quarm::syntax
