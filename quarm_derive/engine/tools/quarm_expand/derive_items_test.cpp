/*
 * Checks which definitions in a source text are picked up for expansion and which tokens each
 * request carries. The snippets are lexed with a single constant span, so only names, order and
 * token text are tested, not positions.
 */
#include "derive_items.h"

#include <gtest/gtest.h>

#include "syntax/lex/lexer.h"

namespace quarm::expand {
namespace {

syntax::TokenStream lexed(std::string_view text) {
  return quarm::syntax::get<syntax::TokenStream>(syntax::lex_with_span(text, syntax::kCallSite));
}

TEST(FindDeriveRequests, FindsNamedDerivesByNameOrPath) {
  auto requests = find_derive_requests(lexed(R"(
    #![allow(dead_code)]
    use quarm::Serialize;
    #[derive(Debug, Serialize)] struct A;
    #[derive(quarm::Deserialize)] #[derive(::quarm::Serialize)] pub(crate) enum B { X }
    #[derive(Clone)] struct NotOurs { a: u8 }
    fn f() {}
    mod m { #[derive(Deserialize)] union C { a: u8 } }
  )"));
  // `NotOurs` and the function yield no request, while `C` is found inside the inline module.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].type_name, "A");
  EXPECT_TRUE(requests[0].serialize_name && !requests[0].deserialize_name);
  EXPECT_EQ(requests[1].type_name, "B");
  // Two separate derive attributes on one type are merged into a single request.
  EXPECT_TRUE(requests[1].serialize_name && requests[1].deserialize_name);
  EXPECT_EQ(requests[2].type_name, "C");
  EXPECT_TRUE(!requests[2].serialize_name && requests[2].deserialize_name);
}

TEST(FindDeriveRequests, DefinitionKeepsOtherAttributesAndDropsDerives) {
  auto requests = find_derive_requests(lexed(R"(
    /// Docs.
    #[derive(Serialize)]
    #[cfg_attr(feature = "x", derive(Debug))]
    #[quarm(rename = "b")]
    struct S<T: Fn() -> u8, const N: usize = { 3 }>(T) where T: Clone;
    struct After;
  )"));
  // `After` has no derive, so it must neither add a request nor end up in the definition of `S`.
  ASSERT_EQ(requests.size(), 1u);
  // The `->` inside the generics and the braces of the const default must not end the definition
  // early; it runs to the `;` after the where clause. The derive nested in `cfg_attr` stays.
  EXPECT_EQ(syntax::to_text(requests[0].definition), syntax::to_text(lexed(R"(
    /// Docs.
    #[cfg_attr(feature = "x", derive(Debug))]
    #[quarm(rename = "b")]
    struct S<T: Fn() -> u8, const N: usize = { 3 }>(T) where T: Clone;)")));
}

}  // namespace
}  // namespace quarm::expand
