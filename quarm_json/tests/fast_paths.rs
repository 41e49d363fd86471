//! The fast paths of slice input (strings, escapes, whitespace and
//! literals read many bytes at a time) give exactly what the plain path of
//! a reader that hands out one byte per call gives: the same values, the
//! same errors at the same positions. Checked on random documents, on cut
//! and damaged ones, on every prefix of an excerpt of each benchmark
//! document and on the whole documents, into `Value`, into a tree built
//! through the visitor calls, into `IgnoredAny`, and into the benchmark
//! documents' derived structs.

use std::fmt::{self, Debug};
use std::fs;

use quarm::de::{DeserializeOwned, IgnoredAny, MapAccess, SeqAccess, Visitor};
use quarm::Deserialize;
use quarm_json::{Deserializer, Value};

#[path = "support/data.rs"]
mod data;
#[allow(dead_code)]
#[path = "support/documents.rs"]
mod documents;

/// A document as the visitor calls see it: what `Value` holds, built
/// through `deserialize_any` and the map and sequence accesses rather
/// than the parser's own builder of `Value`.
#[derive(Debug, PartialEq)]
enum Tree {
    Null,
    Bool(bool),
    Unsigned(u64),
    Signed(i64),
    /// The bits, so that `-0.0` and `0.0` differ.
    Float(u64),
    Text(String),
    List(Vec<Tree>),
    Entries(Vec<(String, Tree)>),
}

impl<'de> Deserialize<'de> for Tree {
    fn deserialize<D: quarm::Deserializer<'de>>(deserializer: D) -> Result<Tree, D::Error> {
        deserializer.deserialize_any(TreeVisitor)
    }
}

struct TreeVisitor;

impl<'de> Visitor<'de> for TreeVisitor {
    type Value = Tree;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("any JSON value")
    }

    fn visit_unit<E>(self) -> Result<Tree, E> {
        Ok(Tree::Null)
    }

    fn visit_bool<E>(self, value: bool) -> Result<Tree, E> {
        Ok(Tree::Bool(value))
    }

    fn visit_u64<E>(self, value: u64) -> Result<Tree, E> {
        Ok(Tree::Unsigned(value))
    }

    fn visit_i64<E>(self, value: i64) -> Result<Tree, E> {
        Ok(Tree::Signed(value))
    }

    fn visit_f64<E>(self, value: f64) -> Result<Tree, E> {
        Ok(Tree::Float(value.to_bits()))
    }

    fn visit_str<E>(self, value: &str) -> Result<Tree, E> {
        Ok(Tree::Text(value.to_owned()))
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Tree, A::Error> {
        let mut items = Vec::new();
        while let Some(item) = seq.next_element()? {
            items.push(item);
        }
        Ok(Tree::List(items))
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Tree, A::Error> {
        let mut entries = Vec::new();
        while let Some(key) = map.next_key::<String>()? {
            entries.push((key, map.next_value()?));
        }
        Ok(Tree::Entries(entries))
    }
}

/// A value and the end of the input, or the error with its position.
type Outcome<T> = Result<T, (String, usize, usize)>;

fn whole<'de, T: Deserialize<'de>, R: quarm_json::de::Read<'de>>(
    mut de: Deserializer<R>,
) -> Outcome<T> {
    let read = T::deserialize(&mut de).and_then(|value| de.end().map(|()| value));
    read.map_err(|error| (error.to_string(), error.line(), error.column()))
}

/// Reads `bytes` as `T` from a slice, from text when it is UTF-8, and
/// from a reader one byte per call (the plain path), and checks that all
/// agree; returns the plain path's outcome.
fn agree<T: DeserializeOwned + PartialEq + Debug>(bytes: &[u8]) -> Outcome<T> {
    let plain: Outcome<T> = whole(Deserializer::from_reader(bytes));
    let slice: Outcome<T> = whole(Deserializer::from_slice(bytes));
    let shown = || String::from_utf8_lossy(&bytes[..bytes.len().min(80)]).into_owned();
    assert_eq!(slice, plain, "slice against reader: {:?}", shown());
    if let Ok(text) = std::str::from_utf8(bytes) {
        let text_outcome: Outcome<T> = whole(Deserializer::from_str(text));
        assert_eq!(text_outcome, plain, "text against reader: {:?}", shown());
    }
    plain
}

/// Every target that reads any document.
fn agree_on_all_targets(bytes: &[u8]) {
    let _ = agree::<Value>(bytes);
    let tree = agree::<Tree>(bytes);
    let ignored = agree::<IgnoredAny>(bytes);
    // Skipping checks the same grammar as reading, and stops at the same
    // place (errors in values also name their path).
    let at = |outcome: Result<(), (String, usize, usize)>| {
        outcome.map_err(|(_, line, column)| (line, column))
    };
    assert_eq!(at(tree.map(|_| ())), at(ignored.map(|_| ())));
}

/// xorshift64*: a small deterministic generator, so that a failure repeats.
struct Random(u64);

impl Random {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_F491_4F6C_DD1D)
    }

    fn below(&mut self, bound: usize) -> usize {
        (self.next() % bound as u64) as usize
    }

    fn pick<T: Copy>(&mut self, items: &[T]) -> T {
        items[self.below(items.len())]
    }
}

/// Whitespace of every length up to two blocks, mostly indentation.
fn whitespace(random: &mut Random, out: &mut Vec<u8>) {
    match random.below(4) {
        0 => {}
        1 => out.push(b' '),
        2 => {
            out.push(b'\n');
            let indent = random.below(40);
            out.resize(out.len() + indent, b' ');
        }
        _ => {
            for _ in 0..random.below(40) {
                out.push(random.pick(b" \n\t\r"));
            }
        }
    }
}

const SIMPLE_ESCAPES: [&[u8]; 8] = [
    b"\\\"", b"\\\\", b"\\/", b"\\b", b"\\f", b"\\n", b"\\r", b"\\t",
];

const UNICODE_ESCAPES: [&[u8]; 7] = [
    b"\\u00e9",
    b"\\u0000",
    b"\\u20AC",
    b"\\uFFFF",
    b"\\ud83d\\ude00",
    b"\\uD800\\uDC00",
    b"\\uDBFF\\uDFFF",
];

const CHARACTERS: [&str; 5] = ["\u{e9}", "\u{20ac}", "\u{1f600}", "\u{7ff}", "\u{ffff}"];

/// Bytes that make a string invalid.
const BROKEN: [&[u8]; 13] = [
    b"\\x",
    b"\\u12",
    b"\\u12g4",
    b"\\ud800",
    b"\\ud800\\u0041",
    b"\\udc00",
    b"\\ud800x",
    b"\x01",
    b"\x1f",
    b"\xff",
    b"\xe2\x82",
    b"\xc3",
    b"\xed\xa0\x80",
];

/// A string: runs of plain text of every length, escapes (alone and in
/// runs), multi-byte characters, and now and then something invalid.
fn string(random: &mut Random, out: &mut Vec<u8>) {
    out.push(b'"');
    for _ in 0..random.below(6) {
        match random.below(12) {
            0..=4 => {
                for _ in 0..random.below(40) {
                    out.push(random.pick(b"abcdefghij KLMN0123456789-_/.:<>=!?"));
                }
            }
            5 => {
                for _ in 0..1 + random.below(4) {
                    out.extend_from_slice(random.pick(&SIMPLE_ESCAPES));
                }
            }
            6 => out.extend_from_slice(random.pick(&UNICODE_ESCAPES)),
            7 => out.extend_from_slice(random.pick(&CHARACTERS).as_bytes()),
            8 if random.below(4) == 0 => out.extend_from_slice(random.pick(&BROKEN)),
            _ => {}
        }
    }
    out.push(b'"');
}

const LITERALS: [&[u8]; 5] = [b"null", b"true", b"false", b"nul", b"tru"];

fn number(random: &mut Random, out: &mut Vec<u8>) {
    let text = match random.below(8) {
        0 => random.next().to_string(),
        1 => format!("-{}", random.next() >> random.below(64)),
        2 => format!("{}.{}", random.below(1000), random.next() % 1_000_000),
        3 => format!("{}e{}", random.below(100), random.below(400) as i64 - 200),
        4 => format!("-0.{:0>20}", random.next()),
        5 => "123456789012345678901234567890".to_owned(),
        6 => random
            .pick(&["0", "-0", "1.5E+3", "01", "1.", "-", "2e", "1e999"])
            .to_owned(),
        _ => random.below(100).to_string(),
    };
    out.extend_from_slice(text.as_bytes());
}

fn value(random: &mut Random, depth: usize, out: &mut Vec<u8>) {
    whitespace(random, out);
    let kinds = if depth > 4 { 5 } else { 7 };
    match random.below(kinds) {
        0 => out.extend_from_slice(random.pick(&LITERALS)),
        1 | 2 => string(random, out),
        3 | 4 => number(random, out),
        5 => {
            out.push(b'[');
            for index in 0..random.below(5) {
                if index > 0 {
                    out.push(b',');
                }
                value(random, depth + 1, out);
            }
            whitespace(random, out);
            out.push(b']');
        }
        _ => {
            out.push(b'{');
            for index in 0..random.below(5) {
                if index > 0 {
                    out.push(b',');
                }
                whitespace(random, out);
                string(random, out);
                whitespace(random, out);
                out.push(b':');
                value(random, depth + 1, out);
            }
            whitespace(random, out);
            out.push(b'}');
        }
    }
    whitespace(random, out);
}

#[test]
fn random_documents_read_alike_from_every_source() {
    let mut random = Random(0x9E37_79B9_7F4A_7C15);
    let mut parsed = 0;
    for _ in 0..3000 {
        let mut document = Vec::new();
        value(&mut random, 0, &mut document);
        if agree::<Value>(&document).is_ok() {
            parsed += 1;
        }
        agree_on_all_targets(&document);
        // Cut anywhere, and damaged at one byte.
        let cut = random.below(document.len() + 1);
        agree_on_all_targets(&document[..cut]);
        let at = random.below(document.len());
        let mut damaged = document.clone();
        damaged[at] = random.pick(b"\"\\{}[],: \nx\x00\xff");
        agree_on_all_targets(&damaged);
    }
    // The generator makes both valid and invalid documents.
    assert!((500..2500).contains(&parsed), "{parsed} of 3000 parsed");
}

/// The typed targets of literals and integers (`bool`, `()`, options of
/// them, integers of several widths, sequences of them) on a table of
/// scalars, damaged literals and integers of every length, alone, between
/// whitespace and in arrays, and every prefix of each: the slice's whole
/// literal compares and its eight-digit integer steps give what the
/// one-byte reader gives.
#[test]
fn literals_and_integers_read_alike_into_typed_targets() {
    fn check_all(bytes: &[u8]) {
        let _ = agree::<bool>(bytes);
        let _ = agree::<()>(bytes);
        let _ = agree::<Option<bool>>(bytes);
        let _ = agree::<Option<()>>(bytes);
        let _ = agree::<u64>(bytes);
        let _ = agree::<i64>(bytes);
        let _ = agree::<u8>(bytes);
        let _ = agree::<i128>(bytes);
        let _ = agree::<Option<u64>>(bytes);
        let _ = agree::<Vec<Option<bool>>>(bytes);
        let _ = agree::<Vec<()>>(bytes);
        let _ = agree::<Vec<u64>>(bytes);
        let _ = agree::<Vec<i64>>(bytes);
    }
    let mut scalars: Vec<String> = [
        "true", "false", "null", "tru", "fals", "nul", "truex", "nullnull", "trUe", "trux",
        "falsy", "nulL", "f", "t", "n", "\"true\"", "0", "-0", "01", "-", "1.5", "2e3", "1E-2",
        "255", "256", "-1",
    ]
    .iter()
    .map(|text| text.to_string())
    .collect();
    for len in 1..=22 {
        let digits: String = "98765432109876543210987".chars().take(len).collect();
        scalars.push(digits.clone());
        scalars.push(format!("-{digits}"));
        scalars.push(format!("{digits}.5"));
        scalars.push(format!("{digits}x"));
    }
    for scalar in &scalars {
        for document in [
            scalar.clone(),
            format!(" \n  {scalar}\n "),
            format!("[{scalar}]"),
            format!("[ {scalar} , {scalar} ]"),
            format!("[{scalar},null,true]"),
        ] {
            let bytes = document.as_bytes();
            for end in 0..=bytes.len() {
                check_all(&bytes[..end]);
            }
        }
    }
    // The values themselves, against the standard library's parse (of the
    // texts that JSON allows: no leading zeros).
    for scalar in &scalars {
        let digits = scalar.trim_start_matches('-');
        if digits.len() > 1 && digits.starts_with('0') {
            continue;
        }
        if let Ok(expected) = scalar.parse::<i128>() {
            let read = quarm_json::from_str::<i128>(scalar).ok();
            assert_eq!(read, Some(expected), "{scalar}");
        }
    }
}

/// The benchmark document `name`; `None` where the documents are not shipped.
fn document(name: &str) -> Option<Vec<u8>> {
    let path = data::path(&format!("json-benchmark-data/{name}"))?;
    Some(fs::read(&path).unwrap_or_else(|error| panic!("{}: {error}", path.display())))
}

/// The first `len` bytes of `bytes` or more, up to the end of the value
/// (array element or object entry) being read there, closed by the
/// brackets still open: a valid document of the same text.
fn excerpt(bytes: &[u8], len: usize) -> Vec<u8> {
    let mut open = Vec::new();
    let mut in_string = false;
    let mut escaped = false;
    for (index, &byte) in bytes.iter().enumerate() {
        if in_string {
            match byte {
                _ if escaped => escaped = false,
                b'\\' => escaped = true,
                b'"' => in_string = false,
                _ => {}
            }
            continue;
        }
        match byte {
            b'"' => in_string = true,
            b'[' => open.push(b']'),
            b'{' => open.push(b'}'),
            b']' | b'}' => {
                open.pop();
            }
            b',' if index >= len => {
                let mut excerpt = bytes[..index].to_vec();
                excerpt.extend(open.iter().rev());
                return excerpt;
            }
            _ => {}
        }
    }
    bytes.to_vec()
}

/// Every prefix of an excerpt of each benchmark document reads alike from
/// every source (a prefix of the whole document each time would take
/// quadratic time), as does the whole document, into its derived struct
/// too.
#[test]
fn benchmark_documents_and_every_prefix_of_an_excerpt_read_alike() {
    fn check<T: DeserializeOwned + PartialEq + Debug>(name: &str) {
        let Some(bytes) = document(name) else {
            return;
        };
        assert!(agree::<T>(&bytes).is_ok(), "{name}");
        assert!(agree::<Value>(&bytes).is_ok(), "{name}");
        let excerpt = excerpt(&bytes, 1200);
        assert!(agree::<Value>(&excerpt).is_ok(), "excerpt of {name}");
        for end in 0..excerpt.len() {
            let prefix = &excerpt[..end];
            let _ = agree::<T>(prefix);
            agree_on_all_targets(prefix);
        }
    }
    check::<documents::canada::Canada>("canada.json");
    check::<documents::citm::CitmCatalog>("citm_catalog.json");
    check::<documents::twitter::Twitter>("twitter.json");
}
