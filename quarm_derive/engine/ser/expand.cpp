// Frame of the Serialize derive: builds the input tree, rejects identifier
// enums, and wraps the chosen body in the impl (or, for a remote derive, in
// an inherent `serialize` function of the local mirror type).
#include <utility>

#include "dummy.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "pretend.h"
#include "ser/common.h"
#include "ser/ser.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

namespace {

// Errors are only recorded in `cx` here and control still returns normally, so the caller has to
// run `cx.check()` afterwards to stop the derive.
void precondition(const internals::Ctxt& cx, const internals::Container& cont) {
  switch (cont.attrs.identifier()) {
    case internals::Identifier::No:
      break;
    case internals::Identifier::Field:
      cx.error_spanned_by(*cont.original, "field identifiers cannot be serialized");
      break;
    case internals::Identifier::Variant:
      cx.error_spanned_by(*cont.original, "variant identifiers cannot be serialized");
      break;
  }
}

// The impl header names the crate through the container's configured path, while the templates for
// the bodies say `_quarm`. That name must therefore be in scope where the result is placed.
TokenStream local_impl(const internals::Container& cont, const SplitGenerics& split,
                       TokenStream body) {
  static const syntax::Template kImpl{R"(
    #[automatically_derived]
    impl #impl_generics #quarm_path::Serialize for #ident #ty_generics #where_clause {
        fn serialize<__S>(&self, __serializer: __S) -> #quarm_path::__private::Result<__S::Ok, __S::Error>
        where
            __S: #quarm_path::Serializer,
        {
            #body
        }
    }
  )"};
  return kImpl.expand({
      {"impl_generics", split.impl_generics},
      {"quarm_path", syntax::to_tokens(cont.attrs.quarm_path())},
      {"ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", split.ty_generics},
      {"where_clause", split.where_clause},
      {"body", std::move(body)},
  });
}

// Dereferences `cont.attrs.remote()`, so call it only for a remote derive. The value arrives as
// the ordinary parameter `__self`, the same name `Parameters` picks for `self_var` under that
// condition, so the member accesses in `body` resolve. `split` supplies the type arguments for
// both the local type and the remote one.
TokenStream remote_impl(const internals::Container& cont, const Parameters& params,
                        const SplitGenerics& split, TokenStream body) {
  static const syntax::Template kRemoteImpl{R"(
    impl #impl_generics #ident #ty_generics #where_clause {
        #vis fn serialize<__S>(__self: &#remote #ty_generics, __serializer: __S) -> #quarm_path::__private::Result<__S::Ok, __S::Error>
        where
            __S: #quarm_path::Serializer,
        {
            #used
            #body
        }
    }
  )"};
  return kRemoteImpl.expand({
      {"impl_generics", split.impl_generics},
      {"ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", split.ty_generics},
      {"where_clause", split.where_clause},
      {"vis", syntax::to_tokens(cont.original->vis)},
      {"remote", syntax::to_tokens(*cont.attrs.remote())},
      {"quarm_path", syntax::to_tokens(cont.attrs.quarm_path())},
      {"used", pretend_used(cont, params.is_packed)},
      {"body", std::move(body)},
  });
}

}  // namespace

// Rewrites `input` first because the tree is built from it and keeps pointers into it, such as
// `cont.original`.
ExpandResult expand_derive_serialize(syntax::DeriveInput& input) {
  internals::replace_receiver(input);
  internals::Ctxt cx;
  auto cont = internals::Container::from_ast(cx, input, internals::Derive::Serialize);
  // Without a tree there is nothing to generate from, so the collected diagnostics are the result.
  if (!cont) return cx.check();
  precondition(cx, *cont);
  // Must come before any generation: the generators throw `InternalError` on shapes that
  // validation reports as diagnostics, for example a getter without a remote type.
  if (auto errors = cx.check(); !errors.empty()) return errors;

  const Parameters params(*cont);
  const SplitGenerics& split = params.split;
  // `as_stmts` turns the fragment into tokens that fit directly between the braces of the
  // generated function.
  TokenStream body = as_stmts(serialize_body(*cont, params));
  TokenStream impl = params.is_remote ? remote_impl(*cont, params, split, std::move(body))
                                      : local_impl(*cont, split, std::move(body));
  return wrap_in_const(cont->attrs.custom_quarm_path(), std::move(impl));
}

}  // namespace quarm::ser
