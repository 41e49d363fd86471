// Frame of the Deserialize derive: builds the input tree, checks the two
// preconditions of deserialization, and wraps the chosen body in the impl.

#include "de/common.h"
#include "de/de.h"
#include "dummy.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "pretend.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"
#include "syntax/ungroup.h"

namespace quarm::de {

namespace {

// The last field of a struct must not be a slice: such a struct is unsized
// and cannot be returned by value.
void precondition_sized(const internals::Ctxt& cx, const internals::Container& cont) {
  // Calling `back()` on an empty list is undefined, so the emptiness test has to come before the
  // next line. Enums are left out because their fields belong to the variants.
  if (cont.data.is_enum() || cont.data.fields.empty()) return;
  const syntax::Type& ty = ungroup(*cont.data.fields.back().ty);
  if (syntax::holds_alternative<syntax::TypeSlice>(ty.value)) {
    cx.error_spanned_by(*cont.original, "cannot deserialize a dynamically sized struct");
  }
}

// `'de` is the name of the lifetime that the generated impl introduces.
void precondition_no_de_lifetime(const internals::Ctxt& cx, const internals::Container& cont) {
  // For the `Static` kind the check is skipped, so a lifetime parameter called 'de is accepted
  // there.
  if (borrowed_lifetimes(cont).kind == BorrowedLifetimes::Static) return;
  for (const auto& param : cont.generics->params.items) {
    const auto* lifetime = syntax::get_if<syntax::LifetimeParam>(&param.value);
    // The name is compared without its apostrophe: the parameter `'de` has the identifier `de`.
    // One error is enough, so the search ends at the first hit.
    if (lifetime != nullptr && lifetime->lifetime.ident.name == "de") {
      cx.error_spanned_by(lifetime->lifetime,
                          "cannot deserialize when there is a lifetime parameter called 'de");
      return;
    }
  }
}

// Errors are recorded in `cx` and not thrown, so both checks run and a type that breaks both rules
// gets both messages together.
void precondition(const internals::Ctxt& cx, const internals::Container& cont) {
  precondition_sized(cx, cont);
  precondition_no_de_lifetime(cx, cont);
}

// Wraps the body in an implementation of the trait. The names `__D` and `__deserializer` are a
// contract with the body generators, whose templates refer to both, so renaming either here breaks
// the generated code.
TokenStream local_impl(const internals::Container& cont, const Parameters& params,
                       const SplitGenerics& split, TokenStream body) {
  static const syntax::Template kImpl{R"(
    #[automatically_derived]
    impl #de_impl_generics #quarm::Deserialize<#de_lifetime> for #ident #ty_generics #where_clause {
        fn deserialize<__D>(__deserializer: __D) -> #quarm::__private::Result<Self, __D::Error>
        where
            __D: #quarm::Deserializer<#de_lifetime>,
        {
            #body
        }
    }
  )"};
  return kImpl.expand({
      {"de_impl_generics", split.de_impl_generics},
      {"quarm", syntax::to_tokens(cont.attrs.quarm_path())},
      {"de_lifetime", params.de_lifetime_tokens},
      {"ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", split.ty_generics},
      {"where_clause", split.where_clause},
      {"body", std::move(body)},
  });
}

// Rust does not let a crate implement a foreign trait for a foreign type, so this form puts a
// plain `deserialize` function on the local type and returns the remote one. It takes over the
// visibility of the local type. `remote()` is dereferenced without a test, so the caller must
// first check that it is set.
TokenStream remote_impl(const internals::Container& cont, const Parameters& params,
                        const SplitGenerics& split, TokenStream body) {
  static const syntax::Template kRemoteImpl{R"(
    impl #de_impl_generics #ident #ty_generics #where_clause {
        #vis fn deserialize<__D>(__deserializer: __D) -> #quarm::__private::Result<#remote #ty_generics, __D::Error>
        where
            __D: #quarm::Deserializer<#de_lifetime>,
        {
            #used
            #body
        }
    }
  )"};
  return kRemoteImpl.expand({
      {"de_impl_generics", split.de_impl_generics},
      {"ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", split.ty_generics},
      {"where_clause", split.where_clause},
      {"vis", syntax::to_tokens(cont.original->vis)},
      {"quarm", syntax::to_tokens(cont.attrs.quarm_path())},
      {"remote", syntax::to_tokens(*cont.attrs.remote())},
      {"de_lifetime", params.de_lifetime_tokens},
      {"used", pretend_used(cont, params.is_packed)},
      {"body", std::move(body)},
  });
}

}  // namespace

// The order of the tests sets the precedence: transparent, then the two conversions, then
// identifiers, and last the shape of the type. The identifier test must precede the enum test,
// since an identifier is passed on as a list of variants and would otherwise be generated as an
// ordinary enum.
Fragment deserialize_body(const internals::Container& cont, const Parameters& params) {
  const auto& cattrs = cont.attrs;
  if (cattrs.transparent()) return deserialize_transparent(cont, params);
  if (const auto& ty = cattrs.type_from()) return deserialize_from(*ty);
  if (const auto& ty = cattrs.type_try_from()) return deserialize_try_from(*ty);
  if (cattrs.identifier() != internals::Identifier::No) {
    return deserialize_custom_identifier(params, cont.data.variants, cattrs);
  }
  if (cont.data.is_enum()) return deserialize_enum(params, cont.data.variants, cattrs);
  switch (cont.data.style) {
    case internals::Style::Struct:
      return deserialize_struct(params, cont.data.fields, cattrs, StructKind::plain());
    case internals::Style::Tuple:
    // A struct with one unnamed field shares the tuple generator, which gets the field list and
    // can tell the two apart by its length.
    case internals::Style::Newtype:
      return deserialize_tuple(params, cont.data.fields, cattrs, TupleKind::plain());
    case internals::Style::Unit:
      break;
  }
  return deserialize_unit_struct(params, cattrs);
}

// Runs in stages: rewrite the input, build the tree, check it, generate the body and wrap it. The
// caller's `input` is modified in place by the first step, which must precede `from_ast` so that
// the tree is built from the rewritten types.
ExpandResult expand_derive_deserialize(syntax::DeriveInput& input) {
  internals::replace_receiver(input);
  internals::Ctxt cx;
  auto cont = internals::Container::from_ast(cx, input, internals::Derive::Deserialize);
  // No tree means that the input could not be understood; the errors gathered in `cx` are the
  // result and nothing is generated.
  if (!cont) return cx.check();
  precondition(cx, *cont);
  // A tree can exist although errors were recorded, so this second check is needed. It covers the
  // problems found by `from_ast` as well as the preconditions.
  if (auto errors = cx.check(); !errors.empty()) return errors;

  const Parameters params(*cont);
  // `split` refers into `params`, so `params` must outlive the calls below.
  const SplitGenerics& split = params.split;
  TokenStream body = as_stmts(deserialize_body(*cont, params));
  // This test is what allows `remote_impl` to dereference the remote path. The body is the same
  // for both forms and is moved into the one chosen.
  TokenStream impl = cont->attrs.remote() ? remote_impl(*cont, params, split, std::move(body))
                                          : local_impl(*cont, params, split, std::move(body));
  return wrap_in_const(cont->attrs.custom_quarm_path(), std::move(impl));
}

}  // namespace quarm::de
