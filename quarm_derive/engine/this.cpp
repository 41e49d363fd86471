// The type and expression paths that name the derived type.
#include "this.h"

namespace quarm {

namespace {

// A single segment without arguments: the type's own generics are not part of the path.
syntax::Path own_ident_path(const internals::Container& cont) {
  syntax::Path path;
  path.segments.items.push_back(syntax::PathSegment{cont.ident, syntax::NoArguments{}});
  return path;
}

}  // namespace

syntax::Path this_type(const internals::Container& cont) {
  if (!cont.attrs.remote()) return own_ident_path(cont);
  syntax::Path path = *cont.attrs.remote();
  for (auto& segment : path.segments.items) {
    if (auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments)) {
      // Works on a copy of the remote path, so the attribute keeps its spelling: `a::W::<T>`
      // becomes `a::W<T>` here only.
      args->colon2.reset();
    }
  }
  return path;
}

syntax::Path this_value(const internals::Container& cont) {
  if (!cont.attrs.remote()) return own_ident_path(cont);
  syntax::Path path = *cont.attrs.remote();
  for (auto& segment : path.segments.items) {
    auto* args = syntax::get_if<syntax::AngleBracketedArgs>(&segment.arguments);
    if (args == nullptr || args->colon2) continue;
    syntax::Op colon2;
    // The first colon is joint so that the pair reads as one `::`; both take the span of the `<`
    // they precede.
    colon2.chars[0] = syntax::Punct{':', syntax::Spacing::Joint, args->lt.span};
    colon2.chars[1] = syntax::Punct{':', syntax::Spacing::Alone, args->lt.span};
    colon2.len = 2;
    args->colon2 = colon2;
  }
  return path;
}

}  // namespace quarm
