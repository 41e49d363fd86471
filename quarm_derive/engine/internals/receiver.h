// Self-type replacement: rewrites every `Self` that denotes the annotated
// type into the type's own path, before any other processing.
#pragma once

#include "syntax/ast.h"

namespace quarm::internals {

void replace_receiver(syntax::DeriveInput& input);

}  // namespace quarm::internals
