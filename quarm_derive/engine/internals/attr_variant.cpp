// The variant reader: `quarm(...)` attributes of one enum variant.

#include "internals/attr.h"
#include "internals/attr_name_cells.h"
#include "internals/attr_read.h"
#include "internals/attr_rename_rule.h"

namespace quarm::internals::attr {

// Gathers one variant's attributes into cells and then fills the record. The AttrInto cells are
// bound to fields of `record` and store there directly, while the name, the rules and the flags
// stay in the reader until read() copies them. The record must therefore outlive the reader and
// stay at the same address while it works.
class VariantReader {
 public:
  // Reads into `record`, which the reader's cells store into.
  VariantReader(const Ctxt& cx, const syntax::Variant& variant, Variant& record)
      : cx_(cx),
        variant_(variant),
        record_(record),
        name_(cx),
        skip_deserializing_(BoolAttr::none(cx, kSkipDeserializing)),
        skip_serializing_(BoolAttr::none(cx, kSkipSerializing)),
        rename_all_ser_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        rename_all_de_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        ser_bound_(cx, kBound, record.ser_bound_),
        de_bound_(cx, kBound, record.de_bound_),
        other_(BoolAttr::none(cx, kOther)),
        serialize_with_(cx, kSerializeWith, record.serialize_with_),
        deserialize_with_(cx, kDeserializeWith, record.deserialize_with_),
        borrow_(cx, kBorrow, record.borrow_),
        untagged_(BoolAttr::none(cx, kUntagged)) {}

  // Call once, after construction. The copies below must follow the attribute loop, since the
  // cells they read are complete only when every attribute has been visited.
  void read() {
    read_quarm_attributes(cx_, variant_.attrs, [this](Item& item) { read_item(item); });

    record_.name_ = name_.build(unraw(variant_.ident));
    // A side with no `rename_all` gets RenameRule::None, and the two sides default independently.
    record_.rename_all_rules_ = {rename_all_ser_rule_.get().value_or(RenameRule::None),
                                 rename_all_de_rule_.get().value_or(RenameRule::None)};
    record_.skip_deserializing_ = skip_deserializing_.get();
    record_.skip_serializing_ = skip_serializing_.get();
    record_.other_ = other_.get();
    record_.untagged_ = untagged_.get();
  }

 private:
  void read_item(Item& item) {
    const syntax::Path& path = item.path();
    // Comes first because `rename` and `alias` belong to the name cells; true means the item has
    // been consumed and must not reach the chain below.
    if (name_.read_item(item)) return;  // `rename` and `alias`
    if (path == kRenameAll) {
      read_rename_rule_item(cx_, kRenameAll, item, {&rename_all_ser_rule_, &rename_all_de_rule_});
    } else if (path == kBound) {
      read_bound_item(cx_, item, {&ser_bound_, &de_bound_});
    } else if (path == kSkip) {
      // `skip` is shorthand for both directions, so it sets the same two cells as the separate
      // keywords.
      skip_serializing_.set_true(path);
      skip_deserializing_.set_true(path);
    } else if (path == kSkipDeserializing) {
      skip_deserializing_.set_true(path);
    } else if (path == kSkipSerializing) {
      skip_serializing_.set_true(path);
    } else if (path == kOther) {
      other_.set_true(path);
    } else if (path == kWith) {
      read_with_item(cx_, item, {&serialize_with_, &deserialize_with_});
    } else if (path == kSerializeWith) {
      serialize_with_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kDeserializeWith) {
      deserialize_with_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kBorrow) {
      // Plain `borrow` leaves the lifetimes as kNone, which stays distinct from the set that
      // `borrow = "'a"` supplies.
      BorrowAttribute borrow{path, kNone};
      if (item.peek_eq()) borrow.lifetimes = parse_lit_into_lifetimes(cx_, item);
      const auto* unnamed = syntax::get_if<syntax::FieldsUnnamed>(&variant_.fields);
      // Only a tuple-style variant with exactly one field qualifies: `V(T)` passes, while `V`,
      // `V(T, U)` and `V { x: T }` are reported. The lifetimes are read before this test, so the
      // value is consumed either way.
      if (unnamed && unnamed->unnamed.size() == 1) {
        borrow_.set(path, std::move(borrow));
      } else {
        cx_.error_spanned_by(variant_, "#[quarm(borrow)] may only be used on newtype variants");
      }
    } else if (path == kUntagged) {
      untagged_.set_true(path);
    } else {
      // Thrown rather than reported: the form of an unknown keyword's value is not known, so the
      // rest of this attribute is abandoned.
      throw item.unknown("variant");
    }
  }

  const Ctxt& cx_;
  const syntax::Variant& variant_;
  Variant& record_;
  NameCells name_;
  BoolAttr skip_deserializing_;
  BoolAttr skip_serializing_;
  Attr<RenameRule> rename_all_ser_rule_;
  Attr<RenameRule> rename_all_de_rule_;
  AttrInto<WherePredicates> ser_bound_;
  AttrInto<WherePredicates> de_bound_;
  BoolAttr other_;
  AttrInto<syntax::ExprPath> serialize_with_;
  AttrInto<syntax::ExprPath> deserialize_with_;
  AttrInto<BorrowAttribute> borrow_;
  BoolAttr untagged_;
};

Variant Variant::from_ast(const Ctxt& cx, const syntax::Variant& variant) {
  Variant record;
  // The reader is a temporary that is destroyed at the end of this statement, so no cell still
  // refers to the record when it is returned.
  VariantReader(cx, variant, record).read();
  return record;
}

}  // namespace quarm::internals::attr
