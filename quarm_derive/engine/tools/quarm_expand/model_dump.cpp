// A readable dump of the input tree: one line per node, listing the values
// of its attribute record that differ from the defaults.
#include "model_dump.h"

#include <string>

#include "syntax/lex/literal.h"
#include "syntax/print/print.h"

namespace quarm::internals {

namespace {

// A null token gives false, so render can pass `prev` before the first token has been seen.
bool is_punct_of(const syntax::TokenTree* token, std::string_view chars) {
  return token && token->is_punct() && chars.find(token->punct_char()) != std::string_view::npos;
}

// Tokens as Rust is usually written: spaces between words, none inside
// paths, generic brackets and groups, or after `&` and `'`.
void render(std::string& out, const syntax::TokenStream& tokens) {
  // Null until the first token is done, which keeps a blank from opening the text. Each nested
  // call starts from null again, so the first token of a group follows its delimiter directly.
  const syntax::TokenTree* prev = nullptr;
  bool prev_closes_path_sep = false;
  for (const syntax::TokenTree& token : tokens) {
    // Glue wins if any one condition holds. In `a: Vec<u8>`, `:` joins `a`, `Vec` gets a blank
    // because a lone `:` is not in the first list, `<` joins the word before it, `u8` follows `<`,
    // and `>` joins whatever precedes it. A parenthesis joins a word, as in `Fn(u8)`, but after a
    // punctuation mark such as `+` it gets a blank.
    bool glue = !prev || (prev->is_punct() && prev->spacing == syntax::Spacing::Joint) ||
                is_punct_of(prev, "<&'#!$") || prev_closes_path_sep ||
                is_punct_of(&token, ",;>:") ||
                (!prev->is_punct() &&
                 (is_punct_of(&token, "<!") || token.is_group(syntax::Delimiter::Parenthesis)));
    if (!glue) out += ' ';
    // True only on the second `:` of `::`, so in `a::b` the `b` is glued while in `a: b` it is
    // not. This must run after `glue` has used the old value and before `prev` moves on, because
    // it looks at both colons.
    prev_closes_path_sep = token.is_punct(':') && prev && prev->is_punct(':') &&
                           prev->spacing == syntax::Spacing::Joint;
    if (token.is_group()) {
      // Both tables are indexed by the numeric value of the delimiter, so their entries have to
      // stay in the order of the syntax::Delimiter enumerators. The last entry prints no delimiter
      // at all, only the children.
      static constexpr const char* kOpen[] = {"(", "{ ", "[", ""};
      static constexpr const char* kClose[] = {")", " }", "]", ""};
      auto delimiter = static_cast<std::size_t>(token.delimiter);
      out += kOpen[delimiter];
      render(out, token.children);
      out += kClose[delimiter];
    } else if (token.is_ident() && token.raw) {
      // Raw identifiers keep their text without the prefix, so it is put back here.
      out += "r#" + token.text;
    } else {
      out += token.text;
    }
    prev = &token;
  }
}

// Works for any node that syntax::to_tokens accepts. The backticks mark where the Rust text ends,
// since it may contain blanks just like the line around it.
template <class Node>
std::string code(const Node& node) {
  std::string out = "`";
  render(out, syntax::to_tokens(node));
  return out + "`";
}

std::string quoted(const std::string& text) {
  return syntax::debug_quoted(text);
}

// Each rule is spelled in the case style it stands for. The return after the switch catches a kind
// without a case, so a newly added kind would be dumped as `none` until it gets one.
const char* rule_text(RenameRule rule) {
  switch (rule.kind()) {
    case RenameRule::None:
      return "none";
    case RenameRule::LowerCase:
      return "lowercase";
    case RenameRule::UpperCase:
      return "UPPERCASE";
    case RenameRule::PascalCase:
      return "PascalCase";
    case RenameRule::CamelCase:
      return "camelCase";
    case RenameRule::SnakeCase:
      return "snake_case";
    case RenameRule::ScreamingSnakeCase:
      return "SCREAMING_SNAKE_CASE";
    case RenameRule::KebabCase:
      return "kebab-case";
    case RenameRule::ScreamingKebabCase:
      return "SCREAMING-KEBAB-CASE";
  }
  return "none";
}

const char* style_text(Style style) {
  switch (style) {
    case Style::Struct:
      return "struct";
    case Style::Tuple:
      return "tuple";
    case Style::Newtype:
      return "newtype";
    case Style::Unit:
      return "unit";
  }
  return "unit";
}

// Collects ` key=value` pairs of one line.
class Line {
 public:
  explicit Line(std::string head) : text_(std::move(head)) {}

  // Writes the bare key when true and nothing when false, so a missing key reads as false.
  void flag(const char* key, bool value) {
    if (value) text_ += std::string(" ") + key;
  }
  void add(const char* key, const std::string& value) {
    text_ += std::string(" ") + key + "=" + value;
  }
  template <class Node>
  void node(const char* key, const Optional<Node>& value) {
    if (value) add(key, code(*value));
  }
  // An absent list writes nothing, whereas a list that is present but empty writes `key=[]`, which
  // keeps the two states apart in the dump.
  void bounds(const char* key, const Optional<WherePredicates>& predicates) {
    if (!predicates) return;
    std::string text = "[";
    for (std::size_t i = 0; i < predicates->size(); ++i) {
      if (i > 0) text += ", ";
      text += code((*predicates)[i]);
    }
    add(key, text + "]");
  }
  // Both directions at None write nothing. Equal rules collapse to one value, as in
  // `rename_all=camelCase`; if only serialize has that rule, the result is
  // `rename_all=(serialize=camelCase, deserialize=none)`.
  void rules(const char* key, RenameAllRules rules) {
    if (rules.serialize == RenameRule::None && rules.deserialize == RenameRule::None) return;
    if (rules.serialize == rules.deserialize) {
      add(key, rule_text(rules.serialize));
    } else {
      add(key, std::string("(serialize=") + rule_text(rules.serialize) +
                   ", deserialize=" + rule_text(rules.deserialize) + ")");
    }
  }
  // Unlike the other helpers, this one writes a value on every line, even for a name that was not
  // changed. One `name` stands for both directions when they agree; otherwise `ser_name` and
  // `de_name` appear instead.
  void name(const Name& name, bool with_aliases) {
    if (name.serialize_name() == name.deserialize_name()) {
      add("name", quoted(name.serialize_name()));
    } else {
      add("ser_name", quoted(name.serialize_name()));
      add("de_name", quoted(name.deserialize_name()));
    }
    flag("ser_explicit", name.serialize_explicit());
    flag("de_explicit", name.deserialize_explicit());
    if (!with_aliases) return;
    const StringSet& aliases = name.deserialize_aliases();
    // A set holding just the deserialize name tells the reader nothing new, so it is left out.
    if (aliases.size() == 1 && *aliases.begin() == name.deserialize_name()) return;
    std::string text = "[";
    for (const std::string& alias : aliases) {
      // The text starts as `[`, so a length above 1 means an earlier alias is already there and
      // needs a separator.
      if (text.size() > 1) text += ", ";
      text += quoted(alias);
    }
    add("aliases", text + "]");
  }
  // The path is dereferenced only for kind Path; a kind other than these two leaves the line
  // unchanged.
  void default_value(const char* key, const Default& value) {
    if (value.kind == Default::Default_) add(key, "default");
    if (value.kind == Default::Path) add(key, code(*value.path));
  }
  void lifetimes(const char* key, const LifetimeSet& set) {
    if (set.empty()) return;
    std::string text = "[";
    for (const syntax::Lifetime& lifetime : set) {
      if (text.size() > 1) text += ", ";
      // The identifier is stored without its apostrophe, so a set of a and b comes out as `['a,
      // 'b]`.
      text += "'" + lifetime.ident.name;
    }
    add(key, text + "]");
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Named members print their identifier, tuple members their position, so the first field of a
// tuple struct is `0`.
std::string member_text(const Member& member) {
  if (member.named) return (member.named->raw ? "r#" : "") + member.named->name;
  return std::to_string(member.index);
}

// `untagged` is TagType::None, a representation of its own and not the absence of a setting;
// External is the one that dump_model leaves out.
std::string tag_text(const TagType& tag) {
  switch (tag.kind) {
    case TagType::External:
      return "external";
    case TagType::Internal:
      return "internal(" + quoted(tag.tag) + ")";
    case TagType::Adjacent:
      return "adjacent(" + quoted(tag.tag) + ", " + quoted(tag.content) + ")";
    case TagType::None:
      return "untagged";
  }
  return "external";
}

// The caller picks the indent: two blanks for the fields of a struct, four for those of a variant.
// Keys appear in the order of the calls below, so moving a call changes the dump text. `field.ty`
// is dereferenced unconditionally and must be set.
void dump_field(std::string& out, const Field& field, const char* indent) {
  Line line(std::string(indent) + "field " + member_text(field.member) + ": " + code(*field.ty));
  const attr::Field& a = field.attrs;
  line.name(a.name(), true);
  line.flag("skip_serializing", a.skip_serializing());
  line.flag("skip_deserializing", a.skip_deserializing());
  line.node("skip_serializing_if", a.skip_serializing_if());
  line.default_value("default", a.default_());
  line.node("serialize_with", a.serialize_with());
  line.node("deserialize_with", a.deserialize_with());
  line.bounds("ser_bound", a.ser_bound());
  line.bounds("de_bound", a.de_bound());
  line.lifetimes("borrow", a.borrowed_lifetimes());
  line.node("getter", a.getter());
  line.flag("flatten", a.flatten());
  line.flag("transparent", a.transparent());
  out += line.text();
  out += '\n';
}

}  // namespace

// The container line comes first, then either its fields or its variants, each variant followed
// directly by its own fields.
std::string dump_model(const Container& cont) {
  std::string out;
  const attr::Container& a = cont.attrs;
  // The style is read only for non-enums; in an enum each variant reports its own.
  Line line(std::string("container ") + cont.ident.name + ": " +
            (cont.data.is_enum() ? "enum" : style_text(cont.data.style)));
  // Aliases are requested for fields and variants but not for the container.
  line.name(a.name(), false);
  line.flag("transparent", a.transparent());
  line.flag("deny_unknown_fields", a.deny_unknown_fields());
  line.default_value("default", a.default_());
  line.rules("rename_all", a.rename_all_rules());
  line.rules("rename_all_fields", a.rename_all_fields_rules());
  line.bounds("ser_bound", a.ser_bound());
  line.bounds("de_bound", a.de_bound());
  if (a.tag().kind != TagType::External) line.add("tag", tag_text(a.tag()));
  line.node("from", a.type_from());
  line.node("try_from", a.type_try_from());
  line.node("into", a.type_into());
  line.node("remote", a.remote());
  // Any other identifier value adds no key.
  if (a.identifier() == Identifier::Field) line.add("identifier", "field");
  if (a.identifier() == Identifier::Variant) line.add("identifier", "variant");
  line.flag("has_flatten", a.has_flatten());
  line.node("crate", a.custom_quarm_path());
  line.flag("packed", a.is_packed());
  if (a.expecting()) line.add("expecting", quoted(*a.expecting()));
  line.flag("non_exhaustive", a.non_exhaustive());
  // Only the presence of this setting is dumped, not its content.
  line.flag("explain_untagged", a.explain_untagged().has_value());
  out += line.text();
  out += '\n';

  if (!cont.data.is_enum()) {
    for (const Field& field : cont.data.fields) dump_field(out, field, "  ");
    return out;
  }
  for (const Variant& variant : cont.data.variants) {
    const attr::Variant& v = variant.attrs;
    Line vline(std::string("  variant ") + (variant.ident.raw ? "r#" : "") + variant.ident.name +
               ": " + style_text(variant.style));
    vline.name(v.name(), true);
    vline.rules("rename_all", v.rename_all_rules());
    vline.bounds("ser_bound", v.ser_bound());
    vline.bounds("de_bound", v.de_bound());
    vline.flag("skip_serializing", v.skip_serializing());
    vline.flag("skip_deserializing", v.skip_deserializing());
    vline.flag("other", v.other());
    vline.node("serialize_with", v.serialize_with());
    vline.node("deserialize_with", v.deserialize_with());
    vline.flag("untagged", v.untagged());
    // Without an explicit lifetime list the bare key `borrow` is written; with one, the lifetimes
    // are listed.
    if (v.borrow()) {
      if (v.borrow()->lifetimes) {
        vline.lifetimes("borrow", *v.borrow()->lifetimes);
      } else {
        vline.flag("borrow", true);
      }
    }
    out += vline.text();
    out += '\n';
    for (const Field& field : variant.fields) dump_field(out, field, "    ");
  }
  return out;
}

}  // namespace quarm::internals
