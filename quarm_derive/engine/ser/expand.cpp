// Frame of the Serialize derive (generation of bodies to follow).
#include "ser/ser.h"

#include "dummy.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"

namespace quarm::ser {

ExpandResult expand_derive_serialize(syntax::DeriveInput& input) {
  internals::replace_receiver(input);
  internals::Ctxt cx;
  auto cont = internals::Container::from_ast(cx, input, internals::Derive::Serialize);
  auto errors = cx.check();
  if (!errors.empty() || !cont) return errors;
  return wrap_in_const(cont->attrs.custom_quarm_path(), {});
}

}  // namespace quarm::ser
