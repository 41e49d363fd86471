// Nesting at the engine's limits, construct by construct: at the limit the
// derive gives code, one level beyond a compile error naming the construct
// and the limit. Each derive runs on a thread whose stack is painted first,
// so the test also measures how much stack the deepest walk takes and holds
// it to a budget under the 8 MiB the compiler's thread gives a procedural
// macro.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <variant>

#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "syntax/lexer.h"
#include "syntax/print.h"
#include "syntax/token.h"

namespace quarm {
namespace {

using syntax::TokenStream;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Stack a derive at the limit may take. The shipped macro builds the engine
// at -O1: the deepest case, parenthesised array lengths, measured 4.0 MiB
// (bounds in an unoptimised build, as with CXXFLAGS=-O0: 6.0 MiB), against
// about 7.4 MiB left to a derive on the compiler's 8 MiB thread. A sanitizer
// build takes more and is not held to a budget (it runs on a large stack).
#if defined(__OPTIMIZE__)
constexpr std::size_t kStackBudget = std::size_t{5} << 20;
#else
constexpr std::size_t kStackBudget = std::size_t{7} << 20;
#endif
// Twice the budget, painted; a sanitizer build gets a large stack unpainted
// (only the pages it touches are ever committed).
constexpr std::size_t kThreadStack = kSanitized ? std::size_t{512} << 20 : 2 * kStackBudget;

struct Run {
  std::vector<std::uint8_t> input;
  std::uint32_t kind = QUARM_DERIVE_SERIALIZE;
  std::uint32_t status = 0;
  std::string text;  // the output as text, or the failure message
};

void* run_derive(void* argument) {
  Run& run = *static_cast<Run*>(argument);
  quarm_buffer output{nullptr, 0};
  run.status = quarm_engine_expand(run.kind, run.input.data(), run.input.size(), &output);
  if (run.status == QUARM_STATUS_OK) {
    run.text = syntax::to_text(
        bridge::decode_wire(std::span<const std::uint8_t>(output.data, output.len), SIZE_MAX));
  } else {
    run.text.assign(reinterpret_cast<const char*>(output.data), output.len);
  }
  quarm_engine_free(output);
  return nullptr;
}

struct Derived {
  std::uint32_t status;
  std::string text;
  std::size_t stack_used;
};

// Derives `source` through the C ABI on a fresh thread with a painted stack.
Derived derive_measured(const std::string& source, std::uint32_t kind) {
  auto lexed = syntax::lex(source, [](std::size_t, std::size_t) { return syntax::Span{1}; });
  if (auto* error = syntax::get_if<syntax::ParseError>(&lexed)) {
    return Derived{QUARM_STATUS_OK, "lexical error: " + error->message(), 0};
  }
  Run run;
  run.input = bridge::encode_wire(syntax::get<TokenStream>(lexed));
  run.kind = kind;
  void* stack = mmap(nullptr, kThreadStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  EXPECT_NE(stack, MAP_FAILED);
  if (stack == MAP_FAILED) return Derived{QUARM_STATUS_INTERNAL_ERROR, "no stack", 0};
  constexpr unsigned char kPaint = 0xA5;
  if (!kSanitized) std::memset(stack, kPaint, kThreadStack);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kThreadStack);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, run_derive, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  const auto* bytes = static_cast<const unsigned char*>(stack);
  std::size_t untouched = 0;
  while (untouched < kThreadStack && bytes[untouched] == kPaint) ++untouched;
  munmap(stack, kThreadStack);
  return Derived{run.status, std::move(run.text), kThreadStack - untouched};
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string field(const std::string& type) {
  return "struct S { a: " + type + " }";
}

std::string sum(std::size_t terms) {
  return "1" + repeat(" + 1", terms - 1);
}

struct LimitCase {
  const char* name;
  // The definition with nesting `n`; `n` = `max` derives, `max + 1` fails.
  std::function<std::string(std::size_t n)> source;
  std::size_t max;
  const char* message;
};

constexpr const char* kType = "type nested more than 800 levels deep";
constexpr const char* kBound = "bound nested more than 800 levels deep";
constexpr const char* kExpression = "expression nested more than 800 levels deep";
constexpr const char* kChain = "expression chains more than 6000 operators";
constexpr const char* kGroups = "delimiters nested too deeply (more than 4096 levels)";

// The field's type is the first level; a type, bound or expression written
// inside another is one more.
const LimitCase kLimitCases[] = {
    {"vec", [](std::size_t n) { return field(repeat("Vec<", n) + "u8" + repeat(">", n)); }, 799,
     kType},
    {"option_box",
     [](std::size_t n) { return field(repeat("Option<Box<", n) + "u8" + repeat(">>", n)); }, 399,
     kType},
    {"tuple", [](std::size_t n) { return field(repeat("(", n) + "u8" + repeat(",)", n)); }, 799,
     kType},
    {"parenthesized", [](std::size_t n) { return field(repeat("(", n) + "u8" + repeat(")", n)); },
     799, kType},
    {"array", [](std::size_t n) { return field(repeat("[", n) + "u8" + repeat("; 2]", n)); }, 799,
     kType},
    {"reference", [](std::size_t n) { return field(repeat("&'static ", n) + "u8"); }, 799, kType},
    {"pointer", [](std::size_t n) { return field(repeat("*const ", n) + "u8"); }, 799, kType},
    {"fn_return", [](std::size_t n) { return field(repeat("fn() -> ", n) + "u8"); }, 799, kType},
    {"fn_argument", [](std::size_t n) { return field(repeat("fn(", n) + "u8" + repeat(")", n)); },
     799, kType},
    {"trait_object",  // Box, dyn and the bound Fn: three levels each
     [](std::size_t n) { return field(repeat("Box<dyn Fn(", n) + "u8" + repeat(")>", n)); }, 266,
     kBound},
    {"qualified_self",
     [](std::size_t n) { return field(repeat("<", n) + "u8" + repeat(" as Tr>::A", n)); }, 799,
     kType},
    {"type_parameter_default",
     [](std::size_t n) {
       return "struct S<T = " + repeat("Vec<", n) + "u8" + repeat(">", n) + "> { a: T }";
     },
     799, kType},
    {"bound",
     [](std::size_t n) {
       return "struct S<T: " + repeat("A<B: ", n) + "C" + repeat(">", n) + ">;";
     },
     799, kBound},
    {"array_length_sum", [](std::size_t n) { return field("[u8; " + sum(n) + "]"); }, 6001, kChain},
    {"discriminant_sum", [](std::size_t n) { return "enum E { A = " + sum(n) + " }"; }, 6001,
     kChain},
    {"discriminant_negations",
     [](std::size_t n) { return "enum E { A = " + repeat("-", n) + "1 }"; }, 799, kExpression},
    {"parenthesized_length",
     [](std::size_t n) { return field("[u8; " + repeat("(", n) + "1" + repeat(")", n) + "]"); },
     798, kExpression},
    {"macro_tokens",
     [](std::size_t n) { return field("m!(" + repeat("(", n) + repeat(")", n) + ")"); }, 4094,
     kGroups},
    {"attribute_tokens",
     [](std::size_t n) { return "#[x" + repeat("(", n) + repeat(")", n) + "] struct S;"; }, 4095,
     kGroups},
};

TEST(NestingLimits, AtTheLimitDerivesAndBeyondIsACompileErrorNamingTheLimit) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t kind : {QUARM_DERIVE_SERIALIZE, QUARM_DERIVE_DESERIALIZE}) {
      Derived at_limit = derive_measured(c.source(c.max), kind);
      ASSERT_EQ(at_limit.status, QUARM_STATUS_OK) << at_limit.text;
      EXPECT_EQ(at_limit.text.find("compile_error"), std::string::npos)
          << at_limit.text.substr(0, 300);
      EXPECT_NE(at_limit.text.find("impl"), std::string::npos);
      if (!kSanitized) {
        EXPECT_LE(at_limit.stack_used, kStackBudget) << "derive kind " << kind;
      }
    }
    Derived beyond = derive_measured(c.source(c.max + 1), QUARM_DERIVE_DESERIALIZE);
    // One diagnostic and nothing else.
    std::string expected = c.message == kGroups
                               ? std::string("lexical error: ") + c.message
                               : ":: core :: compile_error ! {\"" + std::string(c.message) + "\"}";
    EXPECT_EQ(beyond.text.substr(0, 200), expected);
  }
}

}  // namespace
}  // namespace quarm
