/*
 * Feeds small Rust sources through the lexer into check_round_trip and checks the number of
 * definitions counted and the failure text. The sources place definitions after inner attributes,
 * inside nested modules and beside items that must be skipped.
 */
#include "round_trip.h"

#include <gtest/gtest.h>

#include "syntax/lex/lexer.h"

namespace quarm::expand {
namespace {

// The text has to lex, since the TokenStream alternative of the result is taken directly.
RoundTripReport check(std::string_view text) {
  return check_round_trip(
      syntax::get<syntax::TokenStream>(syntax::lex_with_span(text, syntax::kCallSite)));
}

TEST(CheckRoundTrip, ReadsDefinitionsWhereExpansionFindsThem) {
  struct Case {
    const char* source;
    std::size_t definitions;
  };
  const Case cases[] = {
      {"//! docs\nstruct A;", 1},
      {"#![allow(x)] #![deny(y)] enum E { A }", 1},
      {"/*! block */ #[derive(Serialize)] pub union U { a: u8 }", 1},
      {"//! a\n//! b\n#[doc = \"x\"] struct A(u8); struct B;", 2},
      {"mod m { struct A; }", 1},
      {"mod m { //! inner\n #![allow(x)] struct A; enum B {} }", 2},
      {"pub(crate) mod m { mod n { /*! deep */ struct A; } } struct B;", 2},
      {"#[cfg(test)] pub mod tests { #[derive(Serialize)] struct A; }", 1},
      {"mod m; mod empty {} fn f() { struct NotAnItemOfTheFile; } struct A;", 1},
      {"impl A { } const X: S = S { a: 1 }; use a::b; struct A;", 1},
      {"fn union() {} struct A { union: u8 }", 1},
  };
  for (const Case& c : cases) {
    RoundTripReport report = check(c.source);
    // The streamed part is evaluated only when the expectation fails, so an empty `failure` is not
    // dereferenced.
    EXPECT_FALSE(report.failure) << c.source << "\n" << *report.failure;
    EXPECT_EQ(report.definitions, c.definitions) << c.source;
  }
}

TEST(CheckRoundTrip, ReportsADefinitionThatDoesNotParseInsideAModule) {
  RoundTripReport report = check("struct A; mod m { #![allow(x)] struct B { a: u8 b: u8 } }");
  ASSERT_TRUE(report.failure);
  EXPECT_EQ(*report.failure, "a definition does not parse: expected `,`");
  // `A` is counted; `B` fails in the parser, before the counter is raised.
  EXPECT_EQ(report.definitions, 1u);
}

}  // namespace
}  // namespace quarm::expand
