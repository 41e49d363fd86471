#include "base/one_of.h"

#include "base/internal_error.h"

namespace quarm::syntax::one_of_detail {

void wrong_alternative() {
  throw InternalError("a syntax node was read as a kind it does not hold");
}

}  // namespace quarm::syntax::one_of_detail
