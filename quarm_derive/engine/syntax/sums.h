// The building blocks of the syntax layer's sums and recursion, also named
// as syntax::OneOf, syntax::get_if, syntax::Box, ...
#pragma once

#include "base/box.h"
#include "base/one_of.h"

namespace quarm::syntax {

using quarm::Box;
using quarm::get;
using quarm::get_if;
using quarm::holds_alternative;
using quarm::OneOf;
using quarm::visit;

}  // namespace quarm::syntax
