// Attribute records of the container, its variants and its fields, with the
// value types they use. Built by the readers in attr_container.cpp,
// attr_variant.cpp and attr_field.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "base/optional.h"
#include "base/sorted_set.h"
#include "base/vec.h"
#include "internals/case.h"
#include "internals/ctxt.h"
#include "syntax/ast.h"

namespace quarm::internals {

struct StringLess {
  bool operator()(const std::string& a, const std::string& b) const { return a < b; }
};
using StringSet = SortedSet<std::string, StringLess>;

// Ordered set of lifetimes, compared by name.
struct LifetimeLess {
  bool operator()(const syntax::Lifetime& a, const syntax::Lifetime& b) const {
    return a.ident.name < b.ident.name;
  }
};
using LifetimeSet = SortedSet<syntax::Lifetime, LifetimeLess>;

class Name {
 public:
  Name() = default;
  Name(std::string serialize, bool serialize_explicit, std::string deserialize,
       bool deserialize_explicit, StringSet aliases);

  const std::string& serialize_name() const { return serialize_; }
  const std::string& deserialize_name() const { return deserialize_; }
  const StringSet& deserialize_aliases() const { return aliases_; }
  bool serialize_explicit() const { return serialize_explicit_; }
  bool deserialize_explicit() const { return deserialize_explicit_; }

  // Applies `rules` to names not given explicitly, then adds the deserialize
  // name to the alias set.
  void rename_by_rules(RenameAllRules rules, bool is_variant);

 private:
  std::string serialize_;
  bool serialize_explicit_ = false;
  std::string deserialize_;
  bool deserialize_explicit_ = false;
  StringSet aliases_;
};

struct Default {
  enum Kind { None, Default_, Path };
  Kind kind = None;
  Optional<syntax::ExprPath> path;  // Kind::Path

  bool is_none() const { return kind == None; }
};

struct TagType {
  enum Kind { External, Internal, Adjacent, None };
  Kind kind = External;
  std::string tag;      // Internal, Adjacent
  std::string content;  // Adjacent
};

enum class Identifier { No, Field, Variant };

struct BorrowAttribute {
  syntax::Path path;                // the `borrow` keyword as written
  Optional<LifetimeSet> lifetimes;  // absent for a bare `borrow`
};

using WherePredicates = Vec<syntax::WherePredicate>;

namespace attr {

class Container {
 public:
  static Container from_ast(const Ctxt& cx, const syntax::DeriveInput& item);

  const Name& name() const { return name_; }
  bool transparent() const { return transparent_; }
  bool deny_unknown_fields() const { return deny_unknown_fields_; }
  const internals::Default& default_() const { return default_value_; }
  RenameAllRules rename_all_rules() const { return rename_all_rules_; }
  RenameAllRules rename_all_fields_rules() const { return rename_all_fields_rules_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  const TagType& tag() const { return tag_; }
  const Optional<syntax::Type>& type_from() const { return type_from_; }
  const Optional<syntax::Type>& type_try_from() const { return type_try_from_; }
  const Optional<syntax::Type>& type_into() const { return type_into_; }
  const Optional<syntax::Path>& remote() const { return remote_; }
  Identifier identifier() const { return identifier_; }
  bool has_flatten() const { return has_flatten_; }
  const Optional<syntax::Path>& custom_quarm_path() const { return custom_quarm_path_; }
  bool is_packed() const { return is_packed_; }
  const Optional<std::string>& expecting() const { return expecting_; }
  bool non_exhaustive() const { return non_exhaustive_; }
  // The `explain_untagged` keyword when given on an enum: failed untagged
  // attempts are named in the error.
  const Optional<syntax::Path>& explain_untagged() const { return explain_untagged_; }

  void mark_has_flatten() { has_flatten_ = true; }
  // The custom crate path, or the one-segment path `_quarm`.
  syntax::Path quarm_path() const;

 private:
  friend class ContainerReader;
  Name name_;
  bool transparent_ = false;
  bool deny_unknown_fields_ = false;
  internals::Default default_value_;
  RenameAllRules rename_all_rules_;
  RenameAllRules rename_all_fields_rules_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  TagType tag_;
  Optional<syntax::Type> type_from_;
  Optional<syntax::Type> type_try_from_;
  Optional<syntax::Type> type_into_;
  Optional<syntax::Path> remote_;
  Identifier identifier_ = Identifier::No;
  bool has_flatten_ = false;
  Optional<syntax::Path> custom_quarm_path_;
  bool is_packed_ = false;
  Optional<std::string> expecting_;
  bool non_exhaustive_ = false;
  Optional<syntax::Path> explain_untagged_;
};

class Variant {
 public:
  static Variant from_ast(const Ctxt& cx, const syntax::Variant& variant);

  const Name& name() const { return name_; }
  const StringSet& aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(RenameAllRules rules) { name_.rename_by_rules(rules, true); }
  RenameAllRules rename_all_rules() const { return rename_all_rules_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  bool skip_deserializing() const { return skip_deserializing_; }
  bool skip_serializing() const { return skip_serializing_; }
  bool other() const { return other_; }
  const Optional<syntax::ExprPath>& serialize_with() const { return serialize_with_; }
  const Optional<syntax::ExprPath>& deserialize_with() const { return deserialize_with_; }
  bool untagged() const { return untagged_; }
  // Read only by the field reader, for the fields of this variant.
  const Optional<BorrowAttribute>& borrow() const { return borrow_; }

 private:
  friend class VariantReader;
  Name name_;
  RenameAllRules rename_all_rules_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  bool skip_deserializing_ = false;
  bool skip_serializing_ = false;
  bool other_ = false;
  Optional<syntax::ExprPath> serialize_with_;
  Optional<syntax::ExprPath> deserialize_with_;
  Optional<BorrowAttribute> borrow_;
  bool untagged_ = false;
};

class Field {
 public:
  // `index`: position in the field list; `variant`: the enclosing variant's
  // record (null for struct fields).
  static Field from_ast(const Ctxt& cx, std::size_t index, const syntax::Field& field,
                        const Variant* variant, const internals::Default& container_default);

  const Name& name() const { return name_; }
  const StringSet& aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(RenameAllRules rules) { name_.rename_by_rules(rules, false); }
  bool skip_serializing() const { return skip_serializing_; }
  bool skip_deserializing() const { return skip_deserializing_; }
  const Optional<syntax::ExprPath>& skip_serializing_if() const { return skip_serializing_if_; }
  const internals::Default& default_() const { return default_value_; }
  const Optional<syntax::ExprPath>& serialize_with() const { return serialize_with_; }
  const Optional<syntax::ExprPath>& deserialize_with() const { return deserialize_with_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  const LifetimeSet& borrowed_lifetimes() const { return borrowed_lifetimes_; }
  const Optional<syntax::ExprPath>& getter() const { return getter_; }
  bool flatten() const { return flatten_; }
  bool transparent() const { return transparent_; }
  void mark_transparent() { transparent_ = true; }

 private:
  friend class FieldReader;
  Name name_;
  bool skip_serializing_ = false;
  bool skip_deserializing_ = false;
  Optional<syntax::ExprPath> skip_serializing_if_;
  internals::Default default_value_;
  Optional<syntax::ExprPath> serialize_with_;
  Optional<syntax::ExprPath> deserialize_with_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  LifetimeSet borrowed_lifetimes_;
  Optional<syntax::ExprPath> getter_;
  bool flatten_ = false;
  bool transparent_ = false;
};

}  // namespace attr

// Type tests (each looks through invisible groups first).
bool is_implicitly_borrowed(const syntax::Type& ty);
bool is_implicitly_borrowed_reference(const syntax::Type& ty);
bool is_str(const syntax::Type& ty);
bool is_slice_u8(const syntax::Type& ty);
bool is_primitive_type(const syntax::Type& ty, std::string_view name);
bool is_primitive_path(const syntax::Path& path, std::string_view name);
bool is_reference(const syntax::Type& ty, bool (*elem)(const syntax::Type&));
bool is_option(const syntax::Type& ty, bool (*elem)(const syntax::Type&));
bool is_cow(const syntax::Type& ty, bool (*elem)(const syntax::Type&));

void collect_lifetimes(const syntax::Type& ty, LifetimeSet& out);
void collect_lifetimes_from_tokens(const syntax::TokenStream& tokens, LifetimeSet& out);

// The identifier text with every leading `r#` removed.
std::string unraw(const syntax::Ident& ident);

// The span of a path read from an attribute's string literal (that of its
// last segment, which is the literal's): generated calls of the user's
// function carry it, so that their errors point at the attribute.
syntax::Span user_path_span(const syntax::ExprPath& path);

}  // namespace quarm::internals
