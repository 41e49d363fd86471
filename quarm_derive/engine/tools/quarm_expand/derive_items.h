// Finding the definitions in a source file that name our derives.
#pragma once

#include <string>

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/lex/token.h"

namespace quarm::expand {

// One struct, enum or union whose `#[derive(...)]` lists `Serialize` or
// `Deserialize` (by name or by a path ending in it).
struct DeriveRequest {
  std::string type_name;
  // What the compiler hands the derive: the definition with its other
  // attributes (doc comments are already `doc` attributes; `cfg` and
  // `cfg_attr` unevaluated) but without the `#[derive(...)]` attributes.
  syntax::TokenStream definition;
  // The derive's name inside `#[derive(...)]`: its span is the call site.
  quarm::Optional<syntax::TokenTree> serialize_name;
  quarm::Optional<syntax::TokenTree> deserialize_name;
};

// Walks the items of a file (and of inline `mod name { ... }` blocks).
quarm::Vec<DeriveRequest> find_derive_requests(const syntax::TokenStream& file);

}  // namespace quarm::expand
