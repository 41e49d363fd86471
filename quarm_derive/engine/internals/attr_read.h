// The common loop over a node's `#[quarm(...)]` attributes and the tools
// that read keyword values: string literals and their contents parsed as
// paths, types, where-predicates or lifetimes, and the
// `(serialize = ..., deserialize = ...)` form.
//
// Reading tools throw syntax::ParseError for problems that end the whole
// attribute; everything else is reported into the Ctxt and yields nothing.
#pragma once

#include <string>
#include <utility>

#include "base/function_ref.h"
#include "base/optional.h"
#include "base/vec.h"
#include "internals/attr.h"
#include "internals/attr_cell.h"
#include "internals/ctxt.h"
#include "internals/symbol.h"
#include "syntax/ast.h"
#include "syntax/parse/parse_stream.h"

namespace quarm::internals {

// One entry of a `quarm(...)` list: its path, and the stream positioned
// after whatever the handler has consumed so far.
class Item {
 public:
  Item(syntax::Path path, syntax::ParseStream& input) : path_(std::move(path)), input_(&input) {}

  const syntax::Path& path() const { return path_; }
  syntax::ParseStream& input() const { return *input_; }
  bool peek_eq() const { return input_->peek_punct('='); }
  bool peek_paren() const { return input_->peek_group(syntax::Delimiter::Parenthesis); }

  // An error spanned from the first segment of the path to the last token
  // consumed so far.
  syntax::ParseError error(std::string message) const;
  // The same span, reported into `cx` without ending the attribute.
  void report(const Ctxt& cx, std::string message) const;
  void report(const Ctxt& cx, const char* message) const;
  // "unknown quarm <kind> attribute `path`", spanned by the path.
  syntax::ParseError unknown(std::string_view kind) const;

 private:
  syntax::Path path_;
  syntax::ParseStream* input_;
};

using ItemHandler = FunctionRef<void(Item&)>;

// Runs `handler` for every item of every `#[quarm(...)]` attribute in
// `attrs`, in source order. An error thrown by the handler (or by the list's
// syntax) ends that attribute and is recorded with Ctxt::add_parse_error.
void read_quarm_attributes(const Ctxt& cx, const Vec<syntax::Attribute>& attrs,
                           const ItemHandler& handler);

// Runs `handler` for every item of the parenthesised list that follows the
// item's path; errors propagate to the enclosing attribute.
void parse_nested_items(const Item& item, const ItemHandler& handler);

Optional<syntax::Lit> get_lit_str(const Ctxt& cx, Symbol attr_name, const Item& item);
Optional<syntax::Lit> get_lit_str2(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                   const Item& item);
// The decoded value of a string literal token.
std::string lit_str_value(const syntax::Lit& lit);

Optional<syntax::Path> parse_lit_into_path(const Ctxt& cx, Symbol attr_name, const Item& item);
Optional<syntax::ExprPath> parse_lit_into_expr_path(const Ctxt& cx, Symbol attr_name,
                                                    const Item& item);
Optional<syntax::Type> parse_lit_into_ty(const Ctxt& cx, Symbol attr_name, const Item& item);
WherePredicates parse_lit_into_where(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                     const Item& item);
LifetimeSet parse_lit_into_lifetimes(const Ctxt& cx, const Item& item);

// The sides a value of the `(serialize = ..., deserialize = ...)` form is for.
enum class Sides { Serialize, Deserialize, Both };

// A value reader for read_ser_and_de: `meta_item_name` is the keyword the
// value was given with (`attr_name` itself, `serialize` or `deserialize`).
using SidesHandler = FunctionRef<void(Sides sides, Symbol meta_item_name, const Item& item)>;

// Runs `handler` once for `attr_name = ...` (both sides), or once per entry
// of `attr_name(serialize = ..., deserialize = ...)`; any other entry, or
// neither form, ends the attribute.
void read_ser_and_de(Symbol attr_name, const Item& item, const SidesHandler& handler);

template <class T>
struct SerAndDe {
  VecAttr<T> ser;
  VecAttr<T> de;

  void insert(Sides sides, const syntax::Path& occurrence, T value) {
    if (sides == Sides::Both) ser.insert(occurrence, value);
    if (sides == Sides::Serialize) {
      ser.insert(occurrence, std::move(value));
    } else {
      de.insert(occurrence, std::move(value));
    }
  }
};

struct Renames {
  Optional<syntax::Lit> serialize;
  Optional<syntax::Lit> deserialize;
};
Renames get_renames(const Ctxt& cx, Symbol attr_name, const Item& item);

struct MultipleRenames {
  Optional<syntax::Lit> serialize;
  Vec<syntax::Lit> deserialize;
};
MultipleRenames get_multiple_renames(const Ctxt& cx, const Item& item);

struct WhereBounds {
  Optional<WherePredicates> serialize;
  Optional<WherePredicates> deserialize;
};
WhereBounds get_where_predicates(const Ctxt& cx, const Item& item);

struct BoundCells {
  AttrInto<WherePredicates>* serialize;
  AttrInto<WherePredicates>* deserialize;
};
// Reads a `bound` item and stores each side into its cell.
void read_bound_item(const Ctxt& cx, const Item& item, BoundCells cells);

struct WithCells {
  AttrInto<syntax::ExprPath>* serialize;
  AttrInto<syntax::ExprPath>* deserialize;
};
// Reads a `with = "module"` item: `module::serialize` and
// `module::deserialize` into the cells.
void read_with_item(const Ctxt& cx, const Item& item, WithCells cells);

// `path` with one more segment `name` spanned by `span`, as `with = "m"`
// uses.
syntax::ExprPath append_segment(syntax::ExprPath path, std::string_view name,
                                syntax::Span span = syntax::kCallSite);

}  // namespace quarm::internals
