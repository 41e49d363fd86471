// Fuzz target for the whole engine on source text: any bytes that lex are
// derived, whole and definition by definition, with both derives; the output
// is code or compile errors that the compiler can rebuild (see checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (quarm::fuzz::Failure failure = quarm::fuzz::check_derive_source(text)) {
    std::fprintf(stderr, "derive_source_fuzz: %s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
