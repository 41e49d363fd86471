// The variant reader: `quarm(...)` attributes of one enum variant.

#include "internals/attr.h"
#include "internals/attr_name_cells.h"
#include "internals/attr_read.h"
#include "internals/attr_rename_rule.h"

namespace quarm::internals::attr {

class VariantReader {
 public:
  VariantReader(const Ctxt& cx, const syntax::Variant& variant)
      : cx_(cx),
        variant_(variant),
        name_(cx),
        skip_deserializing_(BoolAttr::none(cx, kSkipDeserializing)),
        skip_serializing_(BoolAttr::none(cx, kSkipSerializing)),
        rename_all_ser_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        rename_all_de_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        ser_bound_(Attr<WherePredicates>::none(cx, kBound)),
        de_bound_(Attr<WherePredicates>::none(cx, kBound)),
        other_(BoolAttr::none(cx, kOther)),
        serialize_with_(Attr<syntax::ExprPath>::none(cx, kSerializeWith)),
        deserialize_with_(Attr<syntax::ExprPath>::none(cx, kDeserializeWith)),
        borrow_(Attr<BorrowAttribute>::none(cx, kBorrow)),
        untagged_(BoolAttr::none(cx, kUntagged)) {}

  Variant read() {
    read_quarm_attributes(cx_, variant_.attrs, [this](Item& item) { read_item(item); });

    Variant record;
    record.name_ = name_.build(unraw(variant_.ident));
    record.rename_all_rules_ = {rename_all_ser_rule_.get().value_or(RenameRule::None),
                                rename_all_de_rule_.get().value_or(RenameRule::None)};
    record.ser_bound_ = ser_bound_.take();
    record.de_bound_ = de_bound_.take();
    record.skip_deserializing_ = skip_deserializing_.get();
    record.skip_serializing_ = skip_serializing_.get();
    record.other_ = other_.get();
    record.serialize_with_ = serialize_with_.take();
    record.deserialize_with_ = deserialize_with_.take();
    record.borrow_ = borrow_.take();
    record.untagged_ = untagged_.get();
    return record;
  }

 private:
  void read_item(Item& item) {
    const syntax::Path& path = item.path();
    if (name_.read_item(item)) return;  // `rename` and `alias`
    if (path == kRenameAll) {
      read_rename_rule_item(cx_, kRenameAll, item, {&rename_all_ser_rule_, &rename_all_de_rule_});
    } else if (path == kBound) {
      WhereBounds bounds = get_where_predicates(cx_, item);
      ser_bound_.set_opt(path, std::move(bounds.serialize));
      de_bound_.set_opt(path, std::move(bounds.deserialize));
    } else if (path == kSkip) {
      skip_serializing_.set_true(path);
      skip_deserializing_.set_true(path);
    } else if (path == kSkipDeserializing) {
      skip_deserializing_.set_true(path);
    } else if (path == kSkipSerializing) {
      skip_serializing_.set_true(path);
    } else if (path == kOther) {
      other_.set_true(path);
    } else if (path == kWith) {
      if (Optional<syntax::ExprPath> with = parse_lit_into_expr_path(cx_, kWith, item)) {
        serialize_with_.set(path, append_segment(*with, "serialize"));
        deserialize_with_.set(path, append_segment(*with, "deserialize"));
      }
    } else if (path == kSerializeWith) {
      serialize_with_.set_opt(path, parse_lit_into_expr_path(cx_, kSerializeWith, item));
    } else if (path == kDeserializeWith) {
      deserialize_with_.set_opt(path, parse_lit_into_expr_path(cx_, kDeserializeWith, item));
    } else if (path == kBorrow) {
      BorrowAttribute borrow{path, kNone};
      if (item.peek_eq()) borrow.lifetimes = parse_lit_into_lifetimes(cx_, item);
      const auto* unnamed = syntax::get_if<syntax::FieldsUnnamed>(&variant_.fields);
      if (unnamed && unnamed->unnamed.size() == 1) {
        borrow_.set(path, std::move(borrow));
      } else {
        cx_.error_spanned_by(variant_, "#[quarm(borrow)] may only be used on newtype variants");
      }
    } else if (path == kUntagged) {
      untagged_.set_true(path);
    } else {
      throw item.error("unknown quarm variant attribute `" +
                       syntax::to_compact_text(syntax::to_tokens(path)) + "`");
    }
  }

  const Ctxt& cx_;
  const syntax::Variant& variant_;
  NameCells name_;
  BoolAttr skip_deserializing_;
  BoolAttr skip_serializing_;
  Attr<RenameRule> rename_all_ser_rule_;
  Attr<RenameRule> rename_all_de_rule_;
  Attr<WherePredicates> ser_bound_;
  Attr<WherePredicates> de_bound_;
  BoolAttr other_;
  Attr<syntax::ExprPath> serialize_with_;
  Attr<syntax::ExprPath> deserialize_with_;
  Attr<BorrowAttribute> borrow_;
  BoolAttr untagged_;
};

Variant Variant::from_ast(const Ctxt& cx, const syntax::Variant& variant) {
  return VariantReader(cx, variant).read();
}

}  // namespace quarm::internals::attr
