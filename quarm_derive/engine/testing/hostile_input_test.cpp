// Input built to hurt: nesting far deeper than any recursive walk could take,
// and definitions large enough that super-linear work would show as a hang.
// Also checks that the fuzz targets' checks (fuzz/checks.h) see the faults
// they exist to find.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "fuzz/checks.h"
#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace quarm {
namespace {

using syntax::TokenStream;

// Writes wire records directly, so a test can describe nesting that no
// TokenStream in this process ever holds.
class WireWriter {
 public:
  explicit WireWriter(std::uint32_t count) {
    bytes_ = {'Q', 'T', 'K', 'S'};
    u32(1);
    u32(count);
  }

  void ident(std::string_view name) { record(0, name); }
  void punct(char c) { record(1, std::string_view(&c, 1)); }
  void group(std::uint32_t children) {
    head(3, 0);
    u32(children);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  void head(std::uint8_t kind, std::uint8_t flags) {
    bytes_.push_back(kind);
    bytes_.push_back(flags);
    u32(++span_);
  }
  void record(std::uint8_t kind, std::string_view text) {
    head(kind, 0);
    u32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  std::vector<std::uint8_t> bytes_;
  std::uint32_t span_ = 0;
};

// `struct S(m!((((...))));` with `parens` nested groups inside `m!`; the
// struct's own parenthesis makes one more level. Spans: struct 1, S 2,
// the field group 3, m 4, ! 5, the k-th nested group 5 + k.
std::vector<std::uint8_t> deep_macro_struct(std::uint32_t parens) {
  WireWriter w(4);
  w.ident("struct");
  w.ident("S");
  w.group(3);
  w.ident("m");
  w.punct('!');
  for (std::uint32_t k = 1; k <= parens; ++k) w.group(k < parens ? 1 : 0);
  w.punct(';');
  return std::move(w.bytes());
}

struct Expansion {
  std::uint32_t status;
  TokenStream tokens;
};

Expansion expand(const std::vector<std::uint8_t>& input) {
  quarm_buffer output{nullptr, 0};
  Expansion result{
      quarm_engine_expand(QUARM_DERIVE_DESERIALIZE, input.data(), input.size(), &output), {}};
  if (result.status == QUARM_STATUS_OK) {
    // Output nests a few levels deeper than the input: no limit here.
    result.tokens =
        bridge::decode_wire(std::span<const std::uint8_t>(output.data, output.len), SIZE_MAX);
  }
  quarm_engine_free(output);
  return result;
}

TEST(DeepInput, WireNestingUpToTheLimitDerives) {
  // 255 groups inside `m!` plus the field's group: exactly the limit.
  Expansion result = expand(deep_macro_struct(bridge::kMaxWireDepth - 1));
  ASSERT_EQ(result.status, QUARM_STATUS_OK);
  EXPECT_NE(syntax::to_text(result.tokens).find("impl"), std::string::npos);
}

TEST(DeepInput, WireNestingBeyondTheLimitIsACompileErrorAtTheFirstGroupTooDeep) {
  for (std::uint32_t parens : {256u, 100000u}) {
    SCOPED_TRACE(parens);
    Expansion result = expand(deep_macro_struct(parens));
    ASSERT_EQ(result.status, QUARM_STATUS_OK);
    // The 257th level is the 256th group inside `m!`: span 5 + 256.
    const std::string message = "delimiters nested too deeply (more than 256 levels)";
    EXPECT_EQ(result.tokens, syntax::to_compile_errors({{message, 261, 261}}));
  }
}

TEST(DeepInput, TruncatedDeepBufferIsStillMalformed) {
  std::vector<std::uint8_t> input = deep_macro_struct(100000);
  input.resize(input.size() - 4);
  EXPECT_EQ(expand(input).status, QUARM_STATUS_MALFORMED_INPUT);
}

// A nested group claiming nearly all of the buffer as its children, at every
// level: decoding must not reserve what the counts claim.
TEST(DeepInput, OverlappingChildCountsAreMalformedWithoutHugeReservations) {
  WireWriter w(1);
  constexpr std::uint32_t kLevels = 200;
  const std::uint32_t claim = 100000;
  for (std::uint32_t k = 0; k < kLevels; ++k) w.group(claim - k);
  std::vector<std::uint8_t>& input = w.bytes();
  input.resize(input.size() + std::size_t{claim} * 10, 0);
  EXPECT_EQ(expand(input).status, QUARM_STATUS_MALFORMED_INPUT);
}

// Source text of a large definition.
struct LargeCase {
  const char* name;
  std::string source;
};

std::string repeated(std::string_view prefix, std::string_view item, std::size_t n,
                     std::string_view suffix, bool numbered) {
  std::string out(prefix);
  for (std::size_t i = 0; i < n; ++i) {
    out += item;
    if (numbered) out += std::to_string(i);
    out += numbered ? ": u8," : ",";
  }
  out += suffix;
  return out;
}

std::string unit_variants(std::size_t n) {
  std::string out = "enum E {";
  for (std::size_t i = 0; i < n; ++i) out += "V" + std::to_string(i) + ",";
  return out + "}";
}

std::vector<LargeCase> large_cases() {
  constexpr std::size_t kItems = 2000;
  const std::string long_text(1000000, 'a');
  std::string escapes;
  for (int i = 0; i < 100000; ++i) escapes += "\\u{e9}\\n";
  return {
      {"named_fields", repeated("struct S {", "f", kItems, "}", true)},
      {"tuple_fields", repeated("struct S(", "u8", kItems, ");", false)},
      {"unit_variants", unit_variants(kItems)},
      {"flattened_fields", repeated("struct S {", "#[quarm(flatten)] f", kItems, "}", true)},
      {"unknown_attributes", repeated("struct S {", "#[quarm(bogus)] f", kItems, "}", true)},
      {"where_predicates",
       repeated("#[quarm(bound = \"", "T: A", kItems, "\")] struct S<T>(T);", false)},
      {"long_rename", "struct S { #[quarm(rename = \"" + long_text + "\")] a: u8 }"},
      {"long_escaped_alias", "struct S { #[quarm(alias = \"" + escapes + "\")] a: u8 }"},
      {"long_doc_comment", "/// " + long_text + "\nstruct S { a: u8 }"},
  };
}

TEST(LargeInput, DerivesInBoundedTime) {
  for (const LargeCase& c : large_cases()) {
    SCOPED_TRACE(c.name);
    syntax::Span next = 0;
    auto lexed = syntax::lex(c.source, [&next](std::size_t, std::size_t) { return ++next; });
    ASSERT_TRUE(std::holds_alternative<TokenStream>(lexed));
    for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(fuzz::check_derive(kind, std::get<TokenStream>(lexed)), std::nullopt);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      // Linear work takes a few seconds at most even in a sanitizer build;
      // the bound catches work that grows with the square of the items.
      // (Release build, 100000 items: about 1 s to serialize, 3 to 8 s to
      // deserialize, all of it proportional to the output.)
      EXPECT_LT(took.count(), 15.0);
    }
  }
}

TEST(FuzzChecks, ReportOutputTheCompilerCouldNotRebuild) {
  EXPECT_NE(fuzz::detail::check_spans({syntax::make_ident("a", 2)}, {1}), std::nullopt);
  EXPECT_EQ(fuzz::detail::check_spans({syntax::make_ident("a", 1)}, {1}), std::nullopt);
  EXPECT_NE(fuzz::detail::check_relexes({syntax::make_ident("a b")}), std::nullopt);
  EXPECT_NE(fuzz::detail::check_relexes({syntax::make_literal("\"open")}), std::nullopt);
  EXPECT_EQ(fuzz::detail::check_relexes({syntax::make_literal("\"ok\"")}), std::nullopt);
}

}  // namespace
}  // namespace quarm
