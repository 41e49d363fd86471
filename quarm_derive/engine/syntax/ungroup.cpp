/*
 * Follows nested `TypeGroup` elements inward and returns a reference into the argument.
 */
#include "syntax/ungroup.h"

namespace quarm::syntax {

const Type& ungroup(const Type& ty) {
  const Type* current = &ty;
  while (const auto* group = get_if<TypeGroup>(&current->value)) current = &*group->elem;
  return *current;
}

}  // namespace quarm::syntax
