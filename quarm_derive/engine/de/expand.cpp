// Frame of the Deserialize derive (generation of bodies to follow).
#include "de/de.h"

#include "dummy.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"

namespace quarm::de {

ExpandResult expand_derive_deserialize(syntax::DeriveInput& input) {
  internals::replace_receiver(input);
  internals::Ctxt cx;
  auto cont = internals::Container::from_ast(cx, input, internals::Derive::Deserialize);
  auto errors = cx.check();
  if (!errors.empty() || !cont) return errors;
  return wrap_in_const(cont->attrs.custom_quarm_path(), {});
}

}  // namespace quarm::de
