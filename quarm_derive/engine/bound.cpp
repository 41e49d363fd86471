// Generic bounds of generated impls.
//
// The with_* functions take generics by value (move them in) and return them
// with additions; without_defaults and with_lifetime_bound return a modified
// copy. Parameters and predicates are only ever added (defaults only removed).
#include "bound.h"

#include <string>
#include <utility>

#include "base/vec.h"
#include "syntax/ungroup.h"

namespace quarm::bound {

namespace {

using internals::WherePredicates;
using syntax::Punct;

// Separators built here stand for no source token, so they carry the call-site span.
Punct comma() {
  return Punct{',', syntax::Spacing::Alone, syntax::kCallSite};
}
Punct plus() {
  return Punct{'+', syntax::Spacing::Alone, syntax::kCallSite};
}

// Appends `item`, adding a separator unless the list is empty or already
// ends with one.
template <class T, class P>
void push(syntax::Punctuated<T, P>& list, T item, P separator) {
  // A parsed list may end with its separator: pushing `U` onto `T,` gives `T, U`, not `T,, U`.
  if (!list.items.empty() && !list.trailing()) list.separators.push_back(separator);
  list.items.push_back(std::move(item));
}

// The reference points into `generics`, so it must be used before `generics` is moved on. A clause
// that was just created holds no predicates yet.
syntax::WhereClause& make_where_clause(syntax::Generics& generics) {
  if (!generics.where_clause) {
    generics.where_clause =
        syntax::WhereClause{syntax::Ident{"where", false, syntax::kCallSite}, {}};
  }
  return *generics.where_clause;
}

// Makes the where clause even when `predicates` is empty, which with_bound relies on when there
// are no type parameters. The new predicates follow the written ones in their order.
void append_predicates(syntax::Generics& generics, const WherePredicates& predicates) {
  auto& clause = make_where_clause(generics);
  for (const auto& predicate : predicates) push(clause.predicates, predicate, comma());
}

syntax::Path ident_path(const syntax::Ident& ident) {
  syntax::Path path;
  path.segments.items.push_back(syntax::PathSegment{ident, syntax::NoArguments{}});
  return path;
}

syntax::Type path_type(syntax::Path path) {
  return syntax::Type{syntax::TypePath{kNone, std::move(path)}};
}

// `#bounded_type: #bound`: one trait bound, no `for<...>`, no modifier.
syntax::WherePredicate bound_predicate(syntax::Type bounded, const syntax::Path& bound) {
  syntax::PredicateType predicate;
  predicate.bounded_ty = std::move(bounded);
  predicate.colon = Punct{':', syntax::Spacing::Alone, syntax::kCallSite};
  syntax::TraitBound trait;
  // The path is copied, so one `bound` can serve several predicates.
  trait.path = bound;
  predicate.bounds.items.push_back(syntax::TypeParamBound{std::move(trait)});
  return syntax::WherePredicate{std::move(predicate)};
}

// Finds the type parameters that field types use, and the field types that
// are associated types of a parameter (`T::Item`).
class FindTyParams {
 public:
  // Collects only the names of type parameters. A path that names a const parameter `N` therefore
  // never counts as a use. The names are copied, so the visitor does not depend on `generics`
  // afterwards.
  explicit FindTyParams(const syntax::Generics& generics) {
    Vec<std::string> names;
    for (const auto& param : generics.params.items) {
      if (const auto* ty = syntax::get_if<syntax::TypeParam>(&param.value)) {
        names.push_back(ty->ident.name);
      }
    }
    all_type_params_ = internals::StringSet(names.begin(), names.end());  // sorted at once
  }

  // Only the field type itself, with its invisible groups removed, can be recorded as an
  // associated type. For `T::Item` the type is stored here, and visit_path does not mark `T`
  // because the path has two segments: the result is `T::Item: Bound` without `T: Bound`. A nested
  // `Vec<T::Item>` yields neither.
  void visit_field(const syntax::Type& field_ty) {
    const syntax::Type& ty = ungroup(field_ty);
    if (const auto* path = syntax::get_if<syntax::TypePath>(&ty.value)) {
      // The first segment is followed by `::` exactly when it has a separator.
      const auto& segments = path->path.segments;
      if (!segments.separators.empty() && all_type_params_.contains(segments.items[0].ident.name)) {
        associated_type_usage_.push_back(ty);
      }
    }
    visit_type(field_ty);
  }

  bool is_relevant(const std::string& name) const { return relevant_type_params_.contains(name); }
  const Vec<syntax::Type>& associated_type_usage() const { return associated_type_usage_; }

 private:
  // Recursion goes through here. The overload of visit is picked by the node's type, so each
  // alternative of a type needs one. `syntax::visit` must stay qualified, since the member
  // overloads hide it.
  void visit_type(const syntax::Type& ty) {
    syntax::visit([this](const auto& node) { visit(node); }, ty.value);
  }

  void visit(const syntax::TypeArray& node) { visit_type(*node.elem); }
  void visit(const syntax::TypeBareFn& node) {
    for (const auto& arg : node.inputs.items) visit_type(*arg.ty);
    visit_return_type(node.output);
  }
  void visit(const syntax::TypeGroup& node) { visit_type(*node.elem); }
  void visit(const syntax::TypeImplTrait& node) { visit_bounds(node.bounds); }
  void visit(const syntax::TypeInfer&) {}
  // Type parameters inside a macro never count: the macro may use them any way.
  void visit(const syntax::TypeMacro&) {}
  void visit(const syntax::TypeNever&) {}
  void visit(const syntax::TypeParen& node) { visit_type(*node.elem); }
  void visit(const syntax::TypePath& node) {
    // In `<T as Trait>::Item` the parameter stands in the qualified self type, not in the path, so
    // this visit is what marks `T`.
    if (node.qself) visit_type(*node.qself->ty);
    visit_path(node.path);
  }
  void visit(const syntax::TypePtr& node) { visit_type(*node.elem); }
  void visit(const syntax::TypeReference& node) { visit_type(*node.elem); }
  void visit(const syntax::TypeSlice& node) { visit_type(*node.elem); }
  void visit(const syntax::TypeTraitObject& node) { visit_bounds(node.bounds); }
  void visit(const syntax::TypeTuple& node) {
    for (const auto& elem : node.elems.items) visit_type(elem);
  }
  void visit(const syntax::TypeVerbatim&) {}

  void visit_return_type(const syntax::ReturnType& output) {
    if (output.ty) visit_type(**output.ty);
  }

  void visit_bounds(const syntax::Punctuated<syntax::TypeParamBound>& bounds) {
    for (const auto& bound : bounds.items) {
      // Bounds of other kinds, such as lifetimes, hold no type parameter and are passed over.
      if (const auto* trait = syntax::get_if<syntax::TraitBound>(&bound.value))
        visit_path(trait->path);
    }
  }

  // Marks a parameter only when the path is its bare name: `T` counts, while `::T` and `T::Item`
  // do not. The `PhantomData` test looks at the last segment, so `std::marker::PhantomData<T>` is
  // left out too. It must come before the arguments are visited, or the `T` inside would be
  // marked.
  void visit_path(const syntax::Path& path) {
    const auto& segments = path.segments.items;
    // Nothing inside `PhantomData<...>` needs the bound.
    if (!segments.empty() && segments.back().ident.name == "PhantomData") return;
    if (!path.leading_colon && segments.size() == 1 &&
        all_type_params_.contains(segments[0].ident.name)) {
      relevant_type_params_.insert(segments[0].ident.name);
    }
    // This is how wrapped parameters are found: for `Option<T>` the name `Option` matches nothing,
    // and the visit of its argument marks `T`.
    for (const auto& segment : segments) visit_arguments(segment.arguments);
  }

  // Visits the types in `<T, Item = U>` and in `(T) -> U`. Arguments of other kinds, such as
  // lifetimes, are ignored.
  void visit_arguments(const syntax::OneOf<syntax::NoArguments, syntax::AngleBracketedArgs,
                                           syntax::ParenthesizedArgs>& arguments) {
    if (const auto* angle = syntax::get_if<syntax::AngleBracketedArgs>(&arguments)) {
      for (const auto& arg : angle->args.items) {
        if (const auto* ty = syntax::get_if<syntax::Box<syntax::Type>>(&arg.value)) {
          visit_type(**ty);
        } else if (const auto* binding = syntax::get_if<syntax::AssocType>(&arg.value)) {
          visit_type(*binding->ty);
        }
      }
    } else if (const auto* paren = syntax::get_if<syntax::ParenthesizedArgs>(&arguments)) {
      for (const auto& input : paren->inputs.items) visit_type(input);
      visit_return_type(paren->output);
    }
  }

  internals::StringSet all_type_params_;
  // A subset of all_type_params_, filled by visit_path.
  internals::StringSet relevant_type_params_;
  // Kept in the order of the fields and with duplicates: two fields of type `T::Item` give two
  // entries, and so two predicates.
  Vec<syntax::Type> associated_type_usage_;
};

}  // namespace

// Each name brings one `::` before it, so the path never ends in a separator; an empty list gives
// plain `_quarm`. The first colon is Joint and the second Alone, which makes the pair a single
// `::` token.
syntax::Path runtime_path(std::initializer_list<const char*> names) {
  syntax::Path path;
  path.segments.items.push_back({syntax::Ident{"_quarm", false, syntax::kCallSite}, {}});
  for (const char* name : names) {
    path.segments.separators.push_back(
        syntax::Op{{syntax::Punct{':', syntax::Spacing::Joint, syntax::kCallSite},
                    syntax::Punct{':', syntax::Spacing::Alone, syntax::kCallSite}},
                   2});
    path.segments.items.push_back({syntax::Ident{name, false, syntax::kCallSite}, {}});
  }
  return path;
}

syntax::Generics without_defaults(const syntax::Generics& generics) {
  syntax::Generics out = generics;
  for (auto& param : out.params.items) {
    if (auto* ty = syntax::get_if<syntax::TypeParam>(&param.value)) {
      // The `=` and the default go together, or a lone `=` would be left behind. Const parameters
      // don't match the test above and keep their defaults.
      ty->eq.reset();
      ty->default_type.reset();
    }
  }
  return out;
}

syntax::Generics with_where_predicates(syntax::Generics generics,
                                       const internals::WherePredicates& predicates) {
  append_predicates(generics, predicates);
  return generics;
}

// Unlike with_where_predicates, this makes no where clause if no field has predicates:
// append_predicates runs only for a field whose Optional is set.
syntax::Generics with_where_predicates_from_fields(const internals::Container& cont,
                                                   syntax::Generics generics,
                                                   const FieldBound& from_field) {
  for (const internals::Field* field : cont.data.all_fields()) {
    if (const auto& predicates = from_field(field->attrs)) append_predicates(generics, *predicates);
  }
  return generics;
}

syntax::Generics with_where_predicates_from_variants(const internals::Container& cont,
                                                     syntax::Generics generics,
                                                     const VariantBound& from_variant) {
  // Only an enum has variants to ask; other generics are returned as they came.
  if (!cont.data.is_enum()) return generics;
  for (const auto& variant : cont.data.variants) {
    if (const auto& predicates = from_variant(variant.attrs)) {
      append_predicates(generics, *predicates);
    }
  }
  return generics;
}

// Adds `bound` for what the accepted fields use. With all fields accepted, `struct S<T, U:
// Iterator, V> { a: T, b: U::Item, c: PhantomData<V> }` gains `T: Bound, U::Item: Bound`, and
// neither `U` nor `V` gets a bound. The filter receives the attributes of the enclosing variant,
// or null for a field outside an enum.
syntax::Generics with_bound(const internals::Container& cont, syntax::Generics generics,
                            const FieldFilter& filter, const syntax::Path& bound) {
  // Without type parameters no field can ask for a bound: skip the walk over
  // the field types (the where clause is still made, as for any bound).
  const bool has_type_params = [&] {
    for (const auto& param : generics.params.items) {
      if (syntax::holds_alternative<syntax::TypeParam>(param.value)) return true;
    }
    return false;
  }();
  if (!has_type_params) return with_where_predicates(std::move(generics), {});
  FindTyParams visitor(generics);
  if (cont.data.is_enum()) {
    for (const auto& variant : cont.data.variants) {
      for (const auto& field : variant.fields) {
        if (filter(field.attrs, &variant.attrs)) visitor.visit_field(*field.ty);
      }
    }
  } else {
    for (const auto& field : cont.data.fields) {
      if (filter(field.attrs, nullptr)) visitor.visit_field(*field.ty);
    }
  }

  WherePredicates predicates;
  // Walking the parameters, not the set of names, puts the predicates in declaration order,
  // whatever the order of the fields. Associated types follow after them.
  for (const auto& param : generics.params.items) {
    const auto* ty = syntax::get_if<syntax::TypeParam>(&param.value);
    if (ty != nullptr && visitor.is_relevant(ty->ident.name)) {
      predicates.push_back(bound_predicate(path_type(ident_path(ty->ident)), bound));
    }
  }
  for (const auto& usage : visitor.associated_type_usage()) {
    predicates.push_back(bound_predicate(usage, bound));
  }
  return with_where_predicates(std::move(generics), predicates);
}

// The bounded type is built from the container's own generics, not from `generics`. A lifetime
// added to `generics` beforehand therefore does not show up in its arguments.
syntax::Generics with_self_bound(const internals::Container& cont, syntax::Generics generics,
                                 const syntax::Path& bound) {
  return with_where_predicates(std::move(generics), {bound_predicate(type_of_item(cont), bound)});
}

// Accepts the name with or without its quote: `'__a` and `__a` give the same lifetime. For `<'a,
// T: Clone>` the result is `<'__a, 'a: '__a, T: Clone + '__a>`.
syntax::Generics with_lifetime_bound(const syntax::Generics& generics, std::string_view lifetime) {
  if (lifetime.starts_with('\'')) lifetime.remove_prefix(1);
  const syntax::Lifetime bound{syntax::kCallSite,
                               syntax::Ident{std::string(lifetime), false, syntax::kCallSite}};
  const Punct colon{':', syntax::Spacing::Alone, syntax::kCallSite};

  syntax::Generics out = generics;
  // Only the parameter list is rebuilt; the where clause stays as copied. The loop below must read
  // `generics`, since the list in `out` is now empty.
  out.params = {};
  // Rust wants lifetime parameters before type and const parameters, so the new one goes first.
  push(out.params, syntax::GenericParam{syntax::LifetimeParam{{}, bound, kNone, {}}}, comma());
  for (const auto& original : generics.params.items) {
    syntax::GenericParam param = original;
    if (auto* lt = syntax::get_if<syntax::LifetimeParam>(&param.value)) {
      // A parameter that already has a colon keeps it. push then adds a `+` only if the bounds are
      // neither empty nor already ending in one.
      if (!lt->colon) lt->colon = colon;
      push(lt->bounds, bound, plus());
    } else if (auto* ty = syntax::get_if<syntax::TypeParam>(&param.value)) {
      if (!ty->colon) ty->colon = colon;
      push(ty->bounds, syntax::TypeParamBound{bound}, plus());
    }
    // Const parameters arrive here unchanged, because they cannot carry bounds.
    push(out.params, std::move(param), comma());
  }
  // Generics without parameters may lack the angle brackets, but the list now holds at least the
  // new lifetime.
  if (!out.lt) out.lt = Punct{'<', syntax::Spacing::Alone, syntax::kCallSite};
  if (!out.gt) out.gt = Punct{'>', syntax::Spacing::Alone, syntax::kCallSite};
  return out;
}

// Bounds and defaults are dropped, as arguments take only names: `struct S<'a, T: Clone, const N:
// usize = 3>` becomes `S<'a, T, N>`. The order is that of the declaration, which the arguments
// have to match.
syntax::Type type_of_item(const internals::Container& cont) {
  syntax::AngleBracketedArgs args;
  args.lt = Punct{'<', syntax::Spacing::Alone, syntax::kCallSite};
  args.gt = Punct{'>', syntax::Spacing::Alone, syntax::kCallSite};
  for (const auto& param : cont.generics->params.items) {
    if (const auto* lt = syntax::get_if<syntax::LifetimeParam>(&param.value)) {
      push(args.args, syntax::GenericArgument{lt->lifetime}, comma());
    } else if (const auto* ty = syntax::get_if<syntax::TypeParam>(&param.value)) {
      push(args.args,
           syntax::GenericArgument{syntax::Box<syntax::Type>(path_type(ident_path(ty->ident)))},
           comma());
    } else if (const auto* konst = syntax::get_if<syntax::ConstParam>(&param.value)) {
      // A const argument that is a bare identifier is written like a type
      // path (`S<T, N>`); the compiler resolves it to the const parameter.
      push(args.args,
           syntax::GenericArgument{syntax::Box<syntax::Type>(path_type(ident_path(konst->ident)))},
           comma());
    }
  }
  syntax::Path path;
  path.segments.items.push_back(syntax::PathSegment{cont.ident, std::move(args)});
  return path_type(std::move(path));
}

}  // namespace quarm::bound
