// Validation of attribute combinations that no single reader can judge.
#pragma once

#include "internals/ast.h"
#include "internals/ctxt.h"

namespace quarm::internals::check {

// Runs the checks in their fixed order; marks the field a transparent
// container forwards to (which depends on `derive`).
void check(const Ctxt& cx, Container& cont, Derive derive);

}  // namespace quarm::internals::check
