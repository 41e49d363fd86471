// The paths by which generated code names the derived type: type form
// (`a::W<T>`) and expression form (`a::W::<T>`).
#pragma once

#include "internals/ast.h"
#include "syntax/ast.h"

namespace quarm {

syntax::Path this_type(const internals::Container& cont);
syntax::Path this_value(const internals::Container& cont);

}  // namespace quarm
