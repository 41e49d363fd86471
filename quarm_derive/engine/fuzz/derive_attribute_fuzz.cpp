// Fuzz target for the attribute readers: the bytes choose a definition with
// `#[quarm(...)]` attributes from a grammar (attribute_grammar.h), which is
// then checked like source text. Set QUARM_FUZZ_PRINT=1 to see the source.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/attribute_grammar.h"
#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = quarm::fuzz::attribute_case_source(std::span(data, size));
  if (std::getenv("QUARM_FUZZ_PRINT") != nullptr) std::fprintf(stderr, "%s\n", source.c_str());
  if (quarm::fuzz::Failure failure = quarm::fuzz::check_derive_source(source)) {
    std::fprintf(stderr, "derive_attribute_fuzz: %s\nsource: %s\n", failure->c_str(),
                 source.c_str());
    std::abort();
  }
  return 0;
}
