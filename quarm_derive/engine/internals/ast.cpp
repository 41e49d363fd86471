// Building the input tree from the parsed definition.
#include "internals/ast.h"

#include <utility>

#include "internals/check.h"
#include "syntax/print/print.h"

namespace quarm::internals {

// Errors about the generated expression then point at the field's name. A tuple field has no name,
// so its type is used instead.
syntax::TokenStream spanned_by_field(syntax::TokenStream expr, const Field& field) {
  const syntax::Field& original = *field.original;
  if (original.ident) return syntax::respan(std::move(expr), original.ident->span);
  return spanned_by_field_type(std::move(expr), field);
}

// The last token gets the span of the type's last token and the others that of its first. For the
// type Vec<T> that is Vec and the closing bracket, so an error that joins both ends covers the
// whole type.
syntax::TokenStream spanned_by_field_type(syntax::TokenStream expr, const Field& field) {
  const syntax::TokenStream ty = syntax::to_tokens(field.original->ty);
  // front and back below need both streams to be nonempty.
  if (ty.empty() || expr.empty()) return expr;
  expr = syntax::respan(std::move(expr), ty.front().span);
  expr.back() = syntax::respan_token(std::move(expr.back()), ty.back().span);
  return expr;
}

namespace {

struct FieldList {
  Style style = Style::Unit;
  Vec<Field> fields;
};

// The variant is null for the fields of a struct. Unit fields return early with the default style
// and an empty list.
FieldList fields_from_ast(const Ctxt& cx, const syntax::Fields& fields,
                          const attr::Variant* variant, const Default& container_default) {
  FieldList out;
  const syntax::Punctuated<syntax::Field>* list = nullptr;
  if (const auto* named = syntax::get_if<syntax::FieldsNamed>(&fields)) {
    out.style = Style::Struct;
    list = &named->named;
  } else if (const auto* unnamed = syntax::get_if<syntax::FieldsUnnamed>(&fields)) {
    // Exactly one unnamed field makes a newtype; an empty pair of parentheses counts as a tuple.
    out.style = unnamed->unnamed.size() == 1 ? Style::Newtype : Style::Tuple;
    list = &unnamed->unnamed;
  } else {
    return out;
  }
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    // This must stay a reference: the record keeps pointers to the parsed field and its type, so
    // the parsed definition has to outlive the tree.
    const syntax::Field& field = list->items[i];
    // Built in place: the record is never moved member by member.
    out.fields.push_back(Field{
        .member = Member{.named = field.ident, .index = field.ident ? 0 : i},
        .attrs = attr::Field::from_ast(cx, i, field, variant, container_default),
        .ty = &field.ty,
        .original = &field,
    });
  }
  return out;
}

Vec<Variant> enum_from_ast(const Ctxt& cx, const syntax::DataEnum& data,
                           const Default& container_default) {
  Vec<Variant> variants;
  for (const syntax::Variant& parsed : data.variants.items) {
    Variant variant{.ident = parsed.ident,
                    .attrs = attr::Variant::from_ast(cx, parsed),
                    .style = Style::Unit,
                    .fields = {},
                    .original = &parsed};
    FieldList list = fields_from_ast(cx, parsed.fields, &variant.attrs, container_default);
    variant.style = list.style;
    variant.fields = std::move(list.fields);
    variants.push_back(std::move(variant));
  }

  Optional<std::size_t> last_tagged;
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0, and
  // an empty enum skips the loop.
  for (std::size_t i = variants.size(); i-- > 0;) {
    if (!variants[i].attrs.untagged()) {
      last_tagged = i;
      break;
    }
  }
  // With A tagged, B untagged and C tagged, the last tagged index is 2 and B at index 1 is
  // reported. If all variants are untagged there is no such index and nothing to report.
  if (last_tagged) {
    for (std::size_t i = 0; i < *last_tagged; ++i) {
      if (variants[i].attrs.untagged()) {
        cx.error_spanned_by(variants[i].ident,
                            "all variants with the #[quarm(untagged)] attribute must be placed at "
                            "the end of the enum");
      }
    }
  }
  return variants;
}

}  // namespace

void print(syntax::TokenStream& out, const Member& member) {
  if (member.named) {
    syntax::print(out, *member.named);
  } else {
    // The index carries no suffix because Rust accepts self.0 but not self.0usize.
    out.push_back(syntax::make_unsuffixed_int(member.index));
  }
}

// The pointers lead into this object's own vectors, in declaration order, and dangle once those
// vectors change or the object is gone.
Vec<const Field*> Data::all_fields() const {
  Vec<const Field*> out;
  if (is_enum()) {
    for (const Variant& variant : variants) {
      for (const Field& field : variant.fields) out.push_back(&field);
    }
  } else {
    for (const Field& field : fields) out.push_back(&field);
  }
  return out;
}

bool Data::has_getter() const {
  for (const Field* field : all_fields()) {
    if (field->attrs.getter()) return true;
  }
  return false;
}

// Builds the tree, then applies renames, then checks it. Only a union yields no container; other
// errors are reported through cx while a container is still returned, so a result does not mean
// that there were no errors.
Optional<Container> Container::from_ast(const Ctxt& cx, const syntax::DeriveInput& item,
                                        Derive derive) {
  Container cont{.ident = item.ident,
                 .attrs = attr::Container::from_ast(cx, item),
                 .data = {},
                 .generics = &item.generics,
                 .original = &item};

  if (const auto* data = syntax::get_if<syntax::DataEnum>(&item.data)) {
    cont.data.kind = Data::Enum;
    cont.data.variants = enum_from_ast(cx, *data, cont.attrs.default_());
  } else if (const auto* data = syntax::get_if<syntax::DataStruct>(&item.data)) {
    FieldList list = fields_from_ast(cx, data->fields, nullptr, cont.attrs.default_());
    cont.data.kind = Data::Struct;
    cont.data.style = list.style;
    cont.data.fields = std::move(list.fields);
  } else {
    cx.error_spanned_by(item, "Quarm does not support derive for unions");
    return kNone;
  }

  bool has_flatten = false;
  if (cont.data.is_enum()) {
    for (Variant& variant : cont.data.variants) {
      variant.attrs.rename_by_rules(cont.attrs.rename_all_rules());
      // The container's rename_all has just been applied to the variant's name and does not reach
      // its fields, which take rules from the variant's rename_all and the container's
      // rename_all_fields.
      RenameAllRules field_rules =
          variant.attrs.rename_all_rules().or_(cont.attrs.rename_all_fields_rules());
      for (Field& field : variant.fields) {
        has_flatten = has_flatten || field.attrs.flatten();
        field.attrs.rename_by_rules(field_rules);
      }
    }
  } else {
    for (Field& field : cont.data.fields) {
      has_flatten = has_flatten || field.attrs.flatten();
      field.attrs.rename_by_rules(cont.attrs.rename_all_rules());
    }
  }
  // One flattened field in any variant marks the whole container. This comes before the check so
  // that the check sees the mark and the final names.
  if (has_flatten) cont.attrs.mark_has_flatten();

  check::check(cx, cont, derive);
  return cont;
}

}  // namespace quarm::internals
