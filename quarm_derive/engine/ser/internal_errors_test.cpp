// The generators' internal-failure conditions: each throws InternalError
// when forced, and none is reachable from a definition: validation rejects
// every input that would lead there, so the derive ends in diagnostics.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/internal_error.h"
#include "lib.h"
#include "ser/common.h"
#include "syntax/lex/token.h"
#include "testing/test_model.h"

namespace quarm::ser {
namespace {

struct Case {
  const char* name;
  const char* source;  // rejected by validation, yet its tree is built
  // Forces the generator into the condition on that tree.
  std::function<void(internals::Container&, const Parameters&)> force;
  const char* internal_message;
};

const Case kCases[] = {
    {"transparent enum", "#[quarm(transparent)] enum E { A(u8) }",
     [](internals::Container& cont, const Parameters& params) {
       serialize_transparent(cont, params);
     },
     "transparent enum reached code generation"},
    {"missing transparent field", "#[quarm(transparent)] struct S { #[quarm(skip)] a: u8 }",
     [](internals::Container& cont, const Parameters& params) {
       serialize_transparent(cont, params);
     },
     "transparent struct without a field marked transparent"},
    {"getter without remote", "struct S { #[quarm(getter = \"S::a\")] a: u8 }",
     [](internals::Container& cont, const Parameters& params) { serialize_body(cont, params); },
     "getter is only allowed for remote impls"},
    {"tuple variant with internal tag", "#[quarm(tag = \"t\")] enum E { A(u8, u8) }",
     [](internals::Container& cont, const Parameters& params) {
       // The tag reader refuses the tag for tuple variants; force both.
       auto forced = testing::build_model("#[quarm(tag = \"t\")] enum E { A(u8) }");
       ASSERT_TRUE(forced.cont);
       internals::Variant variant = forced.cont->data.variants[0];
       variant.style = internals::Style::Tuple;
       serialize_internally_tagged_variant(params, variant, forced.cont->attrs, "t");
       (void)cont;
     },
     "internally tagged tuple variant reached code generation"},
};

TEST(SerializeInternalErrors, ForcedConditionsThrow) {
  for (const auto& c : kCases) {
    auto model = testing::build_model(c.source);
    ASSERT_TRUE(model.cont) << c.name;
    EXPECT_FALSE(model.diagnostics.empty()) << c.name << ": validation accepted the input";
    const Parameters params(*model.cont);
    try {
      c.force(*model.cont, params);
      ADD_FAILURE() << c.name << ": no internal error";
    } catch (const InternalError& error) {
      EXPECT_EQ(std::string(error.what()), c.internal_message) << c.name;
    }
  }
}

TEST(SerializeInternalErrors, UnreachableThroughTheDerive) {
  for (const auto& c : kCases) {
    syntax::TokenStream output;
    ASSERT_NO_THROW(output = derive_serialize(testing::lex_source(c.source))) << c.name;
    // Nothing but compile errors: `::core::compile_error! { "..." }` each.
    ASSERT_FALSE(output.empty()) << c.name;
    constexpr std::size_t kInvocation = 8;  // `:` `:` core `:` `:` compile_error `!` {...}
    ASSERT_EQ(output.size() % kInvocation, 0u) << c.name << ": " << syntax::to_text(output);
    for (std::size_t i = 0; i < output.size(); i += kInvocation) {
      EXPECT_TRUE(output[i + 2].is_ident("core") && output[i + 5].is_ident("compile_error"))
          << c.name << ": " << syntax::to_text(output);
    }
  }
}

}  // namespace
}  // namespace quarm::ser
