// The cells behind a variant's or a field's `Name`, read the same way for
// both: `rename` (one serialize value; any number of deserialize values,
// each also an alias) and `alias`.
#pragma once

#include <string>

#include "internals/attr.h"
#include "internals/attr_cell.h"
#include "internals/attr_read.h"

namespace quarm::internals::attr {

class NameCells {
 public:
  explicit NameCells(const Ctxt& cx);

  // Reads a `rename` or `alias` item; false for any other keyword.
  bool read_item(Item& item);

  // The Name; sides that were not renamed take `ident_text`.
  Name build(const std::string& ident_text) const;

 private:
  const Ctxt& cx_;
  Attr<std::string> ser_name_;
  Attr<std::string> de_name_;
  VecAttr<std::string> de_aliases_;
};

}  // namespace quarm::internals::attr
