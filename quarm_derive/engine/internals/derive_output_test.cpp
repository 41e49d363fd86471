// What a derive call returns once the model is read: the constant block for
// a definition without problems, only compile errors (all of them, in
// reading order) otherwise.
#include <gtest/gtest.h>

#include <string>

#include "base/vec.h"
#include "lib.h"
#include "testing/model_test_support.h"

namespace quarm::internals {
namespace {

// The message of every `::core::compile_error! { "..." }` in `output`.
quarm::Vec<std::string> compile_error_messages(const syntax::TokenStream& output) {
  quarm::Vec<std::string> messages;
  for (std::size_t i = 0; i + 2 < output.size(); ++i) {
    if (output[i].is_ident("compile_error") && output[i + 2].is_group(syntax::Delimiter::Brace) &&
        output[i + 2].children.size() == 1) {
      messages.push_back(output[i + 2].children[0].text);
    }
  }
  return messages;
}

TEST(DeriveOutput, ProblemsGiveOnlyCompileErrorsInReadingOrder) {
  testing::LexedSource source = testing::lex_source(R"(
#[quarm(rename = 1, transparent)]
enum E {
    #[quarm(x)] A,
    B { #[quarm(borrow)] b: u8 },
})");
  for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
    syntax::TokenStream output = derive(kind, source.tokens);
    EXPECT_EQ(
        compile_error_messages(output),
        (quarm::Vec<std::string>{
            "\"expected quarm rename attribute to be a string: `rename = \\\"...\\\"`\"",
            "\"unknown quarm variant attribute `x`\"", "\"field `b` has no lifetimes to borrow\"",
            "\"#[quarm(transparent)] is not allowed on an enum\""}));
    // Four invocations of `:: core :: compile_error ! {..}` and nothing else.
    EXPECT_EQ(output.size(), 4u * 8u);
  }
}

TEST(DeriveOutput, CleanDefinitionExpandsToConstantBlock) {
  testing::LexedSource source =
      testing::lex_source(R"(#[quarm(rename_all = "camelCase")] struct P { a_b: i32 })");
  syntax::TokenStream output = derive(DeriveKind::Serialize, source.tokens);
  EXPECT_TRUE(compile_error_messages(output).empty());
  ASSERT_GE(output.size(), 6u);
  EXPECT_NE(syntax::to_compact_text(output).find("const_:()="), std::string::npos);
}

}  // namespace
}  // namespace quarm::internals
