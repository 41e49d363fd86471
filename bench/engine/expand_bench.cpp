// Engine expansion time per derive: the whole road from input tokens to
// output tokens (parse, model, checks, generation, wrapping), for a few
// representative definitions, and parsing alone as the floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <variant>

#include "dummy.h"
#include "lib.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"

namespace {

struct Sample {
  const char* name;
  std::string_view source;
};

constexpr Sample kSamples[] = {
    {"small_struct", "struct P { a: i32 }"},
    {"struct_with_attributes", R"(
      /// A user record.
      #[quarm(rename_all = "camelCase", deny_unknown_fields)]
      pub struct User<'a> {
          user_id: u64,
          display_name: &'a str,
          #[quarm(default, skip_serializing_if = "Option::is_none")]
          email: Option<String>,
          #[quarm(rename = "tags", alias = "labels")]
          tag_list: Vec<String>,
          created: (u32, u32, u32),
          #[quarm(skip)]
          cache: (),
      })"},
    {"tagged_enum", R"(
      #[quarm(tag = "type", content = "data")]
      enum Shape {
          Circle { radius: f64 },
          Rectangle { width: f64, height: f64 },
          Polygon(Vec<(f64, f64)>),
          #[quarm(rename = "none")]
          Empty,
      })"},
    {"generic_struct", R"(
      struct Wrapper<T, U: Clone = u8>
      where
          T: Clone + Default,
      {
          items: Vec<T>,
          extra: Option<U>,
          #[quarm(flatten)]
          rest: std::collections::BTreeMap<String, T>,
      })"},
};

// The callback gives tokens the spans 1, 2, 3 and so on, starting again at 1 for each call.
// Samples are constants of this file, so one that does not lex ends the whole run instead of
// skipping a benchmark.
quarm::syntax::TokenStream lex_sample(std::string_view source) {
  quarm::syntax::Span next = 1;
  auto lexed = quarm::syntax::lex(source, [&next](std::size_t, std::size_t) { return next++; });
  if (auto* error = quarm::syntax::get_if<quarm::syntax::ParseError>(&lexed)) {
    std::cerr << "bench sample does not lex: " << error->message() << "\n";
    std::abort();
  }
  return quarm::syntax::get<quarm::syntax::TokenStream>(std::move(lexed));
}

// Counts through nested groups: a group is one token plus its contents, so a group holding two
// identifiers adds 3.
std::size_t count_tokens(const quarm::syntax::TokenStream& tokens) {
  std::size_t n = tokens.size();
  for (const auto& token : tokens) n += count_tokens(token.children);
  return n;
}

void BM_Derive(benchmark::State& state, quarm::DeriveKind kind, std::string_view source) {
  quarm::syntax::TokenStream input = lex_sample(source);
  std::size_t output_tokens = 0;
  try {
    // One expansion runs before the timed loop, so a sample the engine throws on is reported as a
    // skipped benchmark, and counting the output stays out of the measured time.
    output_tokens = count_tokens(quarm::derive(kind, input));
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  for (auto _ : state) {
    // `output` lives for one iteration, so freeing its tokens is part of the measured time.
    quarm::syntax::TokenStream output = quarm::derive(kind, input);
    benchmark::DoNotOptimize(output);
  }
  state.counters["output_tokens"] = static_cast<double>(output_tokens);
}

void BM_ParseOnly(benchmark::State& state, std::string_view source) {
  quarm::syntax::TokenStream input = lex_sample(source);
  for (auto _ : state) {
    auto parsed = quarm::syntax::parse_derive_input(input);
    benchmark::DoNotOptimize(parsed);
  }
}

// The template facility alone: the constant block around an impl-sized body.
void BM_WrapInConst(benchmark::State& state) {
  // Index 1 is `struct_with_attributes`; reordering `kSamples` changes what this benchmark
  // measures.
  quarm::syntax::TokenStream code = lex_sample(kSamples[1].source);
  for (auto _ : state) {
    quarm::syntax::TokenStream output = quarm::wrap_in_const(quarm::kNone, code);
    benchmark::DoNotOptimize(output);
  }
  // Wraps once more after the loop, where the extra work is no longer timed.
  state.counters["output_tokens"] =
      static_cast<double>(count_tokens(quarm::wrap_in_const(quarm::kNone, code)));
}
BENCHMARK(BM_WrapInConst);

// Registration happens while this constant is initialized, because the names are built at run
// time: three benchmarks for each of the four samples, 12 in all, such as `serialize/tagged_enum`.
// The views in `sample.source` point at string literals, so they remain valid when the benchmarks
// run later.
const bool kRegistered = [] {
  for (const Sample& sample : kSamples) {
    std::string name = sample.name;
    benchmark::RegisterBenchmark(("parse_only/" + name).c_str(), BM_ParseOnly, sample.source);
    benchmark::RegisterBenchmark(("serialize/" + name).c_str(), BM_Derive,
                                 quarm::DeriveKind::Serialize, sample.source);
    benchmark::RegisterBenchmark(("deserialize/" + name).c_str(), BM_Derive,
                                 quarm::DeriveKind::Deserialize, sample.source);
  }
  return true;
}();

}  // namespace
