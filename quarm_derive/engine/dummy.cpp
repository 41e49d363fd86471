// The anonymous constant block around generated items.
#include "dummy.h"

#include <utility>

#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm {

// Wraps generated items in an unnamed constant, so the `_quarm` alias stays inside the block and
// several expansions can share a module. A given path is imported with `use`; without one the
// runtime comes from `extern crate`. ungroup is separate and looks through invisible groups around
// a type.
syntax::TokenStream wrap_in_const(const Optional<syntax::Path>& quarm_path,
                                  syntax::TokenStream code) {
  using syntax::Template;
  if (quarm_path) {
    static const Template kUsePath{R"(
      #[doc(hidden)]
      #[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
      const _: () = {
        use #path as _quarm;
        #code
      };
    )"};
    return kUsePath.expand({{"path", syntax::to_tokens(*quarm_path)}, {"code", std::move(code)}});
  }
  static const Template kExternCrate{R"(
    #[doc(hidden)]
    #[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
    const _: () = {
      #[allow(unused_extern_crates, clippy::useless_attribute)]
      extern crate quarm as _quarm;
      #code
    };
  )"};
  return kExternCrate.expand({{"code", std::move(code)}});
}

}  // namespace quarm
