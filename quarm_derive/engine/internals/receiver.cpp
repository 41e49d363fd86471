// Self-type replacement over generics and data.
#include "internals/receiver.h"

namespace quarm::internals {

namespace {

syntax::Punct punct(char c, syntax::Spacing spacing, syntax::Span span) {
  return syntax::Punct{c, spacing, span};
}

// Builds `::` as two punctuation tokens with one shared span. The first is Joint and the second
// Alone, so the pair reads as a single operator and does not join with whatever follows.
syntax::Op colon2(syntax::Span span) {
  syntax::Op op;
  op.chars[0] = punct(':', syntax::Spacing::Joint, span);
  op.chars[1] = punct(':', syntax::Spacing::Alone, span);
  op.len = 2;
  return op;
}

// Wraps a bare name as a one-segment path without arguments. Type and const parameters both go
// through here, because an argument such as `N` is written as a plain path in either case.
syntax::Type path_type(const syntax::Ident& ident) {
  syntax::TypePath ty;
  ty.path.segments.items.push_back(syntax::PathSegment{ident, {}});
  return syntax::Type{std::move(ty)};
}

// `Name<'a, T, N>` with the parameters in declaration order, or `Name`.
syntax::TypePath make_self_type(const syntax::DeriveInput& input) {
  syntax::PathSegment segment{input.ident, {}};
  const syntax::Generics& generics = input.generics;
  // Without parameters the segment keeps its empty arguments, so `struct S` yields `S` and not
  // `S<>`.
  if (!generics.params.empty()) {
    syntax::AngleBracketedArgs args;
    // The call-site spans here are placeholders: self_ty gives each copy the span of the `Self` it
    // replaces.
    args.lt = punct('<', syntax::Spacing::Alone, syntax::kCallSite);
    args.gt = punct('>', syntax::Spacing::Alone, syntax::kCallSite);
    for (const syntax::GenericParam& param : generics.params.items) {
      syntax::GenericArgument arg;
      if (const auto* lifetime = syntax::get_if<syntax::LifetimeParam>(&param.value)) {
        arg.value = lifetime->lifetime;
      } else if (const auto* type = syntax::get_if<syntax::TypeParam>(&param.value)) {
        arg.value = syntax::Box<syntax::Type>(path_type(type->ident));
      } else {
        // Only the parameter's name is used, so `const N: usize` contributes `N`, without its type
        // or default.
        arg.value = syntax::Box<syntax::Type>(
            path_type(syntax::get<syntax::ConstParam>(param.value).ident));
      }
      // A comma goes before each argument but the first, so `<'a, T, N>` gets two separators for
      // three items and no trailing comma.
      if (!args.args.items.empty()) {
        args.args.separators.push_back(punct(',', syntax::Spacing::Alone, syntax::kCallSite));
      }
      args.args.items.push_back(std::move(arg));
    }
    segment.arguments = std::move(args);
  }
  syntax::TypePath ty;
  ty.path.segments.items.push_back(std::move(segment));
  return ty;
}

// Gives every token of a node the span `span`. The self type is made only of
// identifiers, lifetimes, `<`, `>` and `,`, so the walk covers those nodes.
void respan_ident(syntax::Ident& ident, syntax::Span span) {
  ident.span = span;
}

// Declared ahead because respan_path and respan_type call each other for nested arguments.
void respan_type(syntax::Type& ty, syntax::Span span);

void respan_path(syntax::Path& path, syntax::Span span) {
  if (path.leading_colon) {
    for (std::size_t i = 0; i < path.leading_colon->len; ++i)
      path.leading_colon->chars[i].span = span;
  }
  for (syntax::Op& op : path.segments.separators) {
    for (std::size_t i = 0; i < op.len; ++i) op.chars[i].span = span;
  }
  for (syntax::PathSegment& segment : path.segments.items) {
    respan_ident(segment.ident, span);
    if (auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments)) {
      args->lt.span = span;
      args->gt.span = span;
      for (syntax::Punct& comma : args->args.separators) comma.span = span;
      // make_self_type creates only lifetime and type arguments. If it starts to emit another
      // kind, this loop needs a branch for it, or those tokens keep the call-site span.
      for (syntax::GenericArgument& arg : args->args.items) {
        if (auto* lifetime = syntax::get_if<syntax::Lifetime>(&arg.value)) {
          lifetime->apostrophe = span;
          respan_ident(lifetime->ident, span);
        } else if (auto* arg_ty = syntax::get_if<syntax::Box<syntax::Type>>(&arg.value)) {
          respan_type(**arg_ty, span);
        }
      }
    }
  }
}

void respan_type(syntax::Type& ty, syntax::Span span) {
  if (auto* path = syntax::get_if<syntax::TypePath>(&ty.value)) respan_path(path->path, span);
}

}  // namespace

// The self type is built before any visit, since visit_generics rewrites the same generics in
// place. The visitor keeps only a pointer to it, so the local must outlive both visits.
void replace_receiver(syntax::DeriveInput& input) {
  syntax::TypePath self_ty = make_self_type(input);
  ReplaceReceiver visitor(self_ty);
  visitor.visit_generics(input.generics);
  visitor.visit_data(input.data);
}

syntax::TypePath ReplaceReceiver::self_ty(syntax::Span span) const {
  syntax::TypePath ty = *self_ty_;
  respan_path(ty.path, span);
  return ty;
}

void ReplaceReceiver::self_to_qself(Optional<syntax::QSelf>& qself, syntax::Path& path) const {
  // `::Self` is an ordinary global path and stays as written. The empty check also makes the
  // front() below valid.
  if (path.leading_colon || path.segments.empty()) return;
  const syntax::Ident& first = path.segments.items.front().ident;
  if (first.raw || first.name != "Self") return;
  if (path.segments.size() == 1) {
    self_to_expr_path(path);
    return;
  }
  // From here the path has at least two segments, hence at least one separator. For `Self::A::B`
  // the segments are Self, A, B with two separators; the result has the leading colon, segments A,
  // B and one separator, which prints as `<S>::A::B`.
  syntax::Span span = first.span;
  syntax::QSelf new_qself;
  new_qself.lt = punct('<', syntax::Spacing::Alone, span);
  new_qself.ty = syntax::Type{self_ty(span)};
  // Position 0 puts no path segment inside the brackets, as there is no `as Trait` part.
  new_qself.position = 0;
  new_qself.gt = punct('>', syntax::Spacing::Alone, span);
  qself = std::move(new_qself);
  // The separator after `Self` becomes the leading `::` and keeps its own source span. It must be
  // copied before the erase below, and the first segment and separator go together so that the
  // counts still match. `first` dangles once its segment is erased.
  path.leading_colon = path.segments.separators.front();
  path.segments.items.erase(path.segments.items.begin());
  path.segments.separators.erase(path.segments.separators.begin());
}

// The path must not be empty, and the caller has already checked that its first segment is a plain
// `Self`. The span is read first because the assignment replaces the whole path.
void ReplaceReceiver::self_to_expr_path(syntax::Path& path) const {
  syntax::Span span = path.segments.items.front().ident.span;
  path = self_ty(span).path;
  for (syntax::PathSegment& segment : path.segments.items) {
    auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments);
    // In an expression `Node<T>` would read `<` as a comparison, so the arguments need the `::<`
    // form. A type without generics has no arguments and stays `S`.
    if (args && !args->colon2 && !args->args.empty()) args->colon2 = colon2(syntax::kCallSite);
  }
}

void ReplaceReceiver::visit_generics(syntax::Generics& generics) const {
  for (syntax::GenericParam& param : generics.params.items) {
    if (auto* type = syntax::get_if<syntax::TypeParam>(&param.value)) {
      for (syntax::TypeParamBound& bound : type->bounds.items) visit_type_param_bound(bound);
    }
  }
  if (!generics.where_clause) return;
  for (syntax::WherePredicate& predicate : generics.where_clause->predicates.items) {
    if (auto* bounded = syntax::get_if<syntax::PredicateType>(&predicate.value)) {
      // The bounded type is rewritten as well as its bounds, so `where Self: Clone` becomes `where
      // Node<T>: Clone`.
      visit_type(*bounded->bounded_ty);
      for (syntax::TypeParamBound& bound : bounded->bounds.items) visit_type_param_bound(bound);
    }
  }
}

void ReplaceReceiver::visit_fields(syntax::Fields& fields) const {
  if (auto* named = syntax::get_if<syntax::FieldsNamed>(&fields)) {
    for (syntax::Field& field : named->named.items) visit_type(field.ty);
  } else if (auto* unnamed = syntax::get_if<syntax::FieldsUnnamed>(&fields)) {
    for (syntax::Field& field : unnamed->unnamed.items) visit_type(field.ty);
  }
}

// Variant fields go through the same visit_fields as struct fields. Data that is neither a struct
// nor an enum passes through unchanged, as do unit fields.
void ReplaceReceiver::visit_data(syntax::Data& data) const {
  if (auto* data_struct = syntax::get_if<syntax::DataStruct>(&data)) {
    visit_fields(data_struct->fields);
  } else if (auto* data_enum = syntax::get_if<syntax::DataEnum>(&data)) {
    for (syntax::Variant& variant : data_enum->variants.items) visit_fields(variant.fields);
  }
}

void ReplaceReceiver::visit_type(syntax::Type& ty) const {
  if (auto* path = syntax::get_if<syntax::TypePath>(&ty.value)) {
    const syntax::Path& p = path->path;
    // A type that is exactly `Self` is handled here and not by visit_type_path, which would lead
    // to self_to_expr_path and insert the `::` that belongs in expressions. Longer paths such as
    // `Self::Item` go on below.
    if (!path->qself && !p.leading_colon && p.segments.size() == 1) {
      const syntax::PathSegment& segment = p.segments.items.front();
      if (!segment.has_arguments() && !segment.ident.raw && segment.ident.name == "Self") {
        // The replacement is built in full before the assignment destroys `segment`, which lives
        // inside `ty.value`. Returning then skips the new type, whose arguments are just parameter
        // names.
        ty.value = self_ty(segment.ident.span);
        return;
      }
    }
    visit_type_path(*path);
  } else if (auto* array = syntax::get_if<syntax::TypeArray>(&ty.value)) {
    visit_type(*array->elem);
    // The length is an expression, so `[u8; Self::LEN]` becomes `[u8; <S>::LEN]`.
    visit_expr(*array->len);
  } else if (auto* bare_fn = syntax::get_if<syntax::TypeBareFn>(&ty.value)) {
    for (syntax::BareFnArg& arg : bare_fn->inputs.items) visit_type(*arg.ty);
    visit_return_type(bare_fn->output);
  } else if (auto* group = syntax::get_if<syntax::TypeGroup>(&ty.value)) {
    visit_type(*group->elem);
  } else if (auto* paren = syntax::get_if<syntax::TypeParen>(&ty.value)) {
    visit_type(*paren->elem);
  } else if (auto* ptr = syntax::get_if<syntax::TypePtr>(&ty.value)) {
    visit_type(*ptr->elem);
  } else if (auto* reference = syntax::get_if<syntax::TypeReference>(&ty.value)) {
    visit_type(*reference->elem);
  } else if (auto* slice = syntax::get_if<syntax::TypeSlice>(&ty.value)) {
    visit_type(*slice->elem);
  } else if (auto* impl_trait = syntax::get_if<syntax::TypeImplTrait>(&ty.value)) {
    for (syntax::TypeParamBound& bound : impl_trait->bounds.items) visit_type_param_bound(bound);
  } else if (auto* object = syntax::get_if<syntax::TypeTraitObject>(&ty.value)) {
    for (syntax::TypeParamBound& bound : object->bounds.items) visit_type_param_bound(bound);
  } else if (auto* tuple = syntax::get_if<syntax::TypeTuple>(&ty.value)) {
    for (syntax::Type& elem : tuple->elems.items) visit_type(elem);
  }
  // Macros, `_`, `!` and verbatim types have nothing to visit.
}

void ReplaceReceiver::visit_type_path(syntax::TypePath& ty) const {
  // A path that already has a qualified self, such as `<Self as Tr>::X`, keeps its shape, and the
  // `Self` inside the brackets is rewritten by the next step. After a rewrite that step visits the
  // inserted type too, which changes nothing.
  if (!ty.qself) self_to_qself(ty.qself, ty.path);
  if (ty.qself) visit_type(*ty.qself->ty);
  visit_path(ty.path);
}

// The trait's own name is never replaced, only types in its arguments: `Tr<Self>` becomes
// `Tr<Node<T>>`. Lifetime bounds are skipped.
void ReplaceReceiver::visit_type_param_bound(syntax::TypeParamBound& bound) const {
  if (auto* trait = syntax::get_if<syntax::TraitBound>(&bound.value)) visit_path(trait->path);
}

void ReplaceReceiver::visit_return_type(syntax::ReturnType& output) const {
  if (output.ty) visit_type(**output.ty);
}

// Looks only inside segment arguments and leaves segment names alone, which is why `a::Self`
// survives. Covered are type arguments, bindings like `Item = Self`, and the `Fn(Self) -> Self`
// form.
void ReplaceReceiver::visit_path(syntax::Path& path) const {
  for (syntax::PathSegment& segment : path.segments.items) {
    if (auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments)) {
      for (syntax::GenericArgument& arg : args->args.items) {
        if (auto* arg_ty = syntax::get_if<syntax::Box<syntax::Type>>(&arg.value)) {
          visit_type(**arg_ty);
        } else if (auto* binding = syntax::get_if<syntax::AssocType>(&arg.value)) {
          visit_type(*binding->ty);
        }
      }
    } else if (auto* parens = syntax::get_if<syntax::ParenthesizedArgs>(&segment.arguments)) {
      for (syntax::Type& input : parens->inputs.items) visit_type(input);
      visit_return_type(parens->output);
    }
  }
}

// Descends until it meets a path or a cast's type. In `(Self::B as usize)` it passes the
// parentheses and the cast, then turns the path into `<S>::B`. Expression kinds without a branch
// stay unchanged.
void ReplaceReceiver::visit_expr(syntax::Expr& expr) const {
  if (auto* binary = syntax::get_if<syntax::ExprBinary>(&expr.value)) {
    visit_expr(*binary->left);
    visit_expr(*binary->right);
  } else if (auto* call = syntax::get_if<syntax::ExprCall>(&expr.value)) {
    visit_expr(*call->func);
    for (syntax::Expr& arg : call->args.items) visit_expr(arg);
  } else if (auto* cast = syntax::get_if<syntax::ExprCast>(&expr.value)) {
    visit_expr(*cast->expr);
    visit_type(*cast->ty);
  } else if (auto* field = syntax::get_if<syntax::ExprField>(&expr.value)) {
    visit_expr(*field->base);
  } else if (auto* index = syntax::get_if<syntax::ExprIndex>(&expr.value)) {
    visit_expr(*index->expr);
    visit_expr(*index->index);
  } else if (auto* paren = syntax::get_if<syntax::ExprParen>(&expr.value)) {
    visit_expr(*paren->expr);
  } else if (auto* unary = syntax::get_if<syntax::ExprUnary>(&expr.value)) {
    visit_expr(*unary->expr);
  } else if (auto* path = syntax::get_if<syntax::ExprPath>(&expr.value)) {
    visit_expr_path(*path);
  }
}

void ReplaceReceiver::visit_expr_path(syntax::ExprPath& expr) const {
  // For a lone `Self` the path itself is replaced and `qself` stays unset, so only the path's
  // arguments are visited afterwards.
  if (!expr.qself) self_to_qself(expr.qself, expr.path);
  if (expr.qself) visit_type(*expr.qself->ty);
  visit_path(expr.path);
}

}  // namespace quarm::internals
