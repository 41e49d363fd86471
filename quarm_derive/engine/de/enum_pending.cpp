// Placeholder until the enum generators land in de/enum_*.cpp: derives on
// enums fail the call with a clear internal error instead of wrong code.
#include "de/common.h"
#include "internal_error.h"

namespace quarm::de {

Fragment deserialize_enum(const Parameters&, Variants, const internals::attr::Container&) {
  throw InternalError("deriving Deserialize for enums is not implemented yet");
}

}  // namespace quarm::de
