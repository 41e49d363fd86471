// A readable dump of the input tree for tests and `quarm-expand --dump-model`.
// Not part of the shipped engine: the derive never prints its model.
#pragma once

#include <string>

#include "internals/ast.h"

namespace quarm::internals {

// One line per node, listing the values of its attribute record that differ
// from the defaults.
std::string dump_model(const Container& cont);

}  // namespace quarm::internals
