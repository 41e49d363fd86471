// Self-type replacement: rewrites every `Self` that denotes the annotated
// type into the type's own path, before any other processing.
#pragma once

#include "base/optional.h"

#include "syntax/ast.h"

namespace quarm::internals {

void replace_receiver(syntax::DeriveInput& input);

// The visitor behind replace_receiver. It visits bounds of type parameters,
// type where-predicates and field types; parameter defaults, const parameter
// types, attributes, discriminants and macro invocations are left alone.
class ReplaceReceiver {
 public:
  // `self_ty`: the annotated type's path with its type generics (`Node<T>`).
  explicit ReplaceReceiver(const syntax::TypePath& self_ty) : self_ty_(&self_ty) {}

  // A fresh copy of the self type with every token carrying `span`.
  syntax::TypePath self_ty(syntax::Span span) const;
  // `Self::Item` becomes `<Node<T>>::Item`; a lone `Self` goes to self_to_expr_path.
  void self_to_qself(Optional<syntax::QSelf>& qself, syntax::Path& path) const;
  // The path `Self` becomes `Node::<T>`.
  void self_to_expr_path(syntax::Path& path) const;

  void visit_generics(syntax::Generics& generics) const;
  void visit_data(syntax::Data& data) const;
  void visit_type(syntax::Type& ty) const;
  void visit_type_path(syntax::TypePath& ty) const;
  void visit_type_param_bound(syntax::TypeParamBound& bound) const;
  void visit_path(syntax::Path& path) const;
  void visit_expr(syntax::Expr& expr) const;
  void visit_expr_path(syntax::ExprPath& expr) const;

 private:
  void visit_return_type(syntax::ReturnType& output) const;
  void visit_fields(syntax::Fields& fields) const;

  const syntax::TypePath* self_ty_;
};

}  // namespace quarm::internals
