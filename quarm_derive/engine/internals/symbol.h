// Keywords of the attribute language. A path matches a keyword when it is a
// single plain segment (no leading `::`, no generic arguments) with exactly
// the keyword's text.
#pragma once

#include <string_view>

#include "syntax/ast.h"

namespace quarm::internals {

// A separate type lets the operators below compare syntax nodes with a keyword directly. It holds
// only a view, so the text must outlive the Symbol, which string literals do.
struct Symbol {
  std::string_view text;
};

// The size check comes first because front() needs a segment, so an empty path simply doesn't
// match. A raw identifier doesn't match either: `rename` equals kRename, while `r#rename`,
// `a::rename` and `rename<T>` don't.
inline bool operator==(const syntax::Path& path, Symbol symbol) {
  if (path.leading_colon || path.segments.size() != 1) return false;
  const syntax::PathSegment& segment = path.segments.items.front();
  return !segment.has_arguments() && !segment.ident.raw && segment.ident.name == symbol.text;
}

// The same rule for a lone identifier: `packed` matches kPacked, but `r#packed` doesn't.
inline bool operator==(const syntax::Ident& ident, Symbol symbol) {
  return !ident.raw && ident.name == symbol.text;
}

// The text is compared exactly, including case and underscores, so editing a string here changes
// which spelling is matched.
inline constexpr Symbol kAlias{"alias"};
inline constexpr Symbol kBorrow{"borrow"};
inline constexpr Symbol kBound{"bound"};
inline constexpr Symbol kContent{"content"};
inline constexpr Symbol kCrate{"crate"};
inline constexpr Symbol kDefault{"default"};
inline constexpr Symbol kDenyUnknownFields{"deny_unknown_fields"};
inline constexpr Symbol kDeserialize{"deserialize"};
inline constexpr Symbol kDeserializeWith{"deserialize_with"};
inline constexpr Symbol kExpecting{"expecting"};
inline constexpr Symbol kExplainUntagged{"explain_untagged"};
inline constexpr Symbol kFieldIdentifier{"field_identifier"};
inline constexpr Symbol kFlatten{"flatten"};
inline constexpr Symbol kFrom{"from"};
inline constexpr Symbol kGetter{"getter"};
inline constexpr Symbol kInto{"into"};
inline constexpr Symbol kNonExhaustive{"non_exhaustive"};
inline constexpr Symbol kOther{"other"};
inline constexpr Symbol kQuarm{"quarm"};
inline constexpr Symbol kRemote{"remote"};
inline constexpr Symbol kRename{"rename"};
inline constexpr Symbol kRenameAll{"rename_all"};
inline constexpr Symbol kRenameAllFields{"rename_all_fields"};
inline constexpr Symbol kRepr{"repr"};
inline constexpr Symbol kSerialize{"serialize"};
inline constexpr Symbol kSerializeWith{"serialize_with"};
inline constexpr Symbol kSkip{"skip"};
inline constexpr Symbol kSkipDeserializing{"skip_deserializing"};
inline constexpr Symbol kSkipSerializing{"skip_serializing"};
inline constexpr Symbol kSkipSerializingIf{"skip_serializing_if"};
inline constexpr Symbol kTag{"tag"};
inline constexpr Symbol kTransparent{"transparent"};
inline constexpr Symbol kTryFrom{"try_from"};
inline constexpr Symbol kUntagged{"untagged"};
inline constexpr Symbol kVariantIdentifier{"variant_identifier"};
inline constexpr Symbol kWith{"with"};

// Fixed words compared against identifiers.
inline constexpr Symbol kPacked{"packed"};
// Written with a capital S, so the value `self` doesn't match.
inline constexpr Symbol kSelfType{"Self"};

}  // namespace quarm::internals
