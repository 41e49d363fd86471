//! Builds a `Value` straight from the input, in a loop with explicit
//! stacks instead of one visitor call per level: nesting costs heap, not
//! stack, and every finished array and object is allocated once at its
//! exact size.
//!
//! The bytes read, the errors and their positions are those of the
//! visitor path (`deserialize_any` with `Value`'s visitor), which other
//! deserializers still take.

use std::mem;

use crate::error::{Error, ErrorCode, Found, Result, Segment};
use crate::number::parse::ParsedNumber;
use crate::read::{Read, Reference};
use crate::value::{Map, Value};

#[cfg(not(feature = "preserve_order"))]
use super::key_orders::Arranged;
use super::Deserializer;

/// An array or object being read.
struct Open {
    is_object: bool,
    /// Where its elements start in `Stacks::values`.
    values_start: usize,
    /// Where its entries start in `Stacks::entries`.
    entries_start: usize,
}

/// The finished elements and entries of every open container, innermost
/// last. An object's entries are kept as the pairs its map stores, so
/// that finishing it copies them once into their own allocation.
#[derive(Default)]
struct Stacks {
    open: Vec<Open>,
    values: Vec<Value>,
    /// The entries read so far; the last one's value is null until the
    /// value after its key is finished.
    entries: Vec<(String, Value)>,
    /// How many of `open` are objects.
    objects_open: usize,
    /// Sorted maps: the key orders of recent objects.
    #[cfg(not(feature = "preserve_order"))]
    key_orders: super::key_orders::KeyOrders,
}

impl Stacks {
    /// Makes a finished value the value of the entry whose key was read
    /// last, in the innermost container, an object.
    #[inline(always)]
    fn set_entry_value(&mut self, value: Value) {
        let entry = self.entries.last_mut();
        let slot = &mut entry.expect("an entry's value follows its key").1;
        // What is replaced is the null pushed with the key, which holds
        // nothing: forgetting it saves a call to drop it.
        mem::forget(mem::replace(slot, value));
    }

    /// The map of the innermost object, whose entries are those on the
    /// stack from `open`'s start on.
    fn finish_object(&mut self, open: &Open) -> Map {
        let start = open.entries_start;
        #[cfg(not(feature = "preserve_order"))]
        match self.key_orders.arrange(&mut self.entries[start..]) {
            Arranged::InPlace { distinct: true } => {
                return Map::from_ascending_entries(self.entries.split_off(start));
            }
            Arranged::InPlace { distinct: false } => {}
            Arranged::Order(order) => {
                // Each entry moves once, straight into its place. The
                // emptied ones left on the stack hold nothing (an empty
                // key and null): forgetting them saves a drop call each.
                let pending = &mut self.entries[start..];
                let entries = order
                    .iter()
                    .map(|&at| mem::take(&mut pending[at as usize]))
                    .collect();
                self.entries.drain(start..).for_each(mem::forget);
                return Map::from_ascending_entries(entries);
            }
        }
        // One allocation at the exact size, one copy. Of duplicate keys
        // the last wins, as with `insert`.
        self.entries.split_off(start).into_iter().collect()
    }
}

/// Arrays nested directly in arrays from the top of a value drop by the
/// compiler's recursion (an object drops what it holds in a loop), about
/// 100 bytes of stack a level, twice that unoptimized. Past this many
/// such levels (only reachable with a raised depth limit) the value would
/// not fit the stack budget when dropped, so building it is an error
/// instead.
const ROOT_ARRAY_CHAIN_LIMIT: usize = crate::error::DEEP_NESTING_STACK_BUDGET / 256;

/// What the loop does after a value is finished.
enum Next {
    /// Read a value: an element, or an entry's value after its colon.
    Value,
    /// Look for `,` or the end of the innermost container.
    Separator,
}

impl<'de, R: Read<'de>> Deserializer<R> {
    /// Reads one value as a `Value`.
    pub(super) fn build_value(&mut self) -> Result<Value> {
        let mut stacks = Stacks::default();
        match self.build_into(&mut stacks) {
            Ok(value) => Ok(value),
            Err(error) => {
                // The containers still open are left, as the visitor path
                // leaves them on an error.
                for _ in &stacks.open {
                    self.leave_container();
                }
                let error = self.error_through_open(error, &stacks);
                let mut pending = stacks.values;
                pending.extend(stacks.entries.into_iter().map(|(_, value)| value));
                drop_in_a_loop(pending);
                Err(error)
            }
        }
    }

    fn build_into(&mut self, stacks: &mut Stacks) -> Result<Value> {
        let mut next = Next::Value;
        // Whether the innermost open container is an object: read for every
        // finished value, so kept here rather than looked up on the stack.
        let mut in_object = false;
        loop {
            if let Next::Value = next {
                let scalar = match self.skip_whitespace()? {
                    Some(b'"') => match self.parse_str()? {
                        Reference::Borrowed(text) => Value::String(text.to_owned()),
                        Reference::Copied(text) => Value::String(text.to_owned()),
                    },
                    Some(b'-' | b'0'..=b'9') => match self.parse_number()? {
                        ParsedNumber::PosInt(value) => Value::from(value),
                        ParsedNumber::NegInt(value) => Value::from(value),
                        ParsedNumber::Float(value) => Value::from(value),
                    },
                    Some(b'n') => {
                        self.parse_literal("null")?;
                        Value::Null
                    }
                    Some(b't') => {
                        self.parse_literal("true")?;
                        Value::Bool(true)
                    }
                    Some(b'f') => {
                        self.parse_literal("false")?;
                        Value::Bool(false)
                    }
                    Some(b'[') => {
                        self.enter_container()?;
                        if stacks.objects_open == 0 && stacks.open.len() >= ROOT_ARRAY_CHAIN_LIMIT {
                            self.leave_container();
                            return Err(self.error(ErrorCode::StackBudgetExceeded(self.depth)));
                        }
                        self.read.discard();
                        stacks.open.push(Open {
                            is_object: false,
                            values_start: stacks.values.len(),
                            entries_start: stacks.entries.len(),
                        });
                        match self.skip_whitespace()? {
                            Some(b']') => {
                                self.read.discard();
                                self.leave_container();
                                stacks.open.pop();
                                Value::Array(Vec::new())
                            }
                            _ => {
                                in_object = false;
                                continue;
                            }
                        }
                    }
                    Some(b'{') => {
                        self.enter_container()?;
                        self.read.discard();
                        stacks.open.push(Open {
                            is_object: true,
                            values_start: stacks.values.len(),
                            entries_start: stacks.entries.len(),
                        });
                        stacks.objects_open += 1;
                        match self.skip_whitespace()? {
                            Some(b'}') => {
                                self.read.discard();
                                self.leave_container();
                                stacks.open.pop();
                                stacks.objects_open -= 1;
                                Value::Object(Map::new())
                            }
                            first => {
                                self.read_key(first, stacks)?;
                                in_object = true;
                                continue;
                            }
                        }
                    }
                    other => {
                        return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other))))
                    }
                };
                if stacks.open.is_empty() {
                    return Ok(scalar);
                }
                if in_object {
                    stacks.set_entry_value(scalar);
                } else {
                    stacks.values.push(scalar);
                }
            }
            // A value is finished inside the innermost container.
            let is_object = in_object;
            match self.skip_whitespace()? {
                Some(b',') => {
                    self.read.discard();
                    let after = self.skip_whitespace()?;
                    if is_object {
                        if after == Some(b'}') {
                            return Err(self.error(ErrorCode::TrailingCommaInObject));
                        }
                        self.read_key(after, stacks)?;
                    } else if after == Some(b']') {
                        return Err(self.error(ErrorCode::TrailingCommaInArray));
                    }
                    next = Next::Value;
                    continue;
                }
                Some(b']') if !is_object => {}
                Some(b'}') if is_object => {}
                other if is_object => {
                    return Err(
                        self.error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other)))
                    )
                }
                other => {
                    return Err(
                        self.error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other)))
                    )
                }
            }
            self.read.discard();
            self.leave_container();
            let Some(open) = stacks.open.pop() else {
                unreachable!("the innermost container was just seen")
            };
            let finished = if open.is_object {
                stacks.objects_open -= 1;
                Value::Object(stacks.finish_object(&open))
            } else {
                Value::Array(take_elements(&mut stacks.values, open.values_start))
            };
            match stacks.open.last() {
                None => return Ok(finished),
                Some(open) if open.is_object => {
                    in_object = true;
                    stacks.set_entry_value(finished);
                }
                Some(_) => {
                    in_object = false;
                    stacks.values.push(finished);
                }
            }
            next = Next::Separator;
        }
    }

    /// Reads the key whose first byte `first` was peeked and the colon
    /// after it.
    fn read_key(&mut self, first: Option<u8>, stacks: &mut Stacks) -> Result<()> {
        if first != Some(b'"') {
            return Err(self.error(ErrorCode::ExpectedKey(Found::from_peek(first))));
        }
        let key = match self.parse_str()? {
            Reference::Borrowed(text) => text.to_owned(),
            Reference::Copied(text) => text.to_owned(),
        };
        stacks.entries.push((key, Value::Null));
        self.parse_colon()
    }

    /// Passes an error out of every open container, innermost first, as
    /// the visitor path does: the element or entry being read names its
    /// place in the error's path.
    #[cold]
    #[inline(never)]
    fn error_through_open(&self, mut error: Error, stacks: &Stacks) -> Error {
        let position = self.read.position();
        let mut values_end = stacks.values.len();
        let mut entries_end = stacks.entries.len();
        for open in stacks.open.iter().rev() {
            let segment = if open.is_object {
                stacks.entries[open.entries_start..entries_end]
                    .last()
                    .map(|(key, _)| Segment::Key(key.as_str().into()))
            } else {
                Some(Segment::Index(values_end - open.values_start))
            };
            error = match segment {
                Some(segment) => error.through(segment, position.line, position.column),
                None => error.with_position_if_missing(position.line, position.column),
            };
            values_end = open.values_start;
            entries_end = open.entries_start;
        }
        error
    }
}

/// The elements of a finished array, the values of `stack` from `start`
/// on, in a vector of their own at its exact size. An array that fills
/// most of the stack takes the stack's buffer (shrunk in place) and leaves
/// a new stack for the few values before it: the largest array of a
/// document is then not held twice at the peak.
fn take_elements(stack: &mut Vec<Value>, start: usize) -> Vec<Value> {
    let len = stack.len() - start;
    if len < 1024 || len < stack.capacity() / 2 {
        return stack.split_off(start);
    }
    let before: Vec<Value> = stack.drain(..start).collect();
    let mut elements = std::mem::replace(stack, before);
    elements.shrink_to_fit();
    elements
}

/// Drops values without recursion: the finished elements of a failed parse
/// may be arrays nested as deep as the limit allows (objects drop in a loop
/// of their own).
#[cold]
fn drop_in_a_loop(mut pending: Vec<Value>) {
    while let Some(value) = pending.pop() {
        if let Value::Array(elements) = value {
            pending.extend(elements);
        }
    }
}

#[cfg(test)]
mod tests {
    //! The builder against the visitor path, which every other deserializer
    //! takes: the same value, or the same error at the same position, and
    //! the same bytes consumed, on random, damaged and truncated documents.

    use quarm::de::Deserializer as _;

    use crate::de::{Deserializer, IoRead, Read, SliceRead};
    use crate::value::de::ValueVisitor;

    /// What one path makes of a document: the value or the error's text,
    /// and the offset where reading stopped.
    fn outcome<'de, R: Read<'de>>(mut de: Deserializer<R>, built: bool) -> (String, usize) {
        let result = if built {
            de.build_value()
        } else {
            (&mut de).deserialize_any(ValueVisitor)
        };
        let text = match result {
            Ok(value) => format!("ok {value:?}"),
            Err(error) => format!("error {error} path {}", error.path()),
        };
        (text, de.byte_offset())
    }

    fn assert_paths_agree(text: &[u8], with_reader: bool) {
        let slice = |built| {
            let mut de = Deserializer::new(SliceRead::new(text));
            de.set_depth_limit(200);
            outcome(de, built)
        };
        let expected = slice(false);
        assert_eq!(slice(true), expected, "{:?}", String::from_utf8_lossy(text));
        if with_reader {
            let reader = |built| outcome(Deserializer::new(IoRead::new(text)), built);
            assert_eq!(
                reader(true),
                reader(false),
                "{:?}",
                String::from_utf8_lossy(text)
            );
        }
    }

    /// A small deterministic generator, so the test needs no crates.
    struct Random(u64);

    impl Random {
        fn below(&mut self, bound: u64) -> u64 {
            self.0 ^= self.0 << 13;
            self.0 ^= self.0 >> 7;
            self.0 ^= self.0 << 17;
            self.0 % bound
        }

        fn pick<'a>(&mut self, choices: &[&'a str]) -> &'a str {
            choices[self.below(choices.len() as u64) as usize]
        }
    }

    /// A random document, `depth` levels at most, mostly valid.
    fn document(random: &mut Random, depth: usize, out: &mut String) {
        const SCALARS: &[&str] = &[
            "0",
            "-0",
            "1.5e3",
            "-12",
            "18446744073709551616",
            "1e400",
            "3.14159",
            "true",
            "false",
            "null",
            "\"\"",
            "\"plain\"",
            "\"esc\\n\\u00e9\\ud83d\\ude00\"",
            "\"\u{e9}t\u{e9}\"",
            "\"bad\\q\"",
            "01",
            "1.",
            "tru",
            "\"\\ud800\"",
        ];
        const SPACE: &[&str] = &["", "", " ", "\n  ", "\t"];
        out.push_str(random.pick(SPACE));
        match random.below(if depth == 0 { 1 } else { 4 }) {
            0 => out.push_str(random.pick(SCALARS)),
            1 => {
                out.push('[');
                for index in 0..random.below(5) {
                    if index > 0 {
                        out.push_str(random.pick(&[",", ",", ",", "", ",,"]));
                    }
                    document(random, depth - 1, out);
                }
                out.push_str(random.pick(SPACE));
                out.push_str(random.pick(&["]", "]", "]", "}", ",]"]));
            }
            _ => {
                out.push('{');
                for index in 0..random.below(5) {
                    if index > 0 {
                        out.push_str(random.pick(&[",", ",", ",", "", ",,"]));
                    }
                    out.push_str(random.pick(SPACE));
                    out.push_str(random.pick(&["\"a\"", "\"b\"", "\"a\"", "\"k\\\"ey\"", "c"]));
                    out.push_str(random.pick(SPACE));
                    out.push_str(random.pick(&[":", ":", ":", ""]));
                    document(random, depth - 1, out);
                }
                out.push_str(random.pick(SPACE));
                out.push_str(random.pick(&["}", "}", "}", "]", ",}"]));
            }
        }
        out.push_str(random.pick(SPACE));
    }

    #[test]
    fn random_documents_and_their_prefixes() {
        let mut random = Random(0x2545_F491_4F6C_DD1D);
        for round in 0..1500 {
            let mut text = String::new();
            document(&mut random, 1 + round % 6, &mut text);
            let bytes = text.as_bytes();
            for end in 0..=bytes.len() {
                assert_paths_agree(&bytes[..end], true);
            }
        }
        // Nesting around the limit of 200 set above.
        for depth in [199, 200, 201] {
            let text = "[{\"k\":".repeat(depth / 2) + "1" + &"}]".repeat(depth / 2);
            assert_paths_agree(text.as_bytes(), true);
        }
    }

    /// Arrays of records with many keys, as the builder reorders them from
    /// the orders of earlier objects: repeated, reordered, sorted, with one
    /// key twice (the last value wins) and interleaved with other shapes;
    /// against the same maps built by `insert`. (Nested values take the
    /// builder on the visitor path too, so that path is no reference here.)
    #[test]
    fn records_with_many_keys() {
        use crate::value::{Map, Value};
        let names: Vec<String> = (0..14).map(|i| format!("f{}", (i * 5) % 14)).collect();
        let mut reordered = names.clone();
        reordered.swap(2, 9);
        let mut sorted = names.clone();
        sorted.sort();
        let mut with_duplicate = names.clone();
        with_duplicate[11] = with_duplicate[3].clone();
        let mut fewer = names.clone();
        fewer.pop();
        let shapes = [
            &names,
            &names,
            &reordered,
            &names,
            &sorted,
            &with_duplicate,
            &fewer,
            &names,
        ];
        let mut texts = Vec::new();
        let mut expected = Vec::new();
        for (tag, names) in shapes.iter().enumerate() {
            let mut fields = Vec::new();
            let mut map = Map::new();
            for (i, name) in names.iter().enumerate() {
                fields.push(format!("\"{name}\":{}", tag * 100 + i));
                map.insert(name.clone(), Value::from((tag * 100 + i) as u64));
            }
            texts.push(format!("{{{}}}", fields.join(",")));
            expected.push(Value::Object(map));
        }
        let text = format!("[{}]", texts.join(","));
        let parsed: Value = crate::from_str(&text).unwrap();
        let expected = Value::Array(expected);
        assert_eq!(parsed, expected);
        assert_eq!(
            crate::to_string(&parsed).unwrap(),
            crate::to_string(&expected).unwrap()
        );
    }

    #[test]
    fn prefixes_of_the_benchmark_documents() {
        let directory =
            std::path::Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/data/json-benchmark-data");
        for name in ["canada.json", "citm_catalog.json", "twitter.json"] {
            let text = std::fs::read(directory.join(name)).unwrap();
            // Every prefix of the start, then cuts spread over the whole.
            let cuts = (0..=2000).chain((0..=16).map(|step| step * text.len() / 16));
            for end in cuts {
                assert_paths_agree(&text[..end], false);
            }
        }
    }
}
