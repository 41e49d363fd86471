// The out-of-line special members of the syntax tree's nodes, made from the
// lists of ast_lists.h: for each sum node its members and one constructor
// per alternative, for each listed product node its copy, move and
// destruction.
#include "syntax/ast.h"

#include <utility>

namespace quarm::syntax {

QUARM_SYNTAX_SUMS(QUARM_SYNTAX_DEFINE_SUM_MEMBERS)
QUARM_SYNTAX_COPY_NODES(QUARM_SYNTAX_DEFINE_COPY_MEMBERS)

}  // namespace quarm::syntax
