#!/usr/bin/env python3
"""Writes a crate of N derived types of mixed shapes, in three forms.

usage: gen.py N OUT_DIR

Writes into OUT_DIR:
  derive.rs  the types with `#[derive(Serialize, Deserialize)]` and their
             `#[quarm(...)]` attributes;
  plain.rs   the same types with neither (and the same helper functions):
             the crate without any derive;
  pasted.rs  plain.rs with the traits imported (user bounds name them): the
             pasted form once the expansions are appended;
  check.rs   a program that builds one value of every type, serializes it to
             JSON, reads it back and serializes it again, printing both texts
             (compiled against the derived and the pasted forms, its output
             must be the same).

The shapes cycle through twelve templates: structs with renames, defaults,
skipped and optional fields; generic and borrowed structs; tuple, newtype,
unit and transparent structs; flattening; enums externally, internally and
adjacently tagged and untagged. Every type is a derive of both traits.
"""

import sys

PRELUDE = """\
#![allow(dead_code, clippy::all)]
use std::borrow::Cow;
use std::collections::BTreeMap;
"""

DERIVE_PRELUDE = "use quarm::{Deserialize, Serialize};\n"


def t_record(i):
    return (
        f"""
/// A record with renamed, defaulted and optional fields.
#[quarm(rename_all = "camelCase")]
pub struct Record{i} {{
    pub user_id: u64,
    #[quarm(rename = "displayName")]
    pub name: String,
    #[quarm(default)]
    pub retries: u32,
    #[quarm(skip_serializing_if = "Option::is_none", default)]
    pub note: Option<String>,
    pub tags: Vec<String>,
    pub ratio: f64,
    pub enabled: bool,
}}
""",
        f'Record{i} {{ user_id: {i}, name: "n{i}".to_owned(), retries: 3, note: None, '
        f'tags: vec!["a".to_owned()], ratio: 0.5, enabled: true }}',
        f"Record{i}",
    )


def t_generic(i):
    return (
        f"""
/// A generic pair with a where clause.
pub struct Pair{i}<K, V>
where
    K: Ord,
{{
    pub key: K,
    pub values: Vec<V>,
    pub extra: Option<(K, V)>,
}}
""",
        f"Pair{i}::<u32, String> {{ key: {i}, values: vec![\"v\".to_owned()], extra: None }}",
        f"Pair{i}<u32, String>",
    )


def t_borrowed(i):
    return (
        f"""
/// Fields borrowed from the input.
pub struct View{i}<'a> {{
    pub id: u32,
    pub text: &'a str,
    #[quarm(borrow)]
    pub label: Cow<'a, str>,
    pub parts: Vec<&'a str>,
}}
""",
        f'View{i} {{ id: {i}, text: "t", label: Cow::Borrowed("l"), parts: vec!["p", "q"] }}',
        f"View{i}",
    )


def t_tuple(i):
    return (
        f"""
/// Tuple, newtype and unit structs.
pub struct Point{i}(pub i32, pub i32, #[quarm(skip)] pub u8);
pub struct Meters{i}(pub f32);
pub struct Marker{i};
pub struct Shape{i} {{
    pub origin: Point{i},
    pub size: Meters{i},
    pub marker: Marker{i},
}}
""",
        f"Shape{i} {{ origin: Point{i}(1, -2, 0), size: Meters{i}(2.5), marker: Marker{i} }}",
        f"Shape{i}",
    )


def t_external(i):
    return (
        f"""
/// An externally tagged enum with every variant shape.
#[quarm(rename_all = "snake_case")]
pub enum Event{i} {{
    Started,
    Progress(u8),
    Moved(i32, i32),
    Finished {{ code: i32, #[quarm(default)] message: String }},
    #[quarm(rename = "fail", alias = "error")]
    Failed {{ reason: String }},
}}
""",
        f'vec![Event{i}::Started, Event{i}::Progress(5), Event{i}::Moved(1, 2), '
        f'Event{i}::Finished {{ code: 0, message: "ok".to_owned() }}, '
        f'Event{i}::Failed {{ reason: "r".to_owned() }}]',
        f"Vec<Event{i}>",
    )


def t_internal(i):
    return (
        f"""
/// An internally tagged enum.
pub struct Body{i} {{
    pub size: u32,
}}
#[quarm(tag = "type", rename_all = "lowercase")]
pub enum Message{i} {{
    Ping,
    Data(Body{i}),
    Text {{ content: String, lang: Option<String> }},
}}
""",
        f'vec![Message{i}::Ping, Message{i}::Data(Body{i} {{ size: 4 }}), '
        f'Message{i}::Text {{ content: "c".to_owned(), lang: Some("en".to_owned()) }}]',
        f"Vec<Message{i}>",
    )


def t_adjacent(i):
    return (
        f"""
/// An adjacently tagged enum.
#[quarm(tag = "t", content = "c")]
pub enum Command{i} {{
    Stop,
    Go(u16),
    Turn(i8, i8),
    Set {{ key: String, value: i64 }},
}}
""",
        f'vec![Command{i}::Stop, Command{i}::Go(3), Command{i}::Turn(1, -1), '
        f'Command{i}::Set {{ key: "k".to_owned(), value: -7 }}]',
        f"Vec<Command{i}>",
    )


def t_untagged(i):
    return (
        f"""
/// An untagged enum.
#[quarm(untagged)]
pub enum Value{i} {{
    Flag(bool),
    Number(i64),
    Text(String),
    List(Vec<i64>),
    Object {{ id: u32, name: String }},
}}
""",
        f'vec![Value{i}::Flag(true), Value{i}::Number(9), Value{i}::Text("x".to_owned()), '
        f'Value{i}::List(vec![1, 2]), Value{i}::Object {{ id: 1, name: "o".to_owned() }}]',
        f"Vec<Value{i}>",
    )


def t_flatten(i):
    return (
        f"""
/// Flattened fields.
pub struct Common{i} {{
    pub created: u64,
    pub author: String,
}}
pub struct Document{i} {{
    pub id: u32,
    #[quarm(flatten)]
    pub common: Common{i},
    #[quarm(flatten)]
    pub rest: BTreeMap<String, String>,
}}
""",
        f'Document{i} {{ id: 1, common: Common{i} {{ created: 5, author: "a".to_owned() }}, '
        f'rest: BTreeMap::from([("k".to_owned(), "v".to_owned())]) }}',
        f"Document{i}",
    )


def t_transparent(i):
    return (
        f"""
/// A transparent wrapper and a strict struct with a default function.
#[quarm(transparent)]
pub struct Id{i}(pub u64);
fn default_limit{i}() -> u32 {{
    {i % 97 + 1}
}}
#[quarm(deny_unknown_fields)]
pub struct Query{i} {{
    pub id: Id{i},
    #[quarm(default = "default_limit{i}")]
    pub limit: u32,
    #[quarm(skip)]
    pub cache: Option<u8>,
}}
""",
        f"Query{i} {{ id: Id{i}({i}), limit: 10, cache: None }}",
        f"Query{i}",
    )


def t_bounded(i):
    return (
        f"""
/// Generic with an explicit bound, a lifetime and a const parameter.
#[quarm(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
pub struct Grid{i}<T, const N: usize> {{
    pub cells: Vec<T>,
    pub width: u16,
    #[quarm(skip)]
    pub scratch: Option<[u8; N]>,
}}
""",
        f"Grid{i}::<u8, 2> {{ cells: vec![1, 2], width: 2, scratch: None }}",
        f"Grid{i}<u8, 2>",
    )


def t_enum_other(i):
    return (
        f"""
/// A unit-only enum with a catch-all, and an enum of nested types.
#[quarm(rename_all = "SCREAMING_SNAKE_CASE")]
pub enum Level{i} {{
    Low,
    Medium,
    High,
}}
pub enum Setting{i} {{
    Level(Level{i}),
    Limits {{ min: Option<u32>, max: Option<u32> }},
    #[quarm(skip)]
    Internal(u8),
}}
""",
        f"vec![Setting{i}::Level(Level{i}::High), Setting{i}::Limits {{ min: Some(1), max: None }}]",
        f"Vec<Setting{i}>",
    )


TEMPLATES = [
    t_record,
    t_generic,
    t_borrowed,
    t_tuple,
    t_external,
    t_internal,
    t_adjacent,
    t_untagged,
    t_flatten,
    t_transparent,
    t_bounded,
    t_enum_other,
]

DERIVE = "#[derive(Serialize, Deserialize)]"


def with_derives(text):
    """Puts the derive before every struct and enum (after its doc comment)."""
    out = []
    lines = text.split("\n")
    for index, line in enumerate(lines):
        starts_item = line.startswith(("pub struct", "pub enum"))
        if starts_item:
            # Place the derive above the item's leading outer attributes.
            j = len(out)
            while j > 0 and out[j - 1].startswith("#[quarm("):
                j -= 1
            out.insert(j, DERIVE)
        out.append(line)
    return "\n".join(out)


def without_helpers(text):
    """Drops every `#[quarm(...)]` attribute (whole lines and inline ones)."""
    out = []
    for line in text.split("\n"):
        stripped = line.strip()
        if stripped.startswith("#[quarm(") and stripped.endswith(")]"):
            continue
        while "#[quarm(" in line:
            start = line.index("#[quarm(")
            end = line.index(")]", start) + 2
            line = line[:start] + line[end:].lstrip()
        out.append(line)
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen.py N OUT_DIR")
    count, out_dir = int(sys.argv[1]), sys.argv[2]
    items = [TEMPLATES[i % len(TEMPLATES)](i) for i in range(count)]

    with open(f"{out_dir}/derive.rs", "w") as f:
        f.write(PRELUDE + DERIVE_PRELUDE)
        for text, _, _ in items:
            f.write(with_derives(text))
    plain = "".join(without_helpers(text) for text, _, _ in items)
    with open(f"{out_dir}/plain.rs", "w") as f:
        f.write(PRELUDE + plain)
    with open(f"{out_dir}/pasted.rs", "w") as f:
        f.write(PRELUDE + DERIVE_PRELUDE + plain)
    with open(f"{out_dir}/check.rs", "w") as f:
        f.write("use types::*;\nuse std::borrow::Cow;\nuse std::collections::BTreeMap;\n")
        f.write("fn main() {\n")
        for _, value, ty in items:
            f.write(
                "    {\n"
                f"        let value: {ty} = {value};\n"
                "        let text = quarm_json::to_string(&value).unwrap();\n"
                f"        let back: {ty} = quarm_json::from_str(&text).unwrap();\n"
                '        println!("{} {}", text, quarm_json::to_string(&back).unwrap());\n'
                "    }\n"
            )
        f.write("}\n")


if __name__ == "__main__":
    main()
