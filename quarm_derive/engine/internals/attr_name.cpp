// Name and the container's crate path.
#include <utility>

#include "internals/attr.h"

namespace quarm::internals {

Name::Name(std::string serialize, bool serialize_explicit, std::string deserialize,
           bool deserialize_explicit, std::set<std::string> aliases)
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
