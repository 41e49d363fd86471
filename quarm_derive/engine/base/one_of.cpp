#include "base/one_of.h"

#include "base/internal_error.h"

namespace quarm::one_of_detail {

void wrong_alternative() {
  throw InternalError("a syntax node was read as a kind it does not hold");
}

}  // namespace quarm::one_of_detail
