// Invisible groups around a type (from macro expansion) seen through.
#pragma once

#include "syntax/ast.h"

namespace quarm::syntax {

// The type with every enclosing invisible group removed.
const Type& ungroup(const Type& ty);

}  // namespace quarm::syntax
