/*
 * Exercises the life cycle of a diagnostics context: reports pile up in call order, check() hands
 * them over once and disarms the context, and a later report or second check throws InternalError.
 * A lexer callback numbers the tokens, so expected ranges are small integers. Tests that are not
 * about the destructor must call check() before the context leaves scope, since an armed one
 * throws there.
 */
#include "internals/ctxt.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/internal_error.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace quarm::internals {
namespace {

using syntax::Diagnostic;

// Tokens numbered 1, 2, ... in source order.
syntax::TokenStream numbered(std::string_view text) {
  syntax::Span next = 1;
  // The callback ignores its two arguments and returns the running counter, so a span states a
  // token's place in the sequence, not an offset in the text.
  auto lexed = syntax::lex(text, [&next](std::size_t, std::size_t) { return next++; });
  return syntax::get<syntax::TokenStream>(std::move(lexed));
}

TEST(Ctxt, NoReportsChecksCleanAndDropsSilently) {
  Ctxt cx;
  EXPECT_TRUE(cx.check().empty());
}

TEST(Ctxt, ReportsComeBackInOrderAndPrintAsOneInvocationEach) {
  Ctxt cx;
  syntax::TokenStream tokens = numbered("a b c");
  cx.error_spanned_by(syntax::TokenStream{tokens[0]}, "A");
  cx.error_spanned_by(syntax::TokenStream{tokens[1]}, "B");
  cx.error_spanned_by(syntax::TokenStream{tokens[2]}, "C");
  quarm::Vec<Diagnostic> errors = cx.check();
  EXPECT_EQ(errors, (quarm::Vec<Diagnostic>{{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}}));
  syntax::TokenStream printed = syntax::to_compile_errors(errors);
  // Comparing text leaves spans out, so the 0 given to the expected tokens need not match 1, 2 and
  // 3.
  EXPECT_EQ(syntax::to_text(printed),
            syntax::to_text(syntax::get<syntax::TokenStream>(syntax::lex_with_span(
                R"(::core::compile_error! { "A" } ::core::compile_error! { "B" } )"
                R"(::core::compile_error! { "C" })",
                0))));
}

TEST(Ctxt, SpansRunFromFirstToLastToken) {
  Ctxt cx;
  cx.error_spanned_by(syntax::TokenStream{}, "empty");
  // Each `::` lexes as two colon tokens, which makes seven tokens and the range 1 to 7.
  syntax::TokenStream path_tokens = numbered("a::b::C");  // a : : b : : C
  cx.error_spanned_by(path_tokens, "path");
  auto path = syntax::get<syntax::Path>(syntax::parse_str_path("x", 9));
  cx.error_spanned_by(path, "single token");
  EXPECT_EQ(cx.check(), (quarm::Vec<Diagnostic>{
                            {"empty", syntax::kCallSite, syntax::kCallSite},
                            {"path", 1, 7},
                            {"single token", 9, 9},
                        }));
}

TEST(Ctxt, ParseErrorsAreKeptWhole) {
  Ctxt cx;
  syntax::ParseError error;
  error.diagnostics = {{"expected `,`", 4, 4}, {"unexpected token", 5, 8}};
  cx.error_spanned_by(syntax::TokenStream{}, "before");
  cx.add_parse_error(error);
  quarm::Vec<Diagnostic> errors = cx.check();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1], error.diagnostics[0]);
  EXPECT_EQ(errors[2], error.diagnostics[1]);
}

TEST(Ctxt, DroppingUncheckedContextThrows) {
  try {
    { Ctxt cx; }
    FAIL() << "no exception";
  } catch (const InternalError& error) {
    EXPECT_STREQ(error.what(), "forgot to check for errors");
  }
}

TEST(Ctxt, DroppingDuringAnotherExceptionKeepsThatOne) {
  // Throwing from the destructor here would terminate the process.
  try {
    // Declared inside the try block, so it is destroyed still armed while the runtime_error
    // unwinds; its destructor sees one uncaught exception and stays silent.
    Ctxt cx;
    cx.error_spanned_by(syntax::TokenStream{}, "lost with the failure");
    throw std::runtime_error("first failure");
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "first failure");
  }
}

TEST(Ctxt, ReportingAfterCheckIsAnInternalError) {
  Ctxt cx;
  // This check disarms the context, so the three calls below throw and the destructor does not.
  cx.check();
  EXPECT_THROW(cx.error_spanned_by(syntax::TokenStream{}, "late"), InternalError);
  EXPECT_THROW(cx.add_parse_error(syntax::ParseError("late", 0)), InternalError);
  EXPECT_THROW(cx.check(), InternalError);
}

}  // namespace
}  // namespace quarm::internals
