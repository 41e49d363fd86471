#include "syntax/lex/token.h"

#include <gtest/gtest.h>

#include "syntax/diagnostic.h"
#include "syntax/lex/lexer.h"

namespace quarm::syntax {
namespace {

TokenStream lexed(std::string_view text) {
  Span next = 0;
  return syntax::get<TokenStream>(lex(text, [&next](std::size_t, std::size_t) { return ++next; }));
}

TEST(Token, TextGluesJointPunctuationOnly) {
  const TokenStream tokens = lexed("a::b<'c, T>(x, [y; 2]) -> &'static str");
  EXPECT_EQ(to_text(tokens), "a :: b <'c , T > (x , [y ; 2]) -> &'static str");
  EXPECT_EQ(to_compact_text(tokens), "a::b<'c,T>(x,[y;2])->&'staticstr");
  EXPECT_EQ(to_compact_text(lexed("r#type::x")), "r#type::x");
}

TEST(Token, Constructors) {
  EXPECT_EQ(
      debug_string({make_ident("x", 3, true), make_punct(':', Spacing::Joint),
                    make_literal("1u8", 2), make_group(Delimiter::Brace, {make_ident("y")}, 4)}),
      "Ident(r#x @3) Punct(: Joint @0) Literal(1u8 @2) Group(Brace [Ident(y @0)] @4)");
  EXPECT_EQ(make_string_literal("a\"b\n").text, "\"a\\\"b\\n\"");
  EXPECT_EQ(make_suffixed_int(2, "usize").text, "2usize");
  EXPECT_EQ(make_unsuffixed_int(18446744073709551615u).text, "18446744073709551615");
}

TEST(Token, RespanReachesEveryTreeAndSpanRangeUsesEnds) {
  const TokenStream tokens = lexed("a (b [c]) d");
  EXPECT_EQ(first_span(tokens), 1u);
  EXPECT_EQ(last_span(tokens), 6u);
  EXPECT_EQ(first_span({}), kCallSite);
  EXPECT_EQ(debug_string(respan(tokens, 9)),
            "Ident(a @9) Group(Parenthesis [Ident(b @9) Group(Bracket [Ident(c @9)] @9)] @9) "
            "Ident(d @9)");
}

TEST(Diagnostic, CompileErrorsCarryStartAndEndSpans) {
  const TokenStream out =
      to_compile_errors({Diagnostic{"first \"m\"", 2, 5}, Diagnostic{"second", 7, 7}});
  EXPECT_EQ(debug_string(out),
            "Punct(: Joint @2) Punct(: Alone @2) Ident(core @2) Punct(: Joint @2) "
            "Punct(: Alone @2) Ident(compile_error @2) Punct(! Alone @2) "
            "Group(Brace [Literal(\"first \\\"m\\\"\" @5)] @5) "
            "Punct(: Joint @7) Punct(: Alone @7) Ident(core @7) Punct(: Joint @7) "
            "Punct(: Alone @7) Ident(compile_error @7) Punct(! Alone @7) "
            "Group(Brace [Literal(\"second\" @7)] @7)");
  EXPECT_EQ(to_compact_text(out),
            "::core::compile_error!{\"first \\\"m\\\"\"}::core::compile_error!{\"second\"}");
}

}  // namespace
}  // namespace quarm::syntax
