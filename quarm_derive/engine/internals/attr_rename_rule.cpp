// Rename-rule items shared by the container and variant readers.
#include "internals/attr_rename_rule.h"

namespace quarm::internals {

void read_rename_rule_item(const Ctxt& cx, Symbol attr_name, const Item& item, RuleCells cells,
                           const char* placement_error) {
  // Must be taken before get_renames, which consumes the `=` and would make the peek fail.
  bool one_name = item.peek_eq();
  Renames renames = get_renames(cx, attr_name, item);
  // Checked only after the literals are read, so the tokens are consumed, the list can continue,
  // and the reported span covers the whole item.
  if (placement_error) {
    item.report(cx, placement_error);
    return;
  }
  if (renames.serialize) {
    std::string value = lit_str_value(*renames.serialize);
    if (Optional<RenameRule> rule = RenameRule::from_str(value)) {
      // The sides are validated separately, so a bad serialize rule does not stop a good
      // deserialize rule from being stored.
      cells.serialize->set(item.path(), *rule);
    } else {
      cx.error_spanned_by(*renames.serialize, RenameRule::parse_error_message(value));
    }
  }
  if (renames.deserialize) {
    std::string value = lit_str_value(*renames.deserialize);
    if (Optional<RenameRule> rule = RenameRule::from_str(value)) {
      cells.deserialize->set(item.path(), *rule);
    } else if (!one_name) {
      // The `=` form gives both sides one literal, already reported above.
      cx.error_spanned_by(*renames.deserialize, RenameRule::parse_error_message(value));
    }
  }
}

}  // namespace quarm::internals
