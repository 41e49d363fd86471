// Printer: impl-header pieces and canonical printing of nodes built in code.
#include "syntax/print/print.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace quarm::syntax {
namespace {

// Checks the printer from two sides: definitions are lexed and parsed, then their generics split
// into the three impl-header pieces, and nodes are built by hand to see what is filled in for
// missing operators and separators. Results are compared as text or, where spans and spacing
// matter, as debug strings. Spans from generics_of count tokens from 1, so @0 in its results marks
// a token the printer made.
Generics generics_of(std::string_view definition) {
  Span next = 0;
  auto tokens = syntax::get<TokenStream>(
      lex(definition, [&next](std::size_t, std::size_t) { return ++next; }));
  auto result = parse_derive_input(tokens);
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    // A parse failure is reported without stopping the test, so the remaining cases still run.
    ADD_FAILURE() << definition << ": " << error->message();
    return {};
  }
  return syntax::get<DeriveInput>(result).generics;
}

// The expected texts are compact, with no space even between words, so `const N` reads `constN`
// and `where T` reads `whereT`.
struct SplitCase {
  std::string definition;
  std::string impl_generics;
  std::string type_generics;
  std::string where_clause;
};

TEST(Print, SplitForImpl) {
  // In `<T, 'a, U, 'b>` the commas belong to T, 'a and U. Lifetimes print first as `'a,'b`; 'b has
  // no comma, so one is inserted, then T and U bring their own, giving `<'a,'b,T,U,>` with a
  // trailing comma. Colons without bounds, as in `'b:`, are dropped, and a `where` without
  // predicates gives nothing.
  const quarm::Vec<SplitCase> cases = {
      {"struct S;", "", "", ""},
      {"struct S<>;", "", "", ""},
      {"struct S<T>(T);", "<T>", "<T>", ""},
      {"struct S<T,>(T);", "<T,>", "<T,>", ""},
      {"struct S<'a, T: Clone + 'a = u8, const N: usize = 3> where T: Copy { t: T }",
       "<'a,T:Clone+'a,constN:usize>", "<'a,T,N>", "whereT:Copy"},
      {"struct S<T, 'a, U, 'b>(T);", "<'a,'b,T,U,>", "<'a,'b,T,U,>", ""},
      {"struct S<T, 'a>(T);", "<'a,T,>", "<'a,T,>", ""},
      {"struct S<'a: 'b, 'b:, T:>(T);", "<'a:'b,'b,T>", "<'a,'b,T>", ""},
      {"struct S<#[x] T: ?Sized, #[y] const N: u8>(T);", "<#[x]T:?Sized,#[y]constN:u8>", "<T,N>",
       ""},
      {"struct S<T> where { t: T }", "<T>", "<T>", ""},
      {"struct S<T> where T: A, { t: T }", "<T>", "<T>", "whereT:A,"},
      {"struct S<T>(T) where T: A, T: B;", "<T>", "<T>", "whereT:A,T:B"},
  };
  for (const SplitCase& c : cases) {
    const Generics g = generics_of(c.definition);
    EXPECT_EQ(to_compact_text(impl_generics_tokens(g)), c.impl_generics) << c.definition;
    EXPECT_EQ(to_compact_text(type_generics_tokens(g)), c.type_generics) << c.definition;
    EXPECT_EQ(to_compact_text(where_clause_tokens(g)), c.where_clause) << c.definition;
  }
}

TEST(Print, SplitForImplKeepsSpansAndSpacing) {
  const Generics g = generics_of("struct S<'a, T: X> where T: Y;");
  // The angle brackets are new tokens at @0, although the source has them at 3 and 10; the rest
  // keep their source positions.
  EXPECT_EQ(debug_string(impl_generics_tokens(g)),
            "Punct(< Alone @0) Punct(' Joint @4) Ident(a @5) Punct(, Alone @6) Ident(T @7) "
            "Punct(: Alone @8) Ident(X @9) Punct(> Alone @0)");
  EXPECT_EQ(debug_string(where_clause_tokens(g)),
            "Ident(where @11) Ident(T @12) Punct(: Alone @13) Ident(Y @14)");
}

Ident ident(std::string name) {
  return Ident{std::move(name), false, kCallSite};
}

PathSegment segment(std::string name) {
  PathSegment s;
  s.ident = ident(std::move(name));
  return s;
}

TEST(Print, BuiltNodesPrintCanonically) {
  Path path;
  // An Op that is present but empty still asks for a leading `::`; leaving the optional unset
  // would print none.
  path.leading_colon = Op{};
  path.segments.push(segment("core"));
  path.segments.push(segment("marker"));
  path.segments.push(segment("Send"));
  EXPECT_EQ(debug_string(to_tokens(path)),
            "Punct(: Joint @0) Punct(: Alone @0) Ident(core @0) Punct(: Joint @0) "
            "Punct(: Alone @0) Ident(marker @0) Punct(: Joint @0) Punct(: Alone @0) "
            "Ident(Send @0)");

  TypeParam param;
  param.ident = ident("T");
  TraitBound bound;
  bound.path.segments.push(segment("Clone"));
  param.bounds.push(TypeParamBound{bound});
  param.bounds.push(TypeParamBound{Lifetime{kCallSite, ident("a")}});
  EXPECT_EQ(to_compact_text(to_tokens(GenericParam{param})), "T:Clone+'a");

  Generics generics;
  generics.params.push(GenericParam{param});
  generics.params.push(GenericParam{LifetimeParam{{}, Lifetime{kCallSite, ident("b")}, {}, {}}});
  EXPECT_EQ(to_compact_text(to_tokens(generics)), "<T:Clone+'a,'b>");
  // The list order is T, then 'b. Moved to the front, 'b has no separator of its own and gets an
  // inserted comma, while T keeps the one at index 0, now trailing.
  EXPECT_EQ(to_compact_text(impl_generics_tokens(generics)), "<'b,T:Clone+'a,>");

  WhereClause where;
  PredicateType predicate;
  predicate.bounded_ty = Type{TypePath{kNone, path}};
  predicate.bounds.push(TypeParamBound{bound});
  where.predicates.push(WherePredicate{predicate});
  where.predicates.push(WherePredicate{predicate});
  EXPECT_EQ(to_compact_text(to_tokens(where)),
            "where::core::marker::Send:Clone,::core::marker::Send:Clone");

  ExprBinary sum{Box<Expr>(Expr{ExprLit{Lit{"1", 0}}}), Op{},
                 Box<Expr>(Expr{ExprLit{Lit{"2", 0}}})};
  sum.op.chars[0] = Punct{'<', Spacing::Joint, 0};
  sum.op.chars[1] = Punct{'<', Spacing::Alone, 0};
  // A binary expression prints len characters of its op, so without this the operator would
  // vanish.
  sum.op.len = 2;
  EXPECT_EQ(to_text(to_tokens(Expr{sum})), "1 << 2");
}

TEST(Print, PushKeepsRecordedTrailingSeparatorOnlyAsSeparator) {
  Generics g = generics_of("struct S<T> where T: A, { t: T }");
  PredicateType predicate;
  predicate.bounded_ty = Type{TypePath{kNone, Path{}}};
  syntax::get<TypePath>(predicate.bounded_ty->value).path.segments.push(segment("U"));
  predicate.colon = Punct{':', Spacing::Alone, 0};
  g.where_clause->predicates.push(WherePredicate{predicate});
  // The comma recorded after `T: A` now separates it from U, and none is added at the end. A
  // predicate's colon is printed even with no bounds, hence `U:`.
  EXPECT_EQ(to_compact_text(where_clause_tokens(g)), "whereT:A,U:");
  Generics h = generics_of("struct S<T> where T: A { t: T }");
  h.where_clause->predicates.push(WherePredicate{predicate});
  h.where_clause->predicates.push(WherePredicate{predicate});
  EXPECT_EQ(to_compact_text(where_clause_tokens(h)), "whereT:A,U:,U:");
  EXPECT_FALSE(h.where_clause->predicates.trailing());
}

TEST(Print, QualifiedPathBuiltAtPositionZero) {
  // `Self::Item` rewritten to `<Name<T>>::Item`: position 0, leading `::`.
  TypePath rewritten;
  // position and as_kw stay at their defaults, so the path has no trait part and the leading `::`
  // set below is printed after `>`.
  QSelf qself;
  Path self_path;
  self_path.segments.push(segment("Name"));
  qself.ty = Type{TypePath{kNone, self_path}};
  qself.lt = Punct{'<', Spacing::Alone, 3};
  qself.gt = Punct{'>', Spacing::Alone, 3};
  rewritten.qself = qself;
  rewritten.path.leading_colon = Op{};
  rewritten.path.segments.push(segment("Item"));
  EXPECT_EQ(to_compact_text(to_tokens(Type{rewritten})), "<Name>::Item");
}

}  // namespace
}  // namespace quarm::syntax
