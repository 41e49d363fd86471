// The field reader: `quarm(...)` attributes of one field, explicit and
// implicit borrowing, and the implicit default of a skipped field.
#include <string>

#include "internals/attr.h"
#include "internals/attr_name_cells.h"
#include "internals/attr_read.h"

namespace quarm::internals::attr {

namespace {

// The lifetimes of the field's type; nothing (after a diagnostic) when it
// has none.
Optional<LifetimeSet> borrowable_lifetimes(const Ctxt& cx, const std::string& name,
                                           const syntax::Field& field) {
  LifetimeSet lifetimes;
  collect_lifetimes(field.ty, lifetimes);
  // An empty set is turned into no value, so callers that receive a set can rely on it having at
  // least one lifetime.
  if (lifetimes.empty()) {
    cx.error_spanned_by(field, "field `" + name + "` has no lifetimes to borrow");
    return kNone;
  }
  return lifetimes;
}

// Gives one message for each listed lifetime the type lacks: listing 'a and 'b on a type with only
// 'a reports 'b. It does not change the list, and the callers store it in full afterwards.
void report_missing_lifetimes(const Ctxt& cx, const std::string& name, const syntax::Field& field,
                              const LifetimeSet& listed, const LifetimeSet& borrowable) {
  for (const syntax::Lifetime& lifetime : listed) {
    if (!borrowable.contains(lifetime)) {
      cx.error_spanned_by(field,
                          "field `" + name + "` does not have lifetime '" + lifetime.ident.name);
    }
  }
}

// Builds the path segment by segment; "borrow_cow_str" becomes
// `_quarm::__private::de::borrow_cow_str`.
syntax::ExprPath private_de_path(std::string_view function) {
  syntax::ExprPath path;
  for (std::string_view name : {std::string_view("_quarm"), std::string_view("__private"),
                                std::string_view("de"), function}) {
    path = append_segment(std::move(path), name);
  }
  return path;
}

}  // namespace

// Collects one field's keywords and combines them with two outside inputs: the borrow setting of
// the enclosing variant, if there is one, and the container's default. As in ContainerReader,
// AttrInto cells write into the record while reading and the other cells are copied or moved at
// the end.
class FieldReader {
 public:
  // Reads into `record`, which the reader's cells store into.
  FieldReader(const Ctxt& cx, std::size_t index, const syntax::Field& field, const Variant* variant,
              const Default& container_default, Field& record)
      : cx_(cx),
        field_(field),
        record_(record),
        variant_(variant),
        container_default_(container_default),
        name_text_(field.ident ? unraw(*field.ident) : std::to_string(index)),
        name_(cx),
        skip_serializing_(BoolAttr::none(cx, kSkipSerializing)),
        skip_deserializing_(BoolAttr::none(cx, kSkipDeserializing)),
        skip_serializing_if_(cx, kSkipSerializingIf, record.skip_serializing_if_),
        default_(Attr<Default>::none(cx, kDefault)),
        serialize_with_(cx, kSerializeWith, record.serialize_with_),
        deserialize_with_(cx, kDeserializeWith, record.deserialize_with_),
        ser_bound_(cx, kBound, record.ser_bound_),
        de_bound_(cx, kBound, record.de_bound_),
        borrowed_lifetimes_(Attr<LifetimeSet>::none(cx, kBorrow)),
        getter_(cx, kGetter, record.getter_),
        flatten_(BoolAttr::none(cx, kFlatten)) {}

  // The order matters: the variant's borrow is applied first, then the field's own attributes, and
  // only then the implicit defaults, which must see what was given explicitly.
  void read() {
    // Seeding the cell before the field is read makes the variant's setting win: a `borrow` on the
    // field itself is then reported as a duplicate and dropped.
    if (variant_ && variant_->borrow()) {
      const BorrowAttribute& borrow = *variant_->borrow();
      if (Optional<LifetimeSet> borrowable = borrowable_lifetimes(cx_, name_text_, field_)) {
        if (borrow.lifetimes) {
          report_missing_lifetimes(cx_, name_text_, field_, *borrow.lifetimes, *borrowable);
          borrowed_lifetimes_.set(borrow.path, *borrow.lifetimes);
        } else {
          borrowed_lifetimes_.set(borrow.path, std::move(*borrowable));
        }
      }
    }

    read_quarm_attributes(cx_, field_.attrs, [this](Item& item) { read_item(item); });

    // A field skipped when deserializing still needs a value, so it gets the plain default unless
    // it named its own. When the container has a default, the field's entry is left unset.
    if (container_default_.is_none() && skip_deserializing_.get()) {
      default_.set_if_none(Default{Default::Default_, kNone});
    }

    LifetimeSet borrowed = borrowed_lifetimes_.take().value_or(LifetimeSet{});
    // A non-empty set here can only come from `borrow` on the field or its variant. For `Cow<'a,
    // str>` and the byte-slice counterpart this selects a borrowing function, and set_if_none
    // keeps a function the user gave with `deserialize_with` or `with`.
    if (!borrowed.empty()) {
      if (is_cow(field_.ty, is_str)) {
        deserialize_with_.set_if_none(private_de_path("borrow_cow_str"));
      } else if (is_cow(field_.ty, is_slice_u8)) {
        deserialize_with_.set_if_none(private_de_path("borrow_cow_bytes"));
      }
    } else if (is_implicitly_borrowed(field_.ty)) {
      // Types that borrow without being asked contribute all their lifetimes, and no deserialize
      // function is chosen for them.
      collect_lifetimes(field_.ty, borrowed);
    }

    record_.name_ = name_.build(name_text_);
    record_.skip_serializing_ = skip_serializing_.get();
    record_.skip_deserializing_ = skip_deserializing_.get();
    record_.default_value_ = default_.take().value_or(Default{});
    record_.borrowed_lifetimes_ = std::move(borrowed);
    record_.flatten_ = flatten_.get();
  }

 private:
  void read_item(Item& item) {
    const syntax::Path& path = item.path();
    // The name cells get the item first; once they have handled it, the chain below must not run,
    // or it would end in the unknown-keyword throw.
    if (name_.read_item(item)) return;  // `rename` and `alias`
    if (path == kDefault) {
      if (item.peek_eq()) {
        if (Optional<syntax::ExprPath> function = parse_lit_into_expr_path(cx_, kDefault, item)) {
          default_.set(path, Default{Default::Path, std::move(*function)});
        }
      } else {
        default_.set(path, Default{Default::Default_, kNone});
      }
    } else if (path == kSkipSerializing) {
      skip_serializing_.set_true(path);
    } else if (path == kSkipDeserializing) {
      skip_deserializing_.set_true(path);
    } else if (path == kSkip) {
      // Shares its cells with the two single-direction keywords, so `skip` after
      // `skip_serializing` reports a duplicate, named after the cell and not after `skip`, and
      // still sets the other flag.
      skip_serializing_.set_true(path);
      skip_deserializing_.set_true(path);
    } else if (path == kSkipSerializingIf) {
      skip_serializing_if_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kSerializeWith) {
      serialize_with_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kDeserializeWith) {
      deserialize_with_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kWith) {
      read_with_item(cx_, item, {&serialize_with_, &deserialize_with_});
    } else if (path == kBound) {
      read_bound_item(cx_, item, {&ser_bound_, &de_bound_});
    } else if (path == kBorrow) {
      if (item.peek_eq()) {
        // The list is parsed before the type is examined, so the item's value is read even when
        // the field has no lifetimes and nothing is stored.
        LifetimeSet listed = parse_lit_into_lifetimes(cx_, item);
        if (Optional<LifetimeSet> borrowable = borrowable_lifetimes(cx_, name_text_, field_)) {
          report_missing_lifetimes(cx_, name_text_, field_, listed, *borrowable);
          borrowed_lifetimes_.set(path, std::move(listed));
        }
      } else if (Optional<LifetimeSet> borrowable = borrowable_lifetimes(cx_, name_text_, field_)) {
        // Without a list, every lifetime in the type is borrowed.
        borrowed_lifetimes_.set(path, std::move(*borrowable));
      }
    } else if (path == kGetter) {
      getter_.set_parsed(path, parse_lit_into_expr_path, item);
    } else if (path == kFlatten) {
      flatten_.set_true(path);
    } else {
      throw item.unknown("field");
    }
  }

  const Ctxt& cx_;
  const syntax::Field& field_;
  Field& record_;
  // Null when no variant was passed, so it must be tested before use.
  const Variant* variant_;
  const Default& container_default_;
  // The field's identifier, or its index as text for an unnamed field, so index 2 gives "2". It
  // serves both as the fallback name and in the diagnostics.
  std::string name_text_;
  NameCells name_;
  BoolAttr skip_serializing_;
  BoolAttr skip_deserializing_;
  AttrInto<syntax::ExprPath> skip_serializing_if_;
  Attr<Default> default_;
  AttrInto<syntax::ExprPath> serialize_with_;
  AttrInto<syntax::ExprPath> deserialize_with_;
  AttrInto<WherePredicates> ser_bound_;
  AttrInto<WherePredicates> de_bound_;
  Attr<LifetimeSet> borrowed_lifetimes_;
  AttrInto<syntax::ExprPath> getter_;
  BoolAttr flatten_;
};

Field Field::from_ast(const Ctxt& cx, std::size_t index, const syntax::Field& field,
                      const Variant* variant, const Default& container_default) {
  // The cells point into this local record, so it must be declared before the reader and stay put
  // until read() has finished.
  Field record;
  FieldReader(cx, index, field, variant, container_default, record).read();
  return record;
}

}  // namespace quarm::internals::attr
