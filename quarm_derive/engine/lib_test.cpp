#include "lib.h"

#include <gtest/gtest.h>

#include "compile_errors.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace quarm {
namespace {

// Spans count from 1, because 0 stands for the call site.
syntax::TokenStream numbered(std::string_view text) {
  syntax::Span next = 1;
  return syntax::get<syntax::TokenStream>(
      syntax::lex(text, [&next](std::size_t, std::size_t) { return next++; }));
}

TEST(Derive, ParseErrorGivesOnlyTheParsersCompileErrors) {
  for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
    // The comma missing after `i32` makes this fail in the parser.
    syntax::TokenStream input = numbered("struct P { a: i32 b: u8 }");
    auto parsed = syntax::parse_derive_input(input);
    ASSERT_TRUE(syntax::holds_alternative<syntax::ParseError>(parsed));
    EXPECT_EQ(derive(kind, input),
              syntax::to_compile_errors(syntax::get<syntax::ParseError>(parsed).diagnostics));
  }
}

TEST(Derive, DiagnosticsGiveOnlyCompileErrors) {
  syntax::TokenStream input = numbered("union U { a: u8 }");
  for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
    auto diagnostics = expand::decode_compile_errors(derive(kind, input));
    ASSERT_TRUE(diagnostics.has_value());
    ASSERT_EQ(diagnostics->size(), 1u);
    EXPECT_EQ(diagnostics->front().message, "Quarm does not support derive for unions");
  }
}

TEST(Derive, ValidDefinitionGivesTheConstantBlock) {
  syntax::TokenStream input = numbered("struct P { a: i32 }");
  for (auto entry : {derive_serialize, derive_deserialize}) {
    syntax::TokenStream out = entry(input);
    // Stops the test before the indexing below could run past a short output.
    ASSERT_GE(out.size(), 10u);
    EXPECT_TRUE(out[0].is_punct('#'));
    EXPECT_TRUE(out[out.size() - 1].is_punct(';'));
    EXPECT_TRUE(out[out.size() - 2].is_group(syntax::Delimiter::Brace));
    EXPECT_FALSE(expand::decode_compile_errors(out).has_value());
  }
}

}  // namespace
}  // namespace quarm
