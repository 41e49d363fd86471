// Parser: node structure for each grammar form, error messages and spans,
// depth limits, and parsing the contents of string literals.
#include "syntax/parse/parse.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/lex/lexer.h"
#include "syntax/print/print.h"
#include "testing/big_stack.h"

namespace quarm::syntax {
namespace {

// Numbers the tokens from 1 by handing the lexer a counter in place of real source positions. A
// group takes its number before its contents, so in `struct S { a: u8 }` the braces are 3 and `a`
// is 4. Tests can then name the token an error points at. A lex error is recorded as a test
// failure and an empty stream is returned, so the calling test carries on.
TokenStream lex_counting(std::string_view text, LexLimits limits = {}) {
  Span next = 0;
  auto result = lex(
      text, [&next](std::size_t, std::size_t) { return ++next; }, limits);
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << "lex error: " << error->message();
    return {};
  }
  return syntax::get<TokenStream>(std::move(result));
}

// Lexes and parses in one step for inputs that must be accepted. A parse error is recorded without
// stopping the test, and a default-constructed node is returned, so one bad input can cause
// several follow-on failures. The first one carries the parser's message.
DeriveInput parse_ok(std::string_view text) {
  auto result = parse_derive_input(lex_counting(text));
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << text << ": " << error->message();
    return {};
  }
  return syntax::get<DeriveInput>(std::move(result));
}

// Goes through the string-literal entry point, so the tokens share span 1 instead of being
// numbered. The entry point also rejects leftover tokens, which is why there is no separate check
// for them here, unlike in `expr_ok`.
Type type_ok(std::string_view text) {
  auto result = parse_str_type(text, 1);
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << text << ": " << error->message();
    return {};
  }
  return syntax::get<Type>(std::move(result));
}

Expr expr_ok(std::string_view text) {
  const TokenStream tokens = lex_counting(text);
  ParseStream input(tokens, kCallSite);
  Expr expr = parse_expr(input);
  // `parse_expr` stops at the first token that cannot continue the expression and leaves it in the
  // stream. Without this check, an operator the parser failed to recognise would pass as a shorter
  // tree.
  EXPECT_TRUE(input.is_empty()) << text;
  return expr;
}

// Compares nodes through their printed tokens. The compact form leaves out the spaces between
// words too, so `<T as Tr>::C` is expected as `<TasTr>::C` and a where clause starts with
// `whereT`.
std::string text_of(const auto& node) {
  return to_compact_text(to_tokens(node));
}

// Expressions as S-expressions: the tree shape precedence produces.
std::string sexpr(const Expr& e) {
  // Walks the tree recursively and writes the operator before its operands, with one pair of
  // parentheses per node. Grouping that is only implied in the source becomes visible: `1 - 2 - 3`
  // gives `(- (- 1 2) 3)`, which shows left association.
  return syntax::visit(
      [](const auto& n) -> std::string {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, ExprBinary>) {
          return "(" + to_compact_text(to_tokens(n.op)) + " " + sexpr(*n.left) + " " +
                 sexpr(*n.right) + ")";
        } else if constexpr (std::is_same_v<T, ExprUnary>) {
          return "(" + std::string(1, n.op.ch) + sexpr(*n.expr) + ")";
        } else if constexpr (std::is_same_v<T, ExprReference>) {
          return std::string(n.mut_kw ? "(&mut " : "(&") + sexpr(*n.expr) + ")";
        } else if constexpr (std::is_same_v<T, ExprCast>) {
          return "(as " + sexpr(*n.expr) + " " + text_of(*n.ty) + ")";
        } else if constexpr (std::is_same_v<T, ExprCall>) {
          std::string out = "(call " + sexpr(*n.func);
          for (const Expr& arg : n.args.items) out += " " + sexpr(arg);
          return out + ")";
        } else if constexpr (std::is_same_v<T, ExprMethodCall>) {
          // The method's generic arguments are not printed, so `x.get::<u8>(0)` and `x.get(0)`
          // both give `(.get x 0)`. A test that cares about them has to look at the node itself.
          std::string out = "(." + n.method.name + " " + sexpr(*n.receiver);
          for (const Expr& arg : n.args.items) out += " " + sexpr(arg);
          return out + ")";
        } else if constexpr (std::is_same_v<T, ExprField>) {
          // The member is a variant of its own, so it needs a second visit to be printed. `X.0.1`
          // is expected as one field node with member `0.1`, not as two nested ones.
          return "(field " + sexpr(*n.base) + " " +
                 syntax::visit([](const auto& m) { return text_of(m); }, n.member) + ")";
        } else if constexpr (std::is_same_v<T, ExprIndex>) {
          return "(index " + sexpr(*n.expr) + " " + sexpr(*n.index) + ")";
        } else if constexpr (std::is_same_v<T, ExprParen>) {
          // Parentheses from the source keep a node of their own. `(1 + 2) * 3` therefore prints
          // as `(* (paren (+ 1 2)) 3)`, and the tokens can be reproduced exactly.
          return "(paren " + sexpr(*n.expr) + ")";
        } else if constexpr (std::is_same_v<T, ExprTuple>) {
          std::string out = "(tuple";
          for (const Expr& elem : n.elems.items) out += " " + sexpr(elem);
          return out + ")";
        } else if constexpr (std::is_same_v<T, ExprMacro>) {
          return "(macro " + text_of(n.mac.path) + ")";
        } else if constexpr (std::is_same_v<T, ExprVerbatim>) {
          // Forms the parser keeps as raw tokens, such as blocks, arrays, ranges, `if` and `?`,
          // are shown with the text they cover. This shows where such a form ends: in `[1, 2][0]`
          // the array is verbatim but the index around it is a real node.
          return "(verbatim " + to_compact_text(n.tokens) + ")";
        } else if constexpr (std::is_same_v<T, ExprGroup>) {
          return "(group " + sexpr(*n.expr) + ")";
        } else if constexpr (std::is_same_v<T, ExprLit>) {
          return n.lit.text;
        } else {
          // What remains, such as a plain path, has no operands worth showing and prints as its
          // own text.
          return text_of(n);
        }
      },
      e.value);
}

TEST(Parse, ExpressionPrecedence) {
  // The pairs check neighbouring precedence levels against each other. In `-1 as u8 + 1` the minus
  // binds tighter than `as`, and `as` tighter than `+`, giving `(+ (as (-1) u8) 1)`. In `-x.y` the
  // field access comes first, so the minus covers the whole of it. `**&&3` checks that `&&` in
  // prefix position is read as two separate references.
  const quarm::Vec<std::pair<std::string, std::string>> cases = {
      {"1 + 2 * 3", "(+ 1 (* 2 3))"},
      {"1 - 2 - 3", "(- (- 1 2) 3)"},
      {"1 << 2 + 1", "(<< 1 (+ 2 1))"},
      {"a | b ^ c & d", "(| a (^ b (& c d)))"},
      {"!a && b || c", "(|| (&& (!a) b) c)"},
      {"a == b && c >= d", "(&& (== a b) (>= c d))"},
      {"-1 as u8 + 1", "(+ (as (-1) u8) 1)"},
      {"-x.y", "(-(field x y))"},
      {"*&mut 2", "(*(&mut 2))"},
      {"**&&3", "(*(*(&(&3))))"},
      {"a.b(1).c[0]", "(index (field (.b a 1) c) 0)"},
      {"X.0.1", "(field X 0.1)"},
      {"f::<u8>(1, 2,)", "(call f::<u8> 1 2)"},
      {"x.get::<u8>(0)", "(.get x 0)"},
      {"(1 + 2) * 3", "(* (paren (+ 1 2)) 3)"},
      {"(1,)", "(tuple 1)"},
      {"()", "(tuple)"},
      {"<T as Tr>::C + 1", "(+ <TasTr>::C 1)"},
      {"m!(x) + 1", "(+ (macro m) 1)"},
      {"{ 1 } + unsafe { 2 }", "(+ (verbatim {1}) (verbatim unsafe{2}))"},
      {"[1, 2][0]", "(index (verbatim [1,2]) 0)"},
      {"if a { 1 } else { 2 }", "(verbatim ifa{1}else{2})"},
      {"0..10", "(verbatim 0..10)"},
      {"S { x: 1 }.x", "(field (verbatim S{x:1}) x)"},
      {"f()?", "(verbatim f()?)"},
      {"true", "true"},
      {"a += 1", "(+= a 1)"},
      {"1 as u8 as i32", "(as (as 1 u8) i32)"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(sexpr(expr_ok(text)), expected) << text;
}

TEST(Parse, ExpressionLiteralsKeepTheirKind) {
  // `true` reaches the parser as an identifier token but becomes a literal node. Printing must
  // give back an identifier, with its original span 1, or the round trip would change the token's
  // kind.
  const Expr t = expr_ok("true");
  ASSERT_TRUE(syntax::holds_alternative<ExprLit>(t.value));
  EXPECT_EQ(debug_string(to_tokens(t)), "Ident(true @1)");
}

// Turns the variant's index into a name, so a failure shows `Slice` and not a bare number. The
// names must stay in the order of the alternatives in `Type`; adding or moving an alternative
// means changing this table as well.
const char* type_kind(const Type& t) {
  static constexpr const char* kNames[] = {
      "Path",  "Reference", "Tuple",       "Slice", "Array", "Ptr",   "BareFn",  "Group",
      "Paren", "ImplTrait", "TraitObject", "Infer", "Never", "Macro", "Verbatim"};
  return kNames[t.value.index()];
}

TEST(Parse, TypeForms) {
  // Several pairs differ by a single token. `(u8)` is a parenthesised type while `(u8,)` is a
  // tuple, `[u8]` is a slice while `[u8; 4]` is an array, and `for<'a>` leads to a function
  // pointer or a trait object depending on what comes after it.
  const quarm::Vec<std::pair<std::string, std::string>> cases = {
      {"Vec<T>", "Path"},
      {"&'a mut T", "Reference"},
      {"&&T", "Reference"},
      {"*const u8", "Ptr"},
      {"*mut u8", "Ptr"},
      {"[u8]", "Slice"},
      {"[u8; 4]", "Array"},
      {"()", "Tuple"},
      {"(u8,)", "Tuple"},
      {"(u8, u16)", "Tuple"},
      {"(u8)", "Paren"},
      {"!", "Never"},
      {"_", "Infer"},
      {"fn(u8) -> u8", "BareFn"},
      {"unsafe fn()", "BareFn"},
      {"extern \"C\" fn()", "BareFn"},
      {"for<'a> fn(&'a u8)", "BareFn"},
      {"dyn A + 'a + Send", "TraitObject"},
      {"A + Send", "TraitObject"},
      {"for<'a> Fn(&'a u8)", "TraitObject"},
      {"(A) + Send", "TraitObject"},
      {"?Sized + A", "TraitObject"},
      {"impl A + B", "ImplTrait"},
      {"m!(x)", "Macro"},
      {"m![x]", "Macro"},
      {"<T as Tr>::A", "Path"},
      {"::a::B", "Path"},
      {"Self", "Path"},
      {"r#type", "Path"},
  };
  // `kind` is a `std::string`, so the comparison is by content. Two `const char*` values would be
  // compared by address, which is why other tests wrap their expected name in `std::string`.
  for (const auto& [text, kind] : cases) EXPECT_EQ(type_kind(type_ok(text)), kind) << text;
}

TEST(Parse, OneBoundAfterReferenceAndPointer) {
  // `&dyn A + B` is not one type: the `+` is left over.
  EXPECT_TRUE(syntax::holds_alternative<ParseError>(parse_str_type("&dyn A + B", 1)));
  // Parentheses start afresh with `+` allowed, so both bounds end up in the one trait object. The
  // parentheses stay in the tree as a `TypeParen` between the reference and the object.
  const Type ref = type_ok("&(dyn A + B)");
  const auto& elem = *syntax::get<TypeReference>(ref.value).elem;
  ASSERT_TRUE(syntax::holds_alternative<TypeParen>(elem.value));
  EXPECT_EQ(
      syntax::get<TypeTraitObject>(syntax::get<TypeParen>(elem.value).elem->value).bounds.size(),
      2u);
  // The return type of `Fn() -> u8` must stop before the `+`. `Send` then becomes the second bound
  // of the outer object; if the return type took it, the object would have one bound instead of
  // two.
  const Type fn = type_ok("Box<dyn Fn() -> u8 + Send>");
  const auto& arg = syntax::get<AngleBracketedArgs>(
      syntax::get<TypePath>(fn.value).path.segments.items[0].arguments);
  const auto& object =
      syntax::get<TypeTraitObject>(syntax::get<Box<Type>>(arg.args.items[0].value)->value);
  EXPECT_EQ(object.bounds.size(), 2u);
}

TEST(Parse, QualifiedSelfPosition) {
  {
    // Taken by value, because the `Type` that `type_ok` returns is a temporary and a reference
    // into it would dangle after this line.
    const auto path = syntax::get<TypePath>(type_ok("<T as a::Tr<U>>::A::B").value);
    ASSERT_TRUE(path.qself);
    // The position counts the path segments that belong to the trait. `a` and `Tr<U>` make 2, and
    // the segments from that index on, `A` and `B`, come after the closing `>`. The path itself
    // holds the trait and the rest joined together.
    EXPECT_EQ(path.qself->position, 2u);
    EXPECT_TRUE(path.qself->as_kw);
    EXPECT_FALSE(path.path.leading_colon);
    EXPECT_EQ(text_of(path.path), "a::Tr<U>::A::B");
    EXPECT_EQ(text_of(*path.qself->ty), "T");
  }
  {
    const auto path = syntax::get<TypePath>(type_ok("<Vec<T>>::Target").value);
    ASSERT_TRUE(path.qself);
    // With no `as` there are no trait segments, so the position is 0 and the path starts with the
    // `::` that follows the `>`. That is why `leading_colon` is set here but not in the case
    // above.
    EXPECT_EQ(path.qself->position, 0u);
    EXPECT_FALSE(path.qself->as_kw);
    EXPECT_TRUE(path.path.leading_colon);
    EXPECT_EQ(text_of(path.path), "::Target");
  }
  {
    const auto path = syntax::get<TypePath>(type_ok("<T as ::core::Tr>::A").value);
    // The `::` before `core` sets `leading_colon` but is not a segment, so `core` and `Tr` still
    // give 2.
    EXPECT_EQ(path.qself->position, 2u);
    EXPECT_TRUE(path.path.leading_colon);
    EXPECT_EQ(text_of(path.path), "::core::Tr::A");
  }
}

TEST(Parse, GenericArgumentKinds) {
  const auto path = syntax::get<TypePath>(
      type_ok("Tr<'a, T, 3, {N}, -1, Item = u8, Item<'a> = T, Item: Clone + 'a, N = 3, (A, B)>")
          .value);
  const auto& args = syntax::get<AngleBracketedArgs>(path.path.segments.items[0].arguments).args;
  quarm::Vec<std::size_t> kinds;
  // Records the variant index of each argument in source order, so one comparison covers the whole
  // list. `Item = u8` and `N = 3` look alike up to the `=`; the right-hand side decides between 3
  // (a type) and 4 (a constant). `3`, `{N}` and `-1` all count as constant arguments.
  for (const GenericArgument& arg : args.items) kinds.push_back(arg.value.index());
  // Lifetime, Type, ConstArg, AssocType, AssocConst, Constraint
  EXPECT_EQ(kinds, (quarm::Vec<std::size_t>{0, 1, 2, 2, 2, 3, 3, 5, 4, 1}));
  // Item 6 is `Item<'a> = T`, whose own generic arguments must survive. Item 7 is `Item: Clone +
  // 'a`, with one trait bound and one lifetime bound.
  EXPECT_TRUE(syntax::get<AssocType>(args.items[6].value).generics);
  EXPECT_EQ(syntax::get<Constraint>(args.items[7].value).bounds.size(), 2u);
}

TEST(Parse, NestedGenericArgumentsTakeLinearTime) {
  // Each level reads `Name<...>` once; re-reading on the way back out would
  // double the work per level.
  std::string text;
  // Doubling the work over 40 levels would mean about 10^12 reads, so a regression shows up as a
  // test that does not finish, not as a failed check. The depth stays well under the limit of 800,
  // and the closing run of 40 `>` must be consumed one character at a time.
  for (int i = 0; i < 40; ++i) text += "A<";
  text += "u8" + std::string(40, '>');
  EXPECT_EQ(type_kind(type_ok(text)), std::string("Path"));
}

TEST(Parse, BareFnParts) {
  const auto fn = syntax::get<TypeBareFn>(
      type_ok("for<'a> unsafe extern \"C\" fn(a: u8, _: &'a u8, ...) -> i32").value);
  EXPECT_TRUE(fn.lifetimes);
  EXPECT_TRUE(fn.unsafety);
  // The outer check comes first because `name` can only be read when there is an `extern` part at
  // all.
  ASSERT_TRUE(fn.abi && fn.abi->name);
  // The literal's text keeps its quotes, as written in the source.
  EXPECT_EQ(fn.abi->name->text, "\"C\"");
  ASSERT_EQ(fn.inputs.size(), 2u);
  EXPECT_EQ(fn.inputs.items[0].name->name, "a");
  EXPECT_EQ(fn.inputs.items[1].name->name, "_");
  // The comma between the last ordinary parameter and the `...` is stored with the inputs, so the
  // list ends in a separator even though the source has no trailing comma.
  EXPECT_TRUE(fn.inputs.trailing());
  ASSERT_TRUE(fn.variadic);
  EXPECT_FALSE(fn.variadic->name);
  EXPECT_TRUE(fn.output.ty);
  // `args: ...` has the same start as a named parameter, so the parser has to look past the colon
  // to tell them apart. `extern` with no string after it still gives an `abi`, just one without a
  // name.
  const auto named = syntax::get<TypeBareFn>(type_ok("extern fn(fmt: *const u8, args: ...)").value);
  ASSERT_TRUE(named.variadic && named.variadic->name);
  EXPECT_EQ(named.variadic->name->name, "args");
  EXPECT_FALSE(named.abi->name);
}

TEST(Parse, GenericParams) {
  // One declaration mixes the three kinds of parameter, with bounds that must end at the `=` of a
  // default. For `T`, `+ 'a = u8` closes the bound list with the lifetime and leaves `u8` as the
  // default type.
  const DeriveInput d = parse_ok(
      "struct S<'a: 'b + 'c, #[x] T: ?Sized + for<'x> Fn(&'x u8) + 'a = u8, const N: usize = 3, "
      "U = Vec<T>>(T);");
  const auto& params = d.generics.params.items;
  ASSERT_EQ(params.size(), 4u);
  const auto& lifetime = syntax::get<LifetimeParam>(params[0].value);
  EXPECT_EQ(lifetime.bounds.size(), 2u);
  const auto& t = syntax::get<TypeParam>(params[1].value);
  EXPECT_EQ(t.attrs.size(), 1u);
  ASSERT_EQ(t.bounds.size(), 3u);
  const auto& sized = syntax::get<TraitBound>(t.bounds.items[0].value);
  EXPECT_EQ(sized.modifier, TraitBoundModifier::Maybe);
  // The `for<'x>` belongs to the single bound `Fn(&'x u8)`, so it is stored there and not on the
  // parameter.
  EXPECT_TRUE(syntax::get<TraitBound>(t.bounds.items[1].value).lifetimes);
  EXPECT_TRUE(syntax::holds_alternative<Lifetime>(t.bounds.items[2].value));
  EXPECT_EQ(text_of(**t.default_type), "u8");
  const auto& n = syntax::get<ConstParam>(params[2].value);
  EXPECT_EQ(n.ident.name, "N");
  EXPECT_EQ(text_of(**n.default_value), "3");
  // The default is followed directly by the `>` that ends the parameter list. In `Vec<T>>` the
  // first `>` must close `Vec` and the second the list.
  EXPECT_EQ(text_of(**syntax::get<TypeParam>(params[3].value).default_type), "Vec<T>");
}

TEST(Parse, WhereClausePlacement) {
  // The clause sits in a different place for each shape: before the braces for named fields, enums
  // and unions, after the parentheses for a tuple struct, and before the `;` for a unit struct. It
  // must land in the same field of `generics` whichever way it was written.
  for (const char* text :
       {"struct S<T> where T: A { t: T }", "struct S<T>(T) where T: A;", "struct S<T> where T: A;",
        "enum E<T> where T: A { V(T) }", "union U<T> where T: A { t: T }"}) {
    const DeriveInput d = parse_ok(text);
    ASSERT_TRUE(d.generics.where_clause) << text;
    EXPECT_EQ(text_of(*d.generics.where_clause), "whereT:A") << text;
  }
  const DeriveInput d = parse_ok(
      "struct S<'a, F> where 'a: 'static, for<'b> F: Fn(&'b u8), <F as X>::Y: Copy, { f: F }");
  const auto& predicates = d.generics.where_clause->predicates;
  ASSERT_EQ(predicates.size(), 3u);
  // A comma after the last predicate is accepted directly before the `{` and remembered, so that
  // it can be printed again.
  EXPECT_TRUE(predicates.trailing());
  EXPECT_TRUE(syntax::holds_alternative<PredicateLifetime>(predicates.items[0].value));
  // Here `for<'b>` stands before the bounded type, so it belongs to the predicate. Written after
  // the colon, it would belong to the bound.
  EXPECT_TRUE(syntax::get<PredicateType>(predicates.items[1].value).lifetimes);
}

TEST(Parse, DataShapes) {
  const DeriveInput named = parse_ok("pub struct S { pub a: u8, r#type: u16 }");
  const auto& fields = syntax::get<FieldsNamed>(syntax::get<DataStruct>(named.data).fields).named;
  ASSERT_EQ(fields.size(), 2u);
  // A raw identifier stores its name without the `r#` prefix and sets a flag. Code that compares
  // names sees `type`, and the flag lets the printer put the prefix back.
  EXPECT_EQ(fields.items[1].ident->name, "type");
  EXPECT_TRUE(fields.items[1].ident->raw);
  // Parentheses after `pub` can be a restriction or the start of a tuple type. `pub (u8, u16)` is
  // plain `pub` with a tuple field, while `pub(crate) u8` is a restricted visibility.
  const DeriveInput tuple = parse_ok("struct T(pub (u8, u16), pub(crate) u8);");
  const auto& unnamed =
      syntax::get<FieldsUnnamed>(syntax::get<DataStruct>(tuple.data).fields).unnamed;
  EXPECT_EQ(unnamed.items[0].vis.kind, VisibilityKind::Public);
  EXPECT_EQ(type_kind(unnamed.items[0].ty), std::string("Tuple"));
  EXPECT_EQ(unnamed.items[1].vis.kind, VisibilityKind::Restricted);
  // The variants cover a unit, a tuple with a discriminant, a named one with an attribute, and a
  // discriminant that is a full expression. The comma after `D` is kept as a trailing separator.
  const DeriveInput e = parse_ok("enum E { A, B(u8) = 3, #[x] C { y: u8 }, D = -1 << 2, }");
  const auto& variants = syntax::get<DataEnum>(e.data).variants;
  ASSERT_EQ(variants.size(), 4u);
  EXPECT_TRUE(variants.trailing());
  EXPECT_TRUE(syntax::holds_alternative<FieldsUnit>(variants.items[0].fields));
  EXPECT_EQ(sexpr(variants.items[1].discriminant->expr), "3");
  EXPECT_EQ(variants.items[2].attrs.size(), 1u);
  EXPECT_EQ(sexpr(variants.items[3].discriminant->expr), "(<< (-1) 2)");
  EXPECT_TRUE(syntax::holds_alternative<DataUnion>(parse_ok("union U { a: u8 }").data));
  // `union` is a keyword only where an item can start. After `struct` it is an ordinary name.
  EXPECT_TRUE(syntax::holds_alternative<DataStruct>(parse_ok("struct union { a: u8 }").data));
}

TEST(Parse, VisibilityKinds) {
  const quarm::Vec<std::pair<std::string, VisibilityKind>> cases = {
      {"struct S;", VisibilityKind::Inherited},
      {"pub struct S;", VisibilityKind::Public},
      {"pub(crate) struct S;", VisibilityKind::Restricted},
      {"pub(self) struct S;", VisibilityKind::Restricted},
      {"pub(super) struct S;", VisibilityKind::Restricted},
      {"pub(in a::b) struct S;", VisibilityKind::Restricted},
  };
  for (const auto& [text, kind] : cases) {
    const DeriveInput d = parse_ok(text);
    EXPECT_EQ(d.vis.kind, kind) << text;
    // Appending `structS;` to the stored visibility tokens must give back the whole input, for
    // example `pub(crate)` plus `structS;`. This shows that no token of the visibility was lost
    // and none of the item was swallowed. For the inherited case the stored tokens print as
    // nothing.
    EXPECT_EQ(to_compact_text(d.vis.tokens) + "structS;", to_compact_text(lex_counting(text)))
        << text;
  }
}

TEST(Parse, AttributeMeta) {
  // The doc comment counts as an attribute too, in the form `#[doc = " doc"]`, so five written
  // attributes and one comment make six.
  const DeriveInput d = parse_ok(
      "#[a] #[b::c(x, y = 1)] #[d = \"v\"] #[e[z]] #[unsafe(no_mangle)] /// doc\nstruct S;");
  ASSERT_EQ(d.attrs.size(), 6u);
  EXPECT_EQ(d.attrs[0].meta_kind, MetaKind::Path);
  EXPECT_EQ(d.attrs[1].meta_kind, MetaKind::List);
  EXPECT_EQ(d.attrs[1].path->segments.size(), 2u);
  EXPECT_EQ(d.attrs[1].list_delimiter, Delimiter::Parenthesis);
  // `list_tokens` holds just what is inside the parentheses, while `bracket_tokens` holds the
  // whole content of `#[...]`, path and delimiters included.
  EXPECT_EQ(to_compact_text(d.attrs[1].list_tokens), "x,y=1");
  EXPECT_EQ(to_compact_text(d.attrs[1].bracket_tokens), "b::c(x,y=1)");
  EXPECT_EQ(d.attrs[2].meta_kind, MetaKind::NameValue);
  EXPECT_EQ(sexpr(**d.attrs[2].value), "\"v\"");
  EXPECT_EQ(d.attrs[3].list_delimiter, Delimiter::Bracket);
  // A keyword is accepted as an attribute path, so `unsafe(no_mangle)` is read as a list named
  // `unsafe` and is not unwrapped.
  EXPECT_EQ(text_of(*d.attrs[4].path), "unsafe");
  // The space after `///` is part of the text, hence the blank before `doc` inside the quotes.
  EXPECT_EQ(sexpr(**d.attrs[5].value), "\" doc\"");
  EXPECT_FALSE(d.attrs[0].bang);

  // Reading stops at the first token that does not start an inner attribute. `struct` must still
  // be in the stream afterwards, so the caller can go on with the item.
  const TokenStream inner = lex_counting("#![inner] #![doc = \"x\"] struct");
  ParseStream input(inner, kCallSite);
  const quarm::Vec<Attribute> attrs = parse_inner_attributes(input);
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_TRUE(attrs[0].bang);
  EXPECT_EQ(text_of(attrs[1]), "#![doc=\"x\"]");
  EXPECT_TRUE(input.peek_ident("struct"));
}

TEST(Parse, InvisibleGroupsBecomeGroupNodes) {
  // A type passed through a declarative macro's `$t:ty` arrives wrapped in
  // an invisible group.
  TokenStream field_type = {make_group(Delimiter::None, lex_counting("Vec<u8>"), 20)};
  // The braces are the third token, at index 2. The invisible group is added at the end of their
  // contents, directly after `a:`, where the field's type belongs.
  TokenStream tokens = lex_counting("struct S { a: }");
  tokens[2].children.insert(tokens[2].children.end(), field_type.begin(), field_type.end());
  auto result = parse_derive_input(tokens);
  ASSERT_TRUE(syntax::holds_alternative<DeriveInput>(result));
  const DeriveInput& d = syntax::get<DeriveInput>(result);
  const Field& f = syntax::get<FieldsNamed>(syntax::get<DataStruct>(d.data).fields).named.items[0];
  ASSERT_TRUE(syntax::holds_alternative<TypeGroup>(f.ty.value));
  EXPECT_EQ(syntax::get<TypeGroup>(f.ty.value).group_span, 20u);
  // Printing must restore the invisible group as well, with its span, so the output equals the
  // input token for token.
  EXPECT_EQ(to_tokens(d), tokens);
  // Invisible groups in expression position.
  TokenStream e = {make_group(Delimiter::None, lex_counting("1 + 2"), 9)};
  // Gives an invisible `1 + 2` followed by `* 3`. The group must count as one operand; if it were
  // flattened, the result would be `(+ 1 (* 2 3))`.
  append(e, lex_counting("* 3"));
  ParseStream input(e, kCallSite);
  EXPECT_EQ(sexpr(parse_expr(input)), "(* (group (+ 1 2)) 3)");
}

// Replaces the first identifier `__` (recursively) with `replacement`.
bool substitute(TokenStream& tokens, const TokenTree& replacement) {
  // Searches in source order, entering a group before moving past it, so repeated calls fill the
  // placeholders from left to right. It returns straight after the first replacement, without
  // looking inside the inserted token. False means no placeholder was left.
  for (TokenTree& t : tokens) {
    if (t.is_ident("__")) {
      t = replacement;
      return true;
    }
    if (t.is_group() && substitute(t.children, replacement)) return true;
  }
  return false;
}

TEST(Parse, MacroFragmentsInInvisibleGroups) {
  const auto with_fragments = [](std::string_view text, quarm::Vec<TokenTree> fragments) {
    TokenStream tokens = lex_counting(text);
    // Fragments are matched to placeholders by position: the attribute content, the item's
    // visibility, the bound of `T`, then the field's visibility. A fragment with no placeholder
    // left fails the check.
    for (const TokenTree& f : fragments) EXPECT_TRUE(substitute(tokens, f));
    return tokens;
  };
  // A `$v:vis` fragment that matched nothing still arrives as an invisible group with no contents.
  // It must be read as inherited visibility, not as an unexpected token.
  const TokenTree empty_vis = make_group(Delimiter::None, {}, 30);
  const TokenTree crate_vis = make_group(Delimiter::None, lex_counting("pub(crate)"), 31);
  const TokenTree meta = make_group(Delimiter::None, lex_counting("quarm(rename = \"x\")"), 32);
  const TokenTree bound = make_group(Delimiter::None, lex_counting("Clone"), 33);
  const TokenStream tokens =
      with_fragments("#[__] __ struct S<T: __> { __ a: T }", {meta, empty_vis, bound, crate_vis});
  auto result = parse_derive_input(tokens);
  ASSERT_TRUE(syntax::holds_alternative<DeriveInput>(result))
      << syntax::get<ParseError>(result).message();
  const DeriveInput& d = syntax::get<DeriveInput>(result);
  EXPECT_EQ(d.vis.kind, VisibilityKind::Inherited);
  EXPECT_EQ(d.attrs[0].meta_kind, MetaKind::List);
  EXPECT_EQ(text_of(*d.attrs[0].path), "quarm");
  EXPECT_EQ(to_compact_text(d.attrs[0].list_tokens), "rename=\"x\"");
  const Field& f = syntax::get<FieldsNamed>(syntax::get<DataStruct>(d.data).fields).named.items[0];
  EXPECT_EQ(f.vis.kind, VisibilityKind::Restricted);
  // The parser looks through the groups to understand the item but has to keep them, even the
  // empty one, for the printed tokens to match.
  EXPECT_EQ(to_tokens(d), tokens);
}

struct ErrorCase {
  std::string text;
  std::string message;
  Span span;  // token number (pre-order, from 1) the error points at
};

class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, MessageAndSpan) {
  const ErrorCase& c = GetParam();
  auto result = parse_derive_input(lex_counting(c.text));
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(result)) << c.text;
  const ParseError& error = syntax::get<ParseError>(result);
  EXPECT_EQ(error.message(), c.message) << c.text;
  // Start and end are the same number because each of these errors marks a single token. When a
  // group's contents run out, that token is the group itself: in `struct S { a: }` the error is at
  // 3, the braces, and not at the colon, which is 5.
  EXPECT_EQ(error.diagnostics[0].start, c.span) << c.text;
  EXPECT_EQ(error.diagnostics[0].end, c.span) << c.text;
}

// Each case holds one mistake and the exact message. For a wrong token the span is that token, as
// in `struct S { a: *u8 }`, where the star is 6 and the error is at `u8`, 7. For contents that end
// early it is the innermost group, as in `[u8; ]`, where the brackets are 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrorTest,
    testing::Values(
        ErrorCase{"struct S { a: u8 b: u8 }", "expected `,`", 7},
        ErrorCase{"struct S { a u8 }", "expected `:`", 5},
        ErrorCase{"struct { }", "expected identifier", 2},
        ErrorCase{"struct S { type: u8 }", "expected identifier, found keyword `type`", 4},
        ErrorCase{"struct S { a: }", "unexpected end of input, expected type", 3},
        ErrorCase{"struct S { a: Vec<u8 }", "unexpected end of input, expected `,`", 3},
        ErrorCase{"struct S { a: *u8 }", "expected `mut` or `const` keyword in raw pointer type",
                  7},
        ErrorCase{"struct S { a: [u8; ] }", "unexpected end of input, expected expression", 6},
        ErrorCase{"struct S(u8)", "unexpected end of input, expected `;`", 3},
        ErrorCase{"struct S;;", "unexpected token", 4},
        ErrorCase{"struct S { a: u8 } extra", "unexpected token", 7},
        ErrorCase{"struct S = 1;", "expected `where`, `{`, `(`, or `;` after struct name", 3},
        ErrorCase{"fn f() {}", "expected `struct`, `enum`, or `union`", 1},
        ErrorCase{"union U;", "expected `{`", 3},
        ErrorCase{"enum E { A = }", "unexpected end of input, expected expression", 3},
        ErrorCase{"enum E { A B }", "expected `,`", 5},
        ErrorCase{"struct S<T U>;", "expected `,`", 5},
        ErrorCase{"struct S<T> where T { }", "expected `:`", 8},
        ErrorCase{"struct S<const N = 3>;", "expected `:`", 6},
        ErrorCase{"struct S { a: dyn + }", "expected trait bound", 7},
        ErrorCase{"#[a b] struct S;", "unexpected token", 4},
        ErrorCase{"struct S { a: fn(u8 u16) }", "expected `,`", 9},
        ErrorCase{"", "unexpected end of input, expected `struct`, `enum`, or `union`", 0}));

// Returns the result unopened, for tests that expect an error. Lexing still has to succeed,
// because `lex_counting` reports a lex error as a test failure.
syntax::OneOf<DeriveInput, ParseError> parse_text(std::string_view text, LexLimits limits = {}) {
  return parse_derive_input(lex_counting(text, limits));
}

void expect_too_deep(std::string_view text, std::string_view message, LexLimits limits = {}) {
  auto result = parse_text(text, limits);
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(result));
  EXPECT_EQ(syntax::get<ParseError>(result).message(), message);
}

// The limits are part of the messages, so changing one in the parser means changing it here.
// Nesting and operator chains have separate limits, 800 and 6000.
constexpr std::string_view kTypeTooDeep = "type nested more than 800 levels deep";
constexpr std::string_view kBoundTooDeep = "bound nested more than 800 levels deep";
constexpr std::string_view kExpressionTooDeep = "expression nested more than 800 levels deep";
constexpr std::string_view kChainTooLong = "expression chains more than 6000 operators";

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Parse, DeepNestingIsACleanError) {
  // At the limits a sanitizer build needs more than the main thread's stack.
  quarm::test_stack::run_on_big_stack([] {
    // Far above both limits, so the parser has to give up on its own count long before the input
    // ends, and before the recursion uses up the stack.
    const std::size_t n = 100000;
    expect_too_deep("struct S { a: " + repeat("Vec<", n) + "u8" + repeat(">", n) + " }",
                    kTypeTooDeep);
    expect_too_deep("struct S { a: " + repeat("&", n) + "u8 }", kTypeTooDeep);
    expect_too_deep("struct S { a: " + repeat("*const ", n) + "u8 }", kTypeTooDeep);
    expect_too_deep("enum E { A = " + repeat("-", n) + "1 }", kExpressionTooDeep);
    // A run of `+ 1` or `.f()` is not nested in the source, but the tree still gets one level
    // deeper per operator, since each new node wraps the one before it. That is why chains have a
    // limit of their own.
    expect_too_deep("enum E { A = 1" + repeat(" + 1", n) + " }", kChainTooLong);
    expect_too_deep("enum E { A = x" + repeat(".f()", n) + " }", kChainTooLong);
    // `A<A<...` nests types through generic arguments and meets the type limit. `A<B: A<B: ...`
    // nests bounds through constraints and meets the bound limit instead.
    expect_too_deep("struct S<T: " + repeat("A<", n) + "u8" + repeat(">", n) + ">;", kTypeTooDeep);
    expect_too_deep("struct S<T: " + repeat("A<B: ", n) + "C" + repeat(">", n) + ">;",
                    kBoundTooDeep);
    // Groups may nest deeper than types and expressions: in types, the
    // parser's limit applies first, also under a larger lexer limit.
    const std::size_t m = 3000;
    expect_too_deep("struct S { a: " + repeat("(", m) + "u8" + repeat(")", m) + " }", kTypeTooDeep);
    expect_too_deep("struct S { a: " + repeat("[", m) + "u8" + repeat("]", m) + " }", kTypeTooDeep);
    expect_too_deep("enum E { A = " + repeat("(", m) + "1" + repeat(")", m) + " }",
                    kExpressionTooDeep);
    // Allows 9000 levels in the lexer, so the 6000 nested parentheses below reach the parser and
    // its own limit is what stops them.
    const LexLimits deep{m * 3};
    expect_too_deep("struct S { a: " + repeat("(", m * 2) + "u8" + repeat(")", m * 2) + " }",
                    kTypeTooDeep, deep);
    // Ordinary depth parses.
    EXPECT_TRUE(syntax::holds_alternative<DeriveInput>(
        parse_text("struct S { a: " + repeat("Vec<", 30) + "u8" + repeat(">", 30) + " }")));
    EXPECT_TRUE(syntax::holds_alternative<DeriveInput>(
        parse_text("struct S { a: " + repeat("(", 30) + "u8" + repeat(")", 30) + " }")));
  });
}

// Every token (recursively) carries `span`.
bool all_spans_are(const TokenStream& tokens, Span span) {
  // Checks a group's own span and then its contents, so a wrong span at any depth is found. An
  // empty stream passes.
  for (const TokenTree& t : tokens) {
    if (t.span != span || !all_spans_are(t.children, span)) return false;
  }
  return true;
}

TEST(ParseStr, ContentsParseWithTheLiteralSpan) {
  // Tokens made from the contents of a literal have no source position of their own, so they take
  // the literal's span, here 5. Checking the printed tokens covers punctuation and group
  // delimiters as well as names.
  const auto path = parse_str_path("a::b<T>", 5);
  ASSERT_TRUE(syntax::holds_alternative<Path>(path));
  EXPECT_EQ(text_of(syntax::get<Path>(path)), "a::b<T>");
  EXPECT_TRUE(all_spans_are(to_tokens(syntax::get<Path>(path)), 5));

  const auto expr_path = parse_str_expr_path("<T as Tr>::f::<u8>", 5);
  ASSERT_TRUE(syntax::holds_alternative<ExprPath>(expr_path));
  EXPECT_TRUE(syntax::get<ExprPath>(expr_path).qself);
  EXPECT_TRUE(all_spans_are(to_tokens(syntax::get<ExprPath>(expr_path)), 5));

  const auto type = parse_str_type("Vec<&'a [(u8, String)]>", 5);
  ASSERT_TRUE(syntax::holds_alternative<Type>(type));
  EXPECT_TRUE(all_spans_are(to_tokens(syntax::get<Type>(type)), 5));

  // Covers a type predicate, a lifetime predicate and one with `for<'x>`. The final comma is
  // accepted and does not add a fourth entry.
  const auto predicates =
      parse_str_where_predicates("T: Clone, 'a: 'b + 'c, for<'x> F: Fn(&'x u8),", 5);
  ASSERT_TRUE(syntax::holds_alternative<quarm::Vec<WherePredicate>>(predicates));
  const auto& list = syntax::get<quarm::Vec<WherePredicate>>(predicates);
  ASSERT_EQ(list.size(), 3u);
  for (const WherePredicate& p : list) EXPECT_TRUE(all_spans_are(to_tokens(p), 5));

  const auto empty = parse_str_where_predicates("", 5);
  ASSERT_TRUE(syntax::holds_alternative<quarm::Vec<WherePredicate>>(empty));
  EXPECT_TRUE(syntax::get<quarm::Vec<WherePredicate>>(empty).empty());

  // `lex_str` stops at tokens, for literals whose grammar the caller reads itself. The lifetime's
  // name comes back as `a`, without the apostrophe.
  const auto lifetimes = lex_str("'a + 'b", 5);
  ASSERT_TRUE(syntax::holds_alternative<TokenStream>(lifetimes));
  const TokenStream& tokens = syntax::get<TokenStream>(lifetimes);
  EXPECT_TRUE(all_spans_are(tokens, 5));
  ParseStream input(tokens, 5);
  EXPECT_EQ(parse_lifetime(input).ident.name, "a");
  input.expect_punct('+');
  EXPECT_EQ(parse_lifetime(input).ident.name, "b");
  EXPECT_TRUE(input.is_empty());
}

TEST(ParseStr, ErrorsPointAtTheLiteral) {
  // The errors come from different stages: the lone quote already fails in the lexer, the others
  // in the parser. Callers get the same error type for both, and the span is the literal's in
  // either case.
  const quarm::Vec<std::pair<syntax::OneOf<Type, ParseError>, std::string>> types = {
      {parse_str_type("Vec<", 5), "unexpected end of input, expected `>`"},
      {parse_str_type("u8 u8", 5), "unexpected token"},
      {parse_str_type("\"", 5), "unterminated double quote string"},
      {parse_str_type("", 5), "unexpected end of input, expected type"},
  };
  for (const auto& [result, message] : types) {
    ASSERT_TRUE(syntax::holds_alternative<ParseError>(result)) << message;
    EXPECT_EQ(syntax::get<ParseError>(result).message(), message);
    EXPECT_EQ(syntax::get<ParseError>(result).diagnostics[0].start, 5u);
  }
  const auto path = parse_str_path("a::", 5);
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(path));
  EXPECT_EQ(syntax::get<ParseError>(path).diagnostics[0].start, 5u);
  const auto predicates = parse_str_where_predicates("T", 5);
  ASSERT_TRUE(syntax::holds_alternative<ParseError>(predicates));
  EXPECT_EQ(syntax::get<ParseError>(predicates).message(), "unexpected end of input, expected `:`");
  // One trailing comma is fine, but a second has no predicate before it and is an error.
  EXPECT_TRUE(syntax::holds_alternative<ParseError>(parse_str_where_predicates("T: A,,", 5)));
  EXPECT_TRUE(syntax::holds_alternative<ParseError>(parse_str_expr_path("a::<", 5)));
}

}  // namespace
}  // namespace quarm::syntax
