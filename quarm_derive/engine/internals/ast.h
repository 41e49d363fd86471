// The input tree: the annotated type with its attribute records, renamed and
// validated. Nodes point into the parsed definition, which outlives the tree.
#pragma once

#include "base/optional.h"
#include "base/vec.h"
#include "internals/attr.h"
#include "internals/ctxt.h"
#include "syntax/ast.h"

namespace quarm::internals {

enum class Derive { Serialize, Deserialize };

enum class Style {
  Struct,   // named fields
  Tuple,    // unnamed fields, count other than one
  Newtype,  // exactly one unnamed field
  Unit,     // no field list
};

// How generated code reaches a field: its identifier or its position.
struct Member {
  Optional<syntax::Ident> named;
  std::size_t index = 0;  // unnamed fields

  bool is_named() const { return named.has_value(); }
};
void print(syntax::TokenStream& out, const Member& member);  // `a` or the unsuffixed index

struct Field {
  Member member;
  attr::Field attrs;
  const syntax::Type* ty = nullptr;
  const syntax::Field* original = nullptr;
};

// `expr`, an expression generated for the value of `field`, with its tokens
// spanned by the field's name or, for an unnamed field, by its type (the
// first token's span on all, the last token's on the last), so that rustc
// reports a type error of the value at the field.
syntax::TokenStream spanned_by_field(syntax::TokenStream expr, const Field& field);
// The same, always by the field's type.
syntax::TokenStream spanned_by_field_type(syntax::TokenStream expr, const Field& field);

struct Variant {
  syntax::Ident ident;
  attr::Variant attrs;
  Style style = Style::Unit;
  Vec<Field> fields;
  const syntax::Variant* original = nullptr;
};

struct Data {
  enum Kind { Enum, Struct };
  Kind kind = Struct;
  Vec<Variant> variants;      // Enum
  Style style = Style::Unit;  // Struct
  Vec<Field> fields;          // Struct

  bool is_enum() const { return kind == Enum; }
  // Every field: a struct's in order, or each variant's in turn.
  Vec<const Field*> all_fields() const;
  bool has_getter() const;
};

struct Container {
  syntax::Ident ident;
  attr::Container attrs;
  Data data;
  const syntax::Generics* generics = nullptr;
  const syntax::DeriveInput* original = nullptr;

  // Builds the tree; nothing for a union (after reporting it).
  static Optional<Container> from_ast(const Ctxt& cx, const syntax::DeriveInput& item,
                                      Derive derive);
};

}  // namespace quarm::internals
