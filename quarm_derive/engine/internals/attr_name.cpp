// Name and the container's crate path.
#include <utility>

#include "internals/attr.h"
#include "internals/attr_name_cells.h"
#include "internals/symbol.h"

namespace quarm::internals {

// Each flag says whether that side's name was given explicitly. rename_by_rules skips a side whose
// flag is set, so a wrong flag would let a rule overwrite a name the user chose.
Name::Name(std::string serialize, bool serialize_explicit, std::string deserialize,
           bool deserialize_explicit, StringSet aliases)
    : serialize_(std::move(serialize)),
      serialize_explicit_(serialize_explicit),
      deserialize_(std::move(deserialize)),
      deserialize_explicit_(deserialize_explicit),
      aliases_(std::move(aliases)) {}

void Name::rename_by_rules(RenameAllRules rules, bool is_variant) {
  auto apply = [is_variant](RenameRule rule, const std::string& name) {
    return is_variant ? rule.apply_to_variant(name) : rule.apply_to_field(name);
  };
  if (!serialize_explicit_) serialize_ = apply(rules.serialize, serialize_);
  if (!deserialize_explicit_) deserialize_ = apply(rules.deserialize, deserialize_);
  // Added after the rule has run, so the set holds the final deserialize name even when no alias
  // was given. With an explicit deserialize name `id` and rules for both sides, only an implicit
  // serialize name changes and `id` is what gets inserted.
  aliases_.insert(deserialize_);
}

syntax::Path attr::Container::quarm_path() const {
  if (custom_quarm_path_) return *custom_quarm_path_;
  syntax::Path path;
  syntax::PathSegment segment;
  segment.ident = syntax::Ident{"_quarm", false, syntax::kCallSite};
  path.segments.items.push_back(std::move(segment));
  return path;
}

}  // namespace quarm::internals

namespace quarm::internals::attr {

NameCells::NameCells(const Ctxt& cx)
    : cx_(cx),
      ser_name_(Attr<std::string>::none(cx, kRename)),
      de_name_(Attr<std::string>::none(cx, kRename)),
      de_aliases_(VecAttr<std::string>::none(cx, kRename)) {}

bool NameCells::read_item(Item& item) {
  const syntax::Path& path = item.path();
  if (path == kRename) {
    MultipleRenames renames = get_multiple_renames(cx_, item);
    if (renames.serialize) ser_name_.set(path, lit_str_value(*renames.serialize));
    // The first deserialize value becomes the name, and each value becomes an alias too:
    // `rename(deserialize = "a", deserialize = "b")` gives the name `a` and the aliases `a` and
    // `b`.
    for (const syntax::Lit& lit : renames.deserialize) {
      de_name_.set_if_none(lit_str_value(lit));
      de_aliases_.insert(path, lit_str_value(lit));
    }
    return true;
  }
  if (path == kAlias) {
    if (Optional<syntax::Lit> lit = get_lit_str(cx_, kAlias, item)) {
      de_aliases_.insert(path, lit_str_value(*lit));
    }
    // The keyword counts as handled even when its literal was rejected, because get_lit_str has
    // already reported that. Returning false would make the variant reader treat `alias` as
    // unknown.
    return true;
  }
  return false;
}

Name NameCells::build(const std::string& ident_text) const {
  return Name(ser_name_.get().value_or(ident_text), ser_name_.get().has_value(),
              de_name_.get().value_or(ident_text), de_name_.get().has_value(),
              {de_aliases_.get().begin(), de_aliases_.get().end()});
}

}  // namespace quarm::internals::attr
