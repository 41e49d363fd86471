// The container reader: outer attributes of the struct or enum into the
// container record, then the tag and identifier decisions.

#include "internals/attr.h"
#include "internals/attr_read.h"
#include "internals/attr_rename_rule.h"

namespace quarm::internals::attr {

// Outside the anonymous namespace: ContainerReader (named, a friend of
// Container) holds one.
enum class ItemKind { Enum, Union, NamedStruct, UnnamedStruct, UnitStruct };

namespace {

// Goes by the kind of field list, not its length: an empty named or unnamed list still counts as
// NamedStruct or UnnamedStruct, and only a struct with neither list is a UnitStruct.
ItemKind item_kind(const syntax::DeriveInput& item) {
  if (syntax::holds_alternative<syntax::DataEnum>(item.data)) return ItemKind::Enum;
  if (syntax::holds_alternative<syntax::DataUnion>(item.data)) return ItemKind::Union;
  const syntax::Fields& fields = syntax::get<syntax::DataStruct>(item.data).fields;
  if (syntax::holds_alternative<syntax::FieldsNamed>(fields)) return ItemKind::NamedStruct;
  if (syntax::holds_alternative<syntax::FieldsUnnamed>(fields)) return ItemKind::UnnamedStruct;
  return ItemKind::UnitStruct;
}

// Enums and unions give false as well as unit structs, so read_default tests for UnitStruct
// separately to word its message.
bool is_struct_with_field_list(ItemKind kind) {
  return kind == ItemKind::NamedStruct || kind == ItemKind::UnnamedStruct;
}

}  // namespace

// Reads one container, once: the constructor sets up the cells, read() fills them through
// read_item, then settles the choices that depend on several keywords. AttrInto cells write into
// the record as soon as a keyword is read. Attr and BoolAttr cells hold their values until the end
// of read(), which applies the fallbacks and decisions. Item, record and context are held by
// reference and must outlive the reader.
class ContainerReader {
 public:
  // Reads into `record`, which the reader's cells store into.
  ContainerReader(const Ctxt& cx, const syntax::DeriveInput& item, Container& record)
      : cx_(cx),
        item_(item),
        record_(record),
        kind_(item_kind(item)),
        ser_name_(Attr<std::string>::none(cx, kRename)),
        de_name_(Attr<std::string>::none(cx, kRename)),
        transparent_(BoolAttr::none(cx, kTransparent)),
        deny_unknown_fields_(BoolAttr::none(cx, kDenyUnknownFields)),
        default_(Attr<Default>::none(cx, kDefault)),
        rename_all_ser_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        rename_all_de_rule_(Attr<RenameRule>::none(cx, kRenameAll)),
        rename_all_fields_ser_rule_(Attr<RenameRule>::none(cx, kRenameAllFields)),
        rename_all_fields_de_rule_(Attr<RenameRule>::none(cx, kRenameAllFields)),
        ser_bound_(cx, kBound, record.ser_bound_),
        de_bound_(cx, kBound, record.de_bound_),
        untagged_(BoolAttr::none(cx, kUntagged)),
        internal_tag_(Attr<std::string>::none(cx, kTag)),
        content_(Attr<std::string>::none(cx, kContent)),
        type_from_(cx, kFrom, record.type_from_),
        type_try_from_(cx, kTryFrom, record.type_try_from_),
        type_into_(cx, kInto, record.type_into_),
        remote_(cx, kRemote, record.remote_),
        field_identifier_(BoolAttr::none(cx, kFieldIdentifier)),
        variant_identifier_(BoolAttr::none(cx, kVariantIdentifier)),
        quarm_path_(cx, kCrate, record.custom_quarm_path_),
        expecting_(cx, kExpecting, record.expecting_),
        explain_untagged_(cx, kExplainUntagged, record.explain_untagged_) {}

  void read() {
    // `#[non_exhaustive]` is a plain Rust attribute and not an item inside `#[quarm(...)]`, so it
    // is looked up on the attribute list itself. The test on the meta kind accepts only the bare
    // form without arguments.
    for (const syntax::Attribute& attr : item_.attrs) {
      if (attr.meta_kind == syntax::MetaKind::Path && *attr.path == kNonExhaustive) {
        record_.non_exhaustive_ = true;
      }
    }
    read_quarm_attributes(cx_, item_.attrs, [this](Item& item) { read_item(item); });
    for (const syntax::Attribute& attr : item_.attrs) {
      if (*attr.path == kRepr && attr.meta_kind == syntax::MetaKind::List) {
        // Only the top-level tokens of the list are scanned. That is enough for both `repr(C,
        // packed)` and `repr(packed(2))`, since in the second the identifier is still a token of
        // its own, followed by a group.
        for (const syntax::TokenTree& token : attr.list_tokens) {
          if (token.is_ident(kPacked.text)) record_.is_packed_ = true;
        }
      }
    }

    // The decisions have to wait until all attributes are read, because keywords may come in any
    // order and in separate attributes: `content` can be seen before the `tag` it belongs to.
    record_.tag_ = decide_tag();
    record_.identifier_ = decide_identifier();
    std::string name = unraw(item_.ident);
    // The sides fall back separately. For `struct r#type` with only the serialize side renamed to
    // `a`, the result is `a`, explicit, and `type`, not explicit. The flags must reflect what was
    // written, because Name::rename_by_rules leaves explicit names alone. A container starts with
    // no aliases.
    record_.name_ = Name(ser_name_.get().value_or(name), ser_name_.get().has_value(),
                         de_name_.get().value_or(name), de_name_.get().has_value(), {});
    record_.transparent_ = transparent_.get();
    record_.deny_unknown_fields_ = deny_unknown_fields_.get();
    // Without a `default` keyword the fallback has Kind::None, so is_none() holds for the record.
    record_.default_value_ = default_.take().value_or(Default{});
    record_.rename_all_rules_ = {rename_all_ser_rule_.get().value_or(RenameRule::None),
                                 rename_all_de_rule_.get().value_or(RenameRule::None)};
    record_.rename_all_fields_rules_ = {
        rename_all_fields_ser_rule_.get().value_or(RenameRule::None),
        rename_all_fields_de_rule_.get().value_or(RenameRule::None)};
  }

 private:
  // Handles one keyword. A keyword used on the wrong kind of item is reported and its value
  // dropped, and the method returns normally so that later items can still be read; an unknown
  // keyword leaves by exception instead.
  void read_item(Item& item) {
    const syntax::Path& path = item.path();
    if (path == kRename) {
      Renames renames = get_renames(cx_, kRename, item);
      // Each side has its own cell, so a serialize rename and a deserialize rename given in two
      // separate items do not clash, while a second serialize rename is a duplicate.
      if (renames.serialize) ser_name_.set(path, lit_str_value(*renames.serialize));
      if (renames.deserialize) de_name_.set(path, lit_str_value(*renames.deserialize));
    } else if (path == kRenameAll) {
      read_rename_rule_item(cx_, kRenameAll, item, {&rename_all_ser_rule_, &rename_all_de_rule_});
    } else if (path == kRenameAllFields) {
      // The last argument is the complaint for an item that is not an enum; it is null for an
      // enum, where the keyword is allowed.
      read_rename_rule_item(
          cx_, kRenameAllFields, item, {&rename_all_fields_ser_rule_, &rename_all_fields_de_rule_},
          kind_ == ItemKind::Enum ? nullptr
                                  : "#[quarm(rename_all_fields)] can only be used on enums");
    } else if (path == kTransparent) {
      transparent_.set_true(path);
    } else if (path == kDenyUnknownFields) {
      deny_unknown_fields_.set_true(path);
    } else if (path == kDefault) {
      read_default(item);
    } else if (path == kBound) {
      read_bound_item(cx_, item, {&ser_bound_, &de_bound_});
    } else if (path == kUntagged) {
      if (kind_ == ItemKind::Enum) {
        untagged_.set_true(path);
      } else {
        item.report(cx_, "#[quarm(untagged)] can only be used on enums");
      }
    } else if (path == kTag) {
      if (Optional<syntax::Lit> lit = get_lit_str(cx_, kTag, item)) {
        // A struct with named fields may carry a tag too, and decide_tag then makes it Internal.
        // As `content` is stored only for enums, a struct never becomes Adjacent.
        if (kind_ == ItemKind::Enum || kind_ == ItemKind::NamedStruct) {
          internal_tag_.set(path, lit_str_value(*lit));
        } else {
          item.report(cx_,
                      "#[quarm(tag = \"...\")] can only be used on enums and structs with named "
                      "fields");
        }
      }
    } else if (path == kContent) {
      if (Optional<syntax::Lit> lit = get_lit_str(cx_, kContent, item)) {
        if (kind_ == ItemKind::Enum) {
          content_.set(path, lit_str_value(*lit));
        } else {
          item.report(cx_, "#[quarm(content = \"...\")] can only be used on enums");
        }
      }
    } else if (path == kFrom) {
      type_from_.set_parsed(path, parse_lit_into_ty, item);
    } else if (path == kTryFrom) {
      type_try_from_.set_parsed(path, parse_lit_into_ty, item);
    } else if (path == kInto) {
      type_into_.set_parsed(path, parse_lit_into_ty, item);
    } else if (path == kRemote) {
      if (Optional<syntax::Path> remote = parse_lit_into_path(cx_, kRemote, item)) {
        // A remote given as the bare self type is stored as a one-segment path made of the item's
        // own identifier, so that readers of the record get a real name and not a keyword whose
        // meaning depends on where it is written.
        if (is_primitive_path(*remote, kSelfType.text)) {
          syntax::Path own;
          own.segments.items.push_back(syntax::PathSegment{item_.ident, {}});
          remote_.set(path, std::move(own));
        } else {
          remote_.set(path, std::move(*remote));
        }
      }
    } else if (path == kFieldIdentifier) {
      field_identifier_.set_true(path);
    } else if (path == kVariantIdentifier) {
      variant_identifier_.set_true(path);
    } else if (path == kCrate) {
      quarm_path_.set_parsed(path, parse_lit_into_path, item);
    } else if (path == kExpecting) {
      if (Optional<syntax::Lit> lit = get_lit_str(cx_, kExpecting, item)) {
        expecting_.set(path, lit_str_value(*lit));
      }
    } else if (path == kExplainUntagged) {
      if (kind_ == ItemKind::Enum) {
        // The keyword's path is itself the stored value: its presence acts as the flag, and its
        // tokens keep the place where it was written.
        explain_untagged_.set(path, path);
      } else {
        item.report(cx_, "#[quarm(explain_untagged)] can only be used on enums");
      }
    } else {
      throw item.unknown("container");
    }
  }

  // Tells `default = "path"` from a bare `default` by the equals sign. Both forms need a struct
  // with a field list and share one cell, so giving one of each is reported as a duplicate.
  void read_default(Item& item) {
    const syntax::Path& path = item.path();
    if (item.peek_eq()) {
      Optional<syntax::ExprPath> function = parse_lit_into_expr_path(cx_, kDefault, item);
      // When no function path could be read, the check of the item's kind is skipped as well.
      if (!function) return;
      if (is_struct_with_field_list(kind_)) {
        default_.set(path, Default{Default::Path, std::move(*function)});
      } else if (kind_ == ItemKind::UnitStruct) {
        item.report(cx_,
                    "#[quarm(default = \"...\")] can only be used on structs that have fields");
      } else {
        item.report(cx_, "#[quarm(default = \"...\")] can only be used on structs");
      }
      return;
    }
    if (is_struct_with_field_list(kind_)) {
      default_.set(path, Default{Default::Default_, kNone});
    } else if (kind_ == ItemKind::UnitStruct) {
      // The get cannot fail here, since item_kind returns UnitStruct only for a DataStruct.
      cx_.error_spanned_by(syntax::get<syntax::DataStruct>(item_.data).fields,
                           "#[quarm(default)] can only be used on structs that have fields");
    } else {
      item.report(cx_, "#[quarm(default)] can only be used on structs");
    }
  }

  // Tests the combinations from the most to the least specific, so the branch for a lone
  // `untagged` or `tag` is reached only once the conflicts are ruled out. `tag = "t"` with
  // `content = "c"` gives Adjacent, `tag = "t"` alone gives Internal. An invalid combination is
  // reported at each keyword involved and leaves the default, External.
  TagType decide_tag() {
    bool untagged = untagged_.get();
    const Optional<std::string>& tag = internal_tag_.get();
    const Optional<std::string>& content = content_.get();
    TagType result;
    if (untagged && tag && content) {
      const char* message = "untagged enum cannot have #[quarm(tag = \"...\", content = \"...\")]";
      report_at(untagged_.where(), message);
      report_at(internal_tag_.where(), message);
      report_at(content_.where(), message);
    } else if (untagged && tag) {
      const char* message = "enum cannot be both untagged and internally tagged";
      report_at(untagged_.where(), message);
      report_at(internal_tag_.where(), message);
    } else if (untagged && content) {
      const char* message = "untagged enum cannot have #[quarm(content = \"...\")]";
      report_at(untagged_.where(), message);
      report_at(content_.where(), message);
    } else if (untagged) {
      result.kind = TagType::None;
    } else if (tag && content) {
      result = TagType{TagType::Adjacent, *tag, *content};
    } else if (tag) {
      // A report here does not change the outcome: the record still becomes Internal.
      report_first_tuple_variant();
      result = TagType{TagType::Internal, *tag, {}};
    } else if (content) {
      report_at(content_.where(),
                "#[quarm(tag = \"...\", content = \"...\")] must be used together");
    }
    return result;
  }

  // Works from the spans a cell saved when its keyword was read. Callers pass only cells that were
  // set, as an unset one would point at the call site.
  void report_at(SpanRange where, const char* message) const {
    cx_.error_spanned(where.start, where.end, message);
  }

  void report_first_tuple_variant() {
    const auto* data = syntax::get_if<syntax::DataEnum>(&item_.data);
    // A tagged struct also gets here through decide_tag and has no variants to check.
    if (!data) return;
    for (const syntax::Variant& variant : data->variants.items) {
      const auto* unnamed = syntax::get_if<syntax::FieldsUnnamed>(&variant.fields);
      // A variant `V(A)` with exactly one unnamed field passes; `V(A, B)` and `V()` are both
      // reported. Only the first such variant gets a message.
      if (unnamed && unnamed->unnamed.size() != 1) {
        cx_.error_spanned_by(variant, "#[quarm(tag = \"...\")] cannot be used with tuple variants");
        return;
      }
    }
  }

  // read_item accepts both identifier keywords on any item, so the kind is checked here. The
  // conflict comes first: a struct with both keywords gets only the two conflict messages.
  Identifier decide_identifier() {
    bool field = field_identifier_.get();
    bool variant = variant_identifier_.get();
    if (field && variant) {
      const char* message =
          "#[quarm(field_identifier)] and #[quarm(variant_identifier)] cannot both be set";
      report_at(field_identifier_.where(), message);
      report_at(variant_identifier_.where(), message);
      return Identifier::No;
    }
    if (!field && !variant) return Identifier::No;
    if (kind_ == ItemKind::Enum) return field ? Identifier::Field : Identifier::Variant;
    // Enums have returned above, leaving only unions and structs for the two gets. The error
    // points at the `union` or `struct` keyword, not at the attribute.
    const syntax::Ident& keyword = kind_ == ItemKind::Union
                                       ? syntax::get<syntax::DataUnion>(item_.data).union_kw
                                       : syntax::get<syntax::DataStruct>(item_.data).struct_kw;
    cx_.error_spanned_by(keyword, field
                                      ? "#[quarm(field_identifier)] can only be used on an enum"
                                      : "#[quarm(variant_identifier)] can only be used on an enum");
    return Identifier::No;
  }

  const Ctxt& cx_;
  const syntax::DeriveInput& item_;
  // The AttrInto cells below hold pointers to optional members of this record, so it must stay in
  // place for as long as the reader exists.
  Container& record_;
  ItemKind kind_;
  Attr<std::string> ser_name_;
  Attr<std::string> de_name_;
  BoolAttr transparent_;
  BoolAttr deny_unknown_fields_;
  Attr<Default> default_;
  Attr<RenameRule> rename_all_ser_rule_;
  Attr<RenameRule> rename_all_de_rule_;
  Attr<RenameRule> rename_all_fields_ser_rule_;
  Attr<RenameRule> rename_all_fields_de_rule_;
  AttrInto<WherePredicates> ser_bound_;
  AttrInto<WherePredicates> de_bound_;
  BoolAttr untagged_;
  Attr<std::string> internal_tag_;
  Attr<std::string> content_;
  AttrInto<syntax::Type> type_from_;
  AttrInto<syntax::Type> type_try_from_;
  AttrInto<syntax::Type> type_into_;
  AttrInto<syntax::Path> remote_;
  BoolAttr field_identifier_;
  BoolAttr variant_identifier_;
  AttrInto<syntax::Path> quarm_path_;
  AttrInto<std::string> expecting_;
  AttrInto<syntax::Path> explain_untagged_;
};

// The record comes back even when errors were reported; those are known only to `cx`. The
// temporary reader is gone before the record is returned, so no cell still points into it.
// has_flatten() is still false here, because the reader does not look at field attributes;
// mark_has_flatten() sets it afterwards.
Container Container::from_ast(const Ctxt& cx, const syntax::DeriveInput& item) {
  Container record;
  ContainerReader(cx, item, record).read();
  return record;
}

}  // namespace quarm::internals::attr
