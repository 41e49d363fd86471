// Rename rules: case conventions applied to variant and field names.
#pragma once

#include <string>
#include <string_view>

#include "base/optional.h"

namespace quarm::internals {

class RenameRule {
 public:
  enum Kind {
    None,
    LowerCase,
    UpperCase,
    PascalCase,
    CamelCase,
    SnakeCase,
    ScreamingSnakeCase,
    KebabCase,
    ScreamingKebabCase,
  };

  constexpr RenameRule(Kind kind = None) : kind_(kind) {}  // NOLINT: implicit from Kind
  constexpr Kind kind() const { return kind_; }

  // The rule whose attribute text is exactly `text`, or nothing.
  static Optional<RenameRule> from_str(std::string_view text);
  // "unknown rename rule `rename_all = {text:?}`, expected one of ..."
  static std::string parse_error_message(std::string_view text);

  std::string apply_to_variant(std::string_view variant) const;
  std::string apply_to_field(std::string_view field) const;
  RenameRule or_(RenameRule other) const { return kind_ == None ? other : *this; }

  friend constexpr bool operator==(RenameRule, RenameRule) = default;

 private:
  Kind kind_;
};

struct RenameAllRules {
  RenameRule serialize;
  RenameRule deserialize;

  RenameAllRules or_(RenameAllRules other) const {
    return {serialize.or_(other.serialize), deserialize.or_(other.deserialize)};
  }
};

}  // namespace quarm::internals
