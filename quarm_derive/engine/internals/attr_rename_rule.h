// Reading a `rename_all` / `rename_all_fields` item into two rule cells.
#pragma once

#include "internals/attr_read.h"
#include "internals/case.h"

namespace quarm::internals {

struct RuleCells {
  Attr<RenameRule>* serialize;
  Attr<RenameRule>* deserialize;
};

// Reads the item's rule literals; `placement_error`, when given, is reported
// instead of storing anything (after the literals were read).
void read_rename_rule_item(const Ctxt& cx, Symbol attr_name, const Item& item, RuleCells cells,
                           const char* placement_error = nullptr);

}  // namespace quarm::internals
