// The validation checks, run in a fixed order at the end of building the
// input tree.
#include "internals/check.h"

#include <string>
#include <string_view>

#include "syntax/ungroup.h"

namespace quarm::internals::check {

namespace {

std::string ident_text(const syntax::Ident& ident) {
  // Puts back the `r#` that is kept as a flag and not in the name, so messages show the identifier
  // as the user wrote it.
  return ident.raw ? "r#" + ident.name : ident.name;
}

// `name` for a named field, `#0` for an unnamed one.
std::string member_message(const Member& member) {
  if (member.is_named()) return "`" + ident_text(*member.named) + "`";
  return "#" + std::to_string(member.index);
}

void check_default_on_tuple(const Ctxt& cx, const Container& cont) {
  // A default on the container supplies a value for each field, so the order of field defaults no
  // longer matters.
  if (!cont.attrs.default_().is_none()) return;
  // Tuple fields are identified by position, so a missing value can only be at the end. Once one
  // field may be absent, all later ones must be able to be absent too.
  if (cont.data.is_enum() || cont.data.style != Style::Tuple) return;
  Optional<std::size_t> first_default;
  for (std::size_t i = 0; i < cont.data.fields.size(); ++i) {
    const Field& field = cont.data.fields[i];
    // A field skipped in deserialization takes no position in the input, so it neither needs a
    // default nor starts the run of defaulted fields.
    if (field.attrs.skip_deserializing()) continue;
    if (field.attrs.default_().is_none()) {
      // With defaults on field 0 only, fields 1 and 2 are each reported, and both messages name
      // field 0.
      if (first_default) {
        cx.error_spanned_by(*field.ty, "field must have #[quarm(default)] because previous field " +
                                           std::to_string(*first_default) +
                                           " has #[quarm(default)]");
      }
      continue;
    }
    // Keeps the earliest index. Later defaulted fields must not overwrite it, since the message
    // refers to the first.
    if (!first_default) first_default = i;
  }
}

void check_remote_generic(const Ctxt& cx, const Container& cont) {
  const Optional<syntax::Path>& remote = cont.attrs.remote();
  // The generics test reads the last segment, so a path without segments has to be turned away
  // first.
  if (!remote || remote->segments.empty()) return;
  bool local_has_generic = !cont.generics->params.empty();
  bool remote_has_generic = remote->segments.items.back().has_arguments();
  // Only the combination is an error. A generic local type with a plain remote path passes, and so
  // does a plain local type whose remote path has concrete arguments, such as `Remote<u8>`.
  if (local_has_generic && remote_has_generic) {
    cx.error_spanned_by(*remote, "remove generic parameters from this path");
  }
}

void check_getter(const Ctxt& cx, const Container& cont) {
  if (!cont.data.has_getter()) return;
  // The enum case comes first, so an enum without `remote` gets the message about enums and not
  // the one about `remote`.
  if (cont.data.is_enum()) {
    cx.error_spanned_by(*cont.original, "#[quarm(getter = \"...\")] is not allowed in an enum");
  } else if (!cont.attrs.remote()) {
    cx.error_spanned_by(*cont.original,
                        "#[quarm(getter = \"...\")] can only be used in structs that have "
                        "#[quarm(remote = \"...\")]");
  }
}

void check_flatten_field(const Ctxt& cx, Style style, const Field& field) {
  // Flattening merges a field's entries by name into the surrounding ones, so it is refused for
  // the two styles whose fields have no names.
  if (!field.attrs.flatten()) return;
  if (style == Style::Tuple) {
    cx.error_spanned_by(*field.original, "#[quarm(flatten)] cannot be used on tuple structs");
  } else if (style == Style::Newtype) {
    cx.error_spanned_by(*field.original, "#[quarm(flatten)] cannot be used on newtype structs");
  }
}

void check_flatten(const Ctxt& cx, const Container& cont) {
  if (cont.data.is_enum()) {
    for (const Variant& variant : cont.data.variants) {
      // The variant's own style is what counts here. The wording is shared, so a tuple variant is
      // also told about tuple structs.
      for (const Field& field : variant.fields) check_flatten_field(cx, variant.style, field);
    }
  } else {
    for (const Field& field : cont.data.fields) check_flatten_field(cx, cont.data.style, field);
  }
}

void check_identifier(const Ctxt& cx, const Container& cont) {
  if (!cont.data.is_enum()) return;
  const Vec<Variant>& variants = cont.data.variants;
  Identifier identifier = cont.attrs.identifier();
  // TagType::None stands for an untagged enum.
  bool untagged = cont.attrs.tag().kind == TagType::None;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const Variant& variant = variants[i];
    bool other = variant.attrs.other();
    bool last = i + 1 == variants.size();
    auto report = [&](std::string_view message) {
      cx.error_spanned_by(*variant.original, std::string(message));
    };
    // The chain is ordered: the first four branches take every variant marked `other`, so those
    // after them deal only with unmarked ones. At most one message is reported per variant.
    if (identifier == Identifier::Variant && other) {
      report("#[quarm(other)] may not be used on a variant identifier");
    } else if (identifier == Identifier::No && other && untagged) {
      report("#[quarm(other)] cannot appear on untagged enum");
    } else if (identifier != Identifier::Variant && other && variant.style == Style::Unit) {
      // A well-placed `other` unit variant ends the chain silently here, without falling through
      // to a later branch.
      if (!last) report("#[quarm(other)] must be on the last variant");
    } else if (identifier != Identifier::Variant && other) {
      report("#[quarm(other)] must be on a unit variant");
    } else if (identifier == Identifier::No || variant.style == Style::Unit) {
      // Any variant of a non-identifier enum, and unit variants always, are fine.
    } else if (identifier == Identifier::Field && variant.style == Style::Newtype) {
      // A newtype variant in a field identifier is allowed once, at the end. With variants A,
      // B(String), C the error names `B`, as it is not last.
      if (!last) report("`" + ident_text(variant.ident) + "` must be the last variant");
    } else if (identifier == Identifier::Field) {
      report("#[quarm(field_identifier)] may only contain unit variants");
    } else {
      // What is left is a variant identifier holding a variant that is not a unit.
      report("#[quarm(variant_identifier)] may only contain unit variants");
    }
  }
}

void check_variant_skip_attrs(const Ctxt& cx, const Container& cont) {
  if (!cont.data.is_enum()) return;
  for (const Variant& variant : cont.data.variants) {
    // The reports below complete this sentence, so each of them starts with the first of the two
    // conflicting attributes.
    std::string prefix = "variant `" + ident_text(variant.ident) + "` cannot have both ";
    auto report = [&](std::string_view message) {
      std::string text = prefix;
      text += message;
      cx.error_spanned_by(*variant.original, std::move(text));
    };
    // A custom function takes over the whole variant, so skipping the variant or one of its fields
    // would contradict it. Every conflict is reported separately and the loop carries on.
    if (variant.attrs.serialize_with()) {
      if (variant.attrs.skip_serializing()) {
        report("#[quarm(serialize_with)] and #[quarm(skip_serializing)]");
      }
      for (const Field& field : variant.fields) {
        std::string member = member_message(field.member);
        if (field.attrs.skip_serializing()) {
          report("#[quarm(serialize_with)] and a field " + member +
                 " marked with #[quarm(skip_serializing)]");
        }
        // Independent of the test above, so one field can produce two messages. The deserialize
        // half has no counterpart to this condition.
        if (field.attrs.skip_serializing_if()) {
          report("#[quarm(serialize_with)] and a field " + member +
                 " marked with #[quarm(skip_serializing_if)]");
        }
      }
    }
    if (variant.attrs.deserialize_with()) {
      if (variant.attrs.skip_deserializing()) {
        report("#[quarm(deserialize_with)] and #[quarm(skip_deserializing)]");
      }
      for (const Field& field : variant.fields) {
        if (field.attrs.skip_deserializing()) {
          report("#[quarm(deserialize_with)] and a field " + member_message(field.member) +
                 " marked with #[quarm(skip_deserializing)]");
        }
      }
    }
  }
}

void check_internal_tag_field_name_conflict(const Ctxt& cx, const Container& cont) {
  // Only internal tagging puts the tag among the variant's own fields, where the names can
  // collide.
  if (!cont.data.is_enum() || cont.attrs.tag().kind != TagType::Internal) return;
  const std::string& tag = cont.attrs.tag().tag;
  for (const Variant& variant : cont.data.variants) {
    // Only named fields can collide with the tag, and an untagged variant is written without it.
    if (variant.style != Style::Struct || variant.attrs.untagged()) continue;
    for (const Field& field : variant.fields) {
      // Each direction counts only if neither the field nor its variant is skipped in it. A field
      // skipped both ways may share the tag's name.
      bool check_ser = !(field.attrs.skip_serializing() || variant.attrs.skip_serializing());
      bool check_de = !(field.attrs.skip_deserializing() || variant.attrs.skip_deserializing());
      // The name after renaming is compared, not the Rust identifier: with the tag `type`, a field
      // `kind` renamed to `type` conflicts.
      bool conflict = check_ser && field.attrs.name().serialize_name() == tag;
      conflict = conflict || (check_de && field.attrs.aliases().contains(tag));
      if (conflict) {
        cx.error_spanned_by(*cont.original,
                            "variant field name `" + tag + "` conflicts with internal tag");
        // The message contains only the tag and is placed on the container, so further conflicts
        // would repeat it word for word.
        return;
      }
    }
  }
}

void check_adjacent_tag_conflict(const Ctxt& cx, const Container& cont) {
  const TagType& tag = cont.attrs.tag();
  // Tag and content are two keys of the same map, so they need different names.
  if (tag.kind == TagType::Adjacent && tag.tag == tag.content) {
    cx.error_spanned_by(*cont.original, "enum tags `" + tag.tag +
                                            "` for type and content conflict with each other");
  }
}

bool allow_transparent(const Field& field, Derive derive) {
  // PhantomData carries no data and is passed over for both derives. The last path segment
  // decides, so `std::marker::PhantomData<T>` is recognised as well.
  if (const auto* path = syntax::get_if<syntax::TypePath>(&ungroup(*field.ty).value)) {
    if (!path->path.segments.empty() &&
        path->path.segments.items.back().ident.name == "PhantomData") {
      return false;
    }
  }
  // The derives differ on defaults: a field with `default` is still a candidate when serializing,
  // but not when deserializing, where it can be filled in without input.
  if (derive == Derive::Serialize) return !field.attrs.skip_serializing();
  return !field.attrs.skip_deserializing() && field.attrs.default_().is_none();
}

void check_transparent(const Ctxt& cx, Container& cont, Derive derive) {
  if (!cont.attrs.transparent()) return;
  auto report = [&](const char* message) { cx.error_spanned_by(*cont.original, message); };
  // The three conversion checks do not return, so all of them can be reported at once. The shape
  // checks that follow do return, since the field search makes no sense for an enum or a unit
  // struct.
  if (cont.attrs.type_from()) {
    report("#[quarm(transparent)] is not allowed with #[quarm(from = \"...\")]");
  }
  if (cont.attrs.type_try_from()) {
    report("#[quarm(transparent)] is not allowed with #[quarm(try_from = \"...\")]");
  }
  if (cont.attrs.type_into()) {
    report("#[quarm(transparent)] is not allowed with #[quarm(into = \"...\")]");
  }
  if (cont.data.is_enum()) {
    report("#[quarm(transparent)] is not allowed on an enum");
    return;
  }
  if (cont.data.style == Style::Unit) {
    report("#[quarm(transparent)] is not allowed on a unit struct");
    return;
  }
  Field* transparent_field = nullptr;
  for (Field& field : cont.data.fields) {
    if (!allow_transparent(field, derive)) continue;
    if (transparent_field) {
      report("#[quarm(transparent)] requires struct to have at most one transparent field");
      // Returns before anything is marked, so an ambiguous struct leaves with no transparent
      // field.
      return;
    }
    transparent_field = &field;
  }
  if (transparent_field) {
    // The one change a check makes to the tree, and the reason `cont` is not const here. The mark
    // depends on the derive, because allow_transparent does.
    transparent_field->attrs.mark_transparent();
  } else if (derive == Derive::Serialize) {
    report("#[quarm(transparent)] requires at least one field that is not skipped");
  } else {
    report(
        "#[quarm(transparent)] requires at least one field that is neither skipped nor has a "
        "default");
  }
}

void check_from_and_try_from(const Ctxt& cx, const Container& cont) {
  // Both attributes say how to build the type from another one, so only one can apply.
  if (cont.attrs.type_from() && cont.attrs.type_try_from()) {
    cx.error_spanned_by(*cont.original,
                        "#[quarm(from = \"...\")] and #[quarm(try_from = \"...\")] conflict with "
                        "each other");
  }
}

// An enum that explains its untagged errors needs an untagged variant.
void check_explain_untagged(const Ctxt& cx, const Container& cont) {
  const Optional<syntax::Path>& keyword = cont.attrs.explain_untagged();
  // An enum that is untagged as a whole passes without looking at its variants. Otherwise a single
  // variant marked untagged is enough.
  if (!keyword || cont.attrs.tag().kind == TagType::None) return;
  for (const Variant& variant : cont.data.variants) {
    if (variant.attrs.untagged()) return;
  }
  cx.error_spanned_by(
      *keyword, "#[quarm(explain_untagged)] can only be used on enums with untagged variants");
}

}  // namespace

void check(const Ctxt& cx, Container& cont, Derive derive) {
  // No check returns a status or stops the next one; errors collect in `cx`, so one run can show
  // problems from several checks, and their order here is the order of the messages.
  check_default_on_tuple(cx, cont);
  check_remote_generic(cx, cont);
  check_getter(cx, cont);
  check_flatten(cx, cont);
  check_identifier(cx, cont);
  check_variant_skip_attrs(cx, cont);
  check_internal_tag_field_name_conflict(cx, cont);
  check_adjacent_tag_conflict(cx, cont);
  check_transparent(cx, cont, derive);
  check_from_and_try_from(cx, cont);
  check_explain_untagged(cx, cont);
}

}  // namespace quarm::internals::check
