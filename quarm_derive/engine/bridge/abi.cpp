// The exported C functions of quarm_engine.h.
#include <cstdlib>

#include "bridge/expand.h"
#include "bridge/quarm_engine.h"
#include "lib.h"

extern "C" std::uint32_t quarm_engine_abi_version(void) {
  return QUARM_ENGINE_ABI_VERSION;
}

extern "C" std::uint32_t quarm_engine_expand(std::uint32_t kind, const std::uint8_t* input,
                                             std::size_t input_len, quarm_buffer* output) {
  return quarm::bridge::expand_with(&quarm::derive, kind, input, input_len, output);
}

extern "C" void quarm_engine_free(quarm_buffer buffer) {
  std::free(buffer.data);
}
