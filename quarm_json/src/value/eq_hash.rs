//! `==` and `Hash` for `Value` and `Map` with bounded recursion and an
//! explicit stack beyond it, so that values of any depth compare and hash
//! on a small stack, while shallow values (every parsed document, mostly)
//! are handled by plain recursion.

use std::hash::{Hash, Hasher};

use crate::value::{Map, Value};

/// How many levels of nested containers are walked by recursion before
/// deeper ones go onto the stack of pending work.
const DIRECT_DEPTH: usize = 32;

/// Pairs of values still to compare.
type Pairs<'a> = Vec<(&'a Value, &'a Value)>;

/// Whether two values are equal: the same kind and content; objects with
/// the same entries in whatever order.
pub(crate) fn values_equal(a: &Value, b: &Value) -> bool {
    let mut pending = Vec::new();
    equal_at(a, b, 0, &mut pending) && pending_equal(pending)
}

/// Whether two maps have the same entries.
pub(crate) fn maps_equal(a: &Map, b: &Map) -> bool {
    let mut pending = Vec::new();
    entries_equal(a, b, 0, &mut pending) && pending_equal(pending)
}

fn pending_equal(mut pending: Pairs<'_>) -> bool {
    while let Some((a, b)) = pending.pop() {
        if !equal_at(a, b, 0, &mut pending) {
            return false;
        }
    }
    true
}

/// Compares two values `depth` levels below where the walk started;
/// children past `DIRECT_DEPTH` go onto `pending` instead.
fn equal_at<'a>(a: &'a Value, b: &'a Value, depth: usize, pending: &mut Pairs<'a>) -> bool {
    match (a, b) {
        (Value::Null, Value::Null) => true,
        (Value::Bool(a), Value::Bool(b)) => a == b,
        (Value::Number(a), Value::Number(b)) => a == b,
        (Value::String(a), Value::String(b)) => a == b,
        (Value::Array(a), Value::Array(b)) => {
            a.len() == b.len()
                && a.iter()
                    .zip(b)
                    .all(|(a, b)| child_equal(a, b, depth, pending))
        }
        (Value::Object(a), Value::Object(b)) => entries_equal(a, b, depth, pending),
        _ => false,
    }
}

/// Compares sizes and keys, and the values as children.
fn entries_equal<'a>(a: &'a Map, b: &'a Map, depth: usize, pending: &mut Pairs<'a>) -> bool {
    if a.len() != b.len() {
        return false;
    }
    // Sorted maps hold equal keys in the same order.
    #[cfg(not(feature = "preserve_order"))]
    return a
        .iter()
        .zip(b)
        .all(|((key_a, a), (key_b, b))| key_a == key_b && child_equal(a, b, depth, pending));
    #[cfg(feature = "preserve_order")]
    return a.iter().all(|(key, a)| {
        b.get(key)
            .is_some_and(|b| child_equal(a, b, depth, pending))
    });
}

#[inline]
fn child_equal<'a>(a: &'a Value, b: &'a Value, depth: usize, pending: &mut Pairs<'a>) -> bool {
    if depth < DIRECT_DEPTH {
        equal_at(a, b, depth + 1, pending)
    } else {
        pending.push((a, b));
        true
    }
}

/// Hashes a value so that equal values hash alike: a tag per kind, the
/// length of each container, its children (object entries in key order).
/// Children past `DIRECT_DEPTH` are hashed after the rest, from the stack:
/// equal values have the same shape, so they still hash the same sequence.
pub(crate) fn hash_value<H: Hasher>(value: &Value, state: &mut H) {
    let mut pending = Vec::new();
    hash_at(value, state, 0, &mut pending);
    hash_pending(pending, state);
}

/// Hashes a map as its value would be hashed, without the kind's tag.
pub(crate) fn hash_map<H: Hasher>(map: &Map, state: &mut H) {
    let mut pending = Vec::new();
    hash_entries(map, state, 0, &mut pending);
    hash_pending(pending, state);
}

/// Work deferred past `DIRECT_DEPTH`: a value, or an entry's key and value.
enum Item<'a> {
    Value(&'a Value),
    Entry(&'a String, &'a Value),
}

fn hash_pending<H: Hasher>(mut pending: Vec<Item<'_>>, state: &mut H) {
    while let Some(item) = pending.pop() {
        match item {
            Item::Value(value) => hash_at(value, state, 0, &mut pending),
            Item::Entry(key, value) => {
                key.hash(state);
                hash_at(value, state, 0, &mut pending);
            }
        }
    }
}

/// Hashes `value`, `depth` levels below where the walk started.
fn hash_at<'a, H: Hasher>(
    value: &'a Value,
    state: &mut H,
    depth: usize,
    pending: &mut Vec<Item<'a>>,
) {
    match value {
        Value::Null => state.write_u8(0),
        Value::Bool(flag) => {
            state.write_u8(1);
            flag.hash(state);
        }
        Value::Number(number) => {
            state.write_u8(2);
            number.hash(state);
        }
        Value::String(text) => {
            state.write_u8(3);
            text.hash(state);
        }
        Value::Array(elements) => {
            state.write_u8(4);
            state.write_usize(elements.len());
            if depth < DIRECT_DEPTH {
                for element in elements {
                    hash_at(element, state, depth + 1, pending);
                }
            } else {
                pending.extend(elements.iter().rev().map(Item::Value));
            }
        }
        Value::Object(map) => {
            state.write_u8(5);
            hash_entries(map, state, depth, pending);
        }
    }
}

/// Hashes the size of `map` and its entries in key order, so that equal
/// maps hash alike whatever their order.
fn hash_entries<'a, H: Hasher>(
    map: &'a Map,
    state: &mut H,
    depth: usize,
    pending: &mut Vec<Item<'a>>,
) {
    state.write_usize(map.len());
    #[cfg(not(feature = "preserve_order"))]
    let entries = map.iter();
    #[cfg(feature = "preserve_order")]
    let entries = {
        let mut sorted: Vec<(&String, &Value)> = map.iter().collect();
        sorted.sort_unstable_by_key(|(key, _)| *key);
        sorted.into_iter()
    };
    if depth < DIRECT_DEPTH {
        for (key, value) in entries {
            key.hash(state);
            hash_at(value, state, depth + 1, pending);
        }
    } else {
        pending.extend(entries.rev().map(|(key, value)| Item::Entry(key, value)));
    }
}

impl PartialEq for Value {
    fn eq(&self, other: &Value) -> bool {
        values_equal(self, other)
    }
}

impl Eq for Value {}

impl Hash for Value {
    fn hash<H: Hasher>(&self, state: &mut H) {
        hash_value(self, state);
    }
}
