// Self-type replacement: what is rewritten, how, with which spans, and what
// is left alone.
#include "internals/receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/print/print.h"
#include "testing/model_test_support.h"

namespace quarm::internals {
namespace {

// Keeps the lexed source together with the rewritten definition, since describe_span needs that
// source to turn a token's span back into text.
struct Replaced {
  testing::LexedSource source;
  syntax::DeriveInput input;
};

// Lexes, parses and then replaces. If parsing fails, the EXPECT records the failure and `input`
// stays default-constructed, so the caller still gets an object and its own checks fail
// afterwards.
Replaced replace(const std::string& text) {
  Replaced out{testing::lex_source(text), {}};
  auto parsed = syntax::parse_derive_input(out.source.tokens);
  EXPECT_TRUE(syntax::holds_alternative<syntax::DeriveInput>(parsed)) << text;
  if (auto* input = syntax::get_if<syntax::DeriveInput>(&parsed)) out.input = std::move(*input);
  replace_receiver(out.input);
  return out;
}

// Gives a text without optional spaces, so expected strings must be written that way too, for
// example `constN:usize`.
std::string compact(const syntax::TokenStream& tokens) {
  return syntax::to_compact_text(tokens);
}

// The whole definition is compared, so a change in a part that should be left alone fails as well.
// Bounds are not copied into the arguments: `Node<T: Tr<Self> + 'static>` yields `Node<T>`. Only
// the leading `Self` of a longer path is wrapped, so `Self::A::B` becomes `<S>::A::B`.
TEST(ReplaceReceiver, RewritesDefinition) {
  struct Case {
    const char* source;
    const char* expected;  // the whole definition, spaces removed
  };
  const Case cases[] = {
      {"struct Node<T> { next: Option<Box<Self>>, v: T }",
       "structNode<T>{next:Option<Box<Node<T>>>,v:T}"},
      {"struct Node<T> where Self: Clone, T: PartialEq<Self> { v: T }",
       "structNode<T>whereNode<T>:Clone,T:PartialEq<Node<T>>{v:T}"},
      {"struct Node<T: Tr<Self> + 'static> { v: Vec<Self::Item> }",
       "structNode<T:Tr<Node<T>>+'static>{v:Vec<<Node<T>>::Item>}"},
      {"struct S<'a, const N: usize>([u8; Self::LEN], [u8; Self], &'a Self);",
       "structS<'a,constN:usize>([u8;<S<'a,N>>::LEN],[u8;S::<'a,N>],&'aS<'a,N>);"},
      {"struct S(Self, <Self as Tr>::X, Self::A::B);", "structS(S,<SasTr>::X,<S>::A::B);"},
      {"struct S([u8; Self::A + (Self::B as usize) * f(Self::C)[Self::D]]);",
       "structS([u8;<S>::A+(<S>::Basusize)*f(<S>::C)[<S>::D]]);"},
      {"struct S(fn(Self) -> Self, dyn Fn(Self) -> Self, impl Tr<Item = Self>, *const Self, "
       "(Self,));",
       "structS(fn(S)->S,dynFn(S)->S,implTr<Item=S>,*constS,(S,));"},
      // Left alone: macros, paths that only contain Self later or start with
      // `::`, parameter defaults, const parameter types, discriminants and
      // attributes.
      {"struct S<T = Self, const N: Self = 1>(m!(Self), a::Self, ::Self, T);",
       "structS<T=Self,constN:Self=1>(m!(Self),a::Self,::Self,T);"},
      {"#[a(Self)] enum E { #[b(Self)] A(#[c(Self)] Self) = Self::X, B { b: [Self; 1] } }",
       "#[a(Self)]enumE{#[b(Self)]A(#[c(Self)]E)=Self::X,B{b:[E;1]}}"},
      {"struct S<'a, T>(Option<PhantomData<&'a T>>) where T: 'a;",
       "structS<'a,T>(Option<PhantomData<&'aT>>)whereT:'a;"},
  };
  for (const Case& c : cases) {
    Replaced replaced = replace(c.source);
    EXPECT_EQ(compact(syntax::to_tokens(replaced.input)), c.expected) << c.source;
  }
}

// Every token that replaces a `Self` carries that `Self`'s span; the `::`
// inserted for expression position carries the call site.
TEST(ReplaceReceiver, NewTokensCarryTheSelfSpan) {
  // The two fields cover type position and expression position. Both contain `Self`, so the spans
  // must also tell the first from the second.
  Replaced replaced = replace("struct Node<'a, T> { next: Box<Self>, len: [u8; Self] }");
  const auto& fields =
      syntax::get<syntax::FieldsNamed>(syntax::get<syntax::DataStruct>(replaced.input.data).fields);

  syntax::TokenStream next = syntax::to_tokens(fields.named.items[0].ty);
  ASSERT_EQ(compact(next), "Box<Node<'a,T>>");
  syntax::Span self_span = next[2].span;
  EXPECT_EQ(testing::describe_span(replaced.source, self_span, self_span), "Self");
  // Tokens 0 and 1 are `Box` and its `<`, and the last is its `>`. These come from the source, so
  // the loop starts at 2 and stops before the end.
  for (std::size_t i = 2; i + 1 < next.size(); ++i) EXPECT_EQ(next[i].span, self_span) << i;

  syntax::TokenStream len = syntax::to_tokens(fields.named.items[1].ty);
  // The array type is a single bracket group, and its contents are in `children`.
  ASSERT_EQ(len.size(), 1u);
  const syntax::TokenStream& inside = len[0].children;
  ASSERT_EQ(compact(inside), "u8;Node::<'a,T>");
  syntax::Span second_self = inside[2].span;
  EXPECT_EQ(testing::describe_span(replaced.source, second_self, second_self), "Self#2");
  for (std::size_t i = 2; i < inside.size(); ++i) {
    // `inside` starts with `u8`, `;` and `Node`, so the inserted `::` is at 3 and 4, one token per
    // colon.
    bool inserted_colons = i == 3 || i == 4;
    EXPECT_EQ(inside[i].span, inserted_colons ? syntax::kCallSite : second_self) << i;
  }
}

TEST(ReplaceReceiver, QualifiedSelfSpan) {
  Replaced replaced = replace("struct S(Vec<Self::Item>);");
  const auto& fields = syntax::get<syntax::FieldsUnnamed>(
      syntax::get<syntax::DataStruct>(replaced.input.data).fields);
  // The tokens are `Vec`, `<`, `<`, `S`, `>`, `:`, `:`, `Item`, `>`, so the replacement is at 2 to
  // 4 and the separator at 5 and 6.
  syntax::TokenStream ty = syntax::to_tokens(fields.unnamed.items[0].ty);
  ASSERT_EQ(compact(ty), "Vec<<S>::Item>");
  // `<`, `S`, `>` take the span of `Self`; `::` is the separator that followed it.
  syntax::Span self_span = ty[2].span;
  EXPECT_EQ(testing::describe_span(replaced.source, self_span, self_span), "Self");
  EXPECT_EQ(ty[3].span, self_span);
  EXPECT_EQ(ty[4].span, self_span);
  // This `::` was already in the source and keeps its own span, unlike the one inserted in
  // expression position.
  EXPECT_EQ(testing::describe_span(replaced.source, ty[5].span, ty[6].span), "::");
}

}  // namespace
}  // namespace quarm::internals
