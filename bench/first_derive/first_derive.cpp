// Times the engine's first and second expansion of one small definition in
// a fresh process, through the same C entry point the macro calls: the cost
// a crate with one derive pays (templates compiled on first use, cold code
// and heap). Prints "first_us second_us first_faults second_faults" for the
// kind given (faults: minor page faults taken during the expansion).
//
// usage: first_derive ser|de [once]   (once: the first expansion only)
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "syntax/lex/lexer.h"

namespace {

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The time of one expansion; adds the page faults it took to `faults`.
double expand_us(std::uint32_t kind, const quarm::Vec<std::uint8_t>& wire, long& faults) {
  quarm_buffer output{};
  const long faults_before = minor_faults();
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t status = quarm_engine_expand(kind, wire.data(), wire.size(), &output);
  const auto end = std::chrono::steady_clock::now();
  faults += minor_faults() - faults_before;
  quarm_engine_free(output);
  if (status != QUARM_STATUS_OK) {
    std::fprintf(stderr, "expansion failed with status %u\n", status);
    return -1;
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool once = argc == 3 && std::strcmp(argv[2], "once") == 0;
  if ((argc != 2 && !once) ||
      (std::strcmp(argv[1], "ser") != 0 && std::strcmp(argv[1], "de") != 0)) {
    std::fprintf(stderr, "usage: first_derive ser|de [once]\n");
    return 2;
  }
  const std::uint32_t kind =
      std::strcmp(argv[1], "ser") == 0 ? QUARM_DERIVE_SERIALIZE : QUARM_DERIVE_DESERIALIZE;
  quarm::syntax::Span next = 1;
  auto lexed = quarm::syntax::lex("struct P { a: i32 }",
                                  [&next](std::size_t, std::size_t) { return next++; });
  const auto wire =
      quarm::bridge::encode_wire(quarm::syntax::get<quarm::syntax::TokenStream>(std::move(lexed)));
  long first_faults = 0;
  long second_faults = 0;
  const double first = expand_us(kind, wire, first_faults);
  if (once) return first < 0 ? 1 : 0;
  const double second = expand_us(kind, wire, second_faults);
  std::printf("%.1f %.1f %ld %ld\n", first, second, first_faults, second_faults);
  return first < 0 || second < 0 ? 1 : 0;
}
