// Syntactic type tests and lifetime collection used by borrowing.

#include "internals/attr.h"
#include "syntax/ungroup.h"

namespace quarm::internals {

namespace {

// The tests below look at a type through this function, so a type wrapped in a group is judged by
// what is inside it.
const syntax::Type& ungrouped(const syntax::Type& ty) {
  return syntax::ungroup(ty);
}

const syntax::PathSegment* last_segment(const syntax::Type& ty) {
  // Looking only at the last segment lets `Option<T>` and `std::option::Option<T>` match alike.
  // The test is on spelling: an alias is not recognised, and a user's own type of the same name
  // is.
  const auto* path = syntax::get_if<syntax::TypePath>(&ungrouped(ty).value);
  if (!path || path->path.segments.empty()) return nullptr;
  return &path->path.segments.items.back();
}

const syntax::AngleBracketedArgs* angle_args(const syntax::PathSegment& segment) {
  // Null when the segment has no arguments or has them in another form, such as the parenthesised
  // `Fn(A)`.
  return syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments);
}

const syntax::Type* type_argument(const syntax::GenericArgument& arg) {
  // Null for an argument that is not a plain type, for example a lifetime or an associated type
  // binding.
  const auto* ty = syntax::get_if<syntax::Box<syntax::Type>>(&arg.value);
  return ty ? &**ty : nullptr;
}

}  // namespace

bool is_primitive_path(const syntax::Path& path, std::string_view name) {
  // Only the bare name counts, so `::str`, `std::str` and `str<T>` are all rejected when looking
  // for `str`.
  if (path.leading_colon || path.segments.size() != 1) return false;
  const syntax::PathSegment& segment = path.segments.items.front();
  return segment.ident.name == name && !segment.has_arguments();
}

bool is_primitive_type(const syntax::Type& ty, std::string_view name) {
  const auto* path = syntax::get_if<syntax::TypePath>(&ungrouped(ty).value);
  // A qualified self type such as `<T>::u8` names something belonging to T, so it is no primitive
  // even if its path reads like one.
  return path && !path->qself && is_primitive_path(path->path, name);
}

bool is_str(const syntax::Type& ty) {
  return is_primitive_type(ty, "str");
}

bool is_slice_u8(const syntax::Type& ty) {
  const auto* slice = syntax::get_if<syntax::TypeSlice>(&ungrouped(ty).value);
  // Only the unsized slice `[u8]` matches. An array such as `[u8; 4]` is a different node and
  // fails.
  return slice && is_primitive_type(*slice->elem, "u8");
}

bool is_reference(const syntax::Type& ty, bool (*elem)(const syntax::Type&)) {
  const auto* reference = syntax::get_if<syntax::TypeReference>(&ungrouped(ty).value);
  // Mutable references are refused. The lifetime is not examined, so `&str` and `&'a str` give the
  // same answer.
  return reference && !reference->mut_kw && elem(*reference->elem);
}

bool is_implicitly_borrowed_reference(const syntax::Type& ty) {
  return is_reference(ty, is_str) || is_reference(ty, is_slice_u8);
}

bool is_option(const syntax::Type& ty, bool (*elem)(const syntax::Type&)) {
  const syntax::PathSegment* segment = last_segment(ty);
  // Exactly one type argument is required, and it is then handed to `elem`, which decides about
  // the inner type.
  if (!segment || segment->ident.name != "Option") return false;
  const syntax::AngleBracketedArgs* args = angle_args(*segment);
  if (!args || args->args.size() != 1) return false;
  const syntax::Type* arg = type_argument(args->args.items.front());
  return arg && elem(*arg);
}

bool is_implicitly_borrowed(const syntax::Type& ty) {
  // One level of Option is looked through and no more: `Option<&str>` qualifies, but
  // `Option<Option<&str>>` does not, because the inner test accepts references only.
  return is_implicitly_borrowed_reference(ty) || is_option(ty, is_implicitly_borrowed_reference);
}

bool is_cow(const syntax::Type& ty, bool (*elem)(const syntax::Type&)) {
  const syntax::PathSegment* segment = last_segment(ty);
  if (!segment || segment->ident.name != "Cow") return false;
  const syntax::AngleBracketedArgs* args = angle_args(*segment);
  // The lifetime must be written out as the first of two arguments. `Cow<'a, str>` can match,
  // while `Cow<str>` has one argument and fails here.
  if (!args || args->args.size() != 2) return false;
  if (!syntax::holds_alternative<syntax::Lifetime>(args->args.items[0].value)) return false;
  const syntax::Type* arg = type_argument(args->args.items[1]);
  return arg && elem(*arg);
}

void collect_lifetimes(const syntax::Type& ty, LifetimeSet& out) {
  // Walks the type recursively and adds each lifetime it meets to `out`, without clearing what is
  // there. For `&'a [Cow<'b, str>]` it adds `'a` at the reference, descends through the slice and
  // adds `'b` from the arguments of Cow. A kind of type without a branch below adds nothing.
  const syntax::Type& type = ungrouped(ty);
  if (const auto* slice = syntax::get_if<syntax::TypeSlice>(&type.value)) {
    collect_lifetimes(*slice->elem, out);
  } else if (const auto* array = syntax::get_if<syntax::TypeArray>(&type.value)) {
    // Only the element type is searched, not the length expression.
    collect_lifetimes(*array->elem, out);
  } else if (const auto* ptr = syntax::get_if<syntax::TypePtr>(&type.value)) {
    collect_lifetimes(*ptr->elem, out);
  } else if (const auto* paren = syntax::get_if<syntax::TypeParen>(&type.value)) {
    collect_lifetimes(*paren->elem, out);
  } else if (const auto* reference = syntax::get_if<syntax::TypeReference>(&type.value)) {
    // An elided lifetime, as in `&str`, has no name to collect, but the referenced type is still
    // searched.
    if (reference->lifetime) out.insert(*reference->lifetime);
    collect_lifetimes(*reference->elem, out);
  } else if (const auto* tuple = syntax::get_if<syntax::TypeTuple>(&type.value)) {
    for (const syntax::Type& elem : tuple->elems.items) collect_lifetimes(elem, out);
  } else if (const auto* path = syntax::get_if<syntax::TypePath>(&type.value)) {
    // In `<&'a T as Trait>::Out` the lifetime sits in the self type, outside the path segments, so
    // it needs a visit of its own.
    if (path->qself) collect_lifetimes(*path->qself->ty, out);
    // Every segment is visited, not just the last, since arguments may appear earlier, as in
    // `Outer<'a>::Inner`.
    for (const syntax::PathSegment& segment : path->path.segments.items) {
      const syntax::AngleBracketedArgs* args = angle_args(segment);
      if (!args) continue;
      for (const syntax::GenericArgument& arg : args->args.items) {
        if (const auto* lifetime = syntax::get_if<syntax::Lifetime>(&arg.value)) {
          out.insert(*lifetime);
        } else if (const auto* arg_ty = syntax::get_if<syntax::Box<syntax::Type>>(&arg.value)) {
          collect_lifetimes(**arg_ty, out);
        } else if (const auto* binding = syntax::get_if<syntax::AssocType>(&arg.value)) {
          // Covers bindings such as `Item = &'a str`, where the lifetime is in the bound type.
          collect_lifetimes(*binding->ty, out);
        }
      }
    }
  } else if (const auto* mac = syntax::get_if<syntax::TypeMacro>(&type.value)) {
    // Macro input is not parsed as a type, so its raw tokens are scanned for lifetimes instead.
    collect_lifetimes_from_tokens(mac->mac.tokens, out);
  }
}

void collect_lifetimes_from_tokens(const syntax::TokenStream& tokens, LifetimeSet& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const syntax::TokenTree& token = tokens[i];
    if (token.is_group()) {
      // Brackets and parentheses arrive as a single group token, so their contents are reached by
      // recursion.
      collect_lifetimes_from_tokens(token.children, out);
    } else if (token.is_punct('\'') && token.spacing == syntax::Spacing::Joint) {
      if (i + 1 >= tokens.size()) break;
      // The increment also consumes the token after the apostrophe, so the loop does not look at
      // it again.
      const syntax::TokenTree& next = tokens[++i];
      if (next.is_ident()) {
        out.insert(syntax::Lifetime{token.span, syntax::Ident{next.text, next.raw, next.span}});
      }
    }
  }
}

}  // namespace quarm::internals
