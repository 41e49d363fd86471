//! `==` and `Hash` for `Value` and `Map` with an explicit stack instead of
//! recursion, so that values of any depth compare and hash safely.

use std::hash::{Hash, Hasher};

use crate::value::{Map, Value};

/// Whether two values are equal: the same kind and content; objects with
/// the same entries in whatever order.
pub(crate) fn values_equal(a: &Value, b: &Value) -> bool {
    let mut pending = Vec::new();
    shallow_equal(a, b, &mut pending) && pending_equal(pending)
}

/// Whether two maps have the same entries.
pub(crate) fn maps_equal(a: &Map, b: &Map) -> bool {
    let mut pending = Vec::new();
    entries_equal(a, b, &mut pending) && pending_equal(pending)
}

/// Pairs of children still to compare.
type Pairs<'a> = Vec<(&'a Value, &'a Value)>;

fn pending_equal(mut pending: Pairs<'_>) -> bool {
    while let Some((a, b)) = pending.pop() {
        if !shallow_equal(a, b, &mut pending) {
            return false;
        }
    }
    true
}

/// Compares kinds and leaves; the children of two containers of the same
/// size go onto `pending`.
fn shallow_equal<'a>(a: &'a Value, b: &'a Value, pending: &mut Pairs<'a>) -> bool {
    match (a, b) {
        (Value::Null, Value::Null) => true,
        (Value::Bool(a), Value::Bool(b)) => a == b,
        (Value::Number(a), Value::Number(b)) => a == b,
        (Value::String(a), Value::String(b)) => a == b,
        (Value::Array(a), Value::Array(b)) => {
            if a.len() != b.len() {
                return false;
            }
            pending.extend(a.iter().zip(b));
            true
        }
        (Value::Object(a), Value::Object(b)) => entries_equal(a, b, pending),
        _ => false,
    }
}

/// Compares sizes and keys; the pairs of values go onto `pending`.
fn entries_equal<'a>(a: &'a Map, b: &'a Map, pending: &mut Pairs<'a>) -> bool {
    if a.len() != b.len() {
        return false;
    }
    // Sorted maps hold equal keys in the same order.
    #[cfg(not(feature = "preserve_order"))]
    return a
        .iter()
        .zip(b)
        .all(|((key_a, a), (key_b, b))| key_a == key_b && push(pending, a, b));
    #[cfg(feature = "preserve_order")]
    return a
        .iter()
        .all(|(key, a)| b.get(key).is_some_and(|b| push(pending, a, b)));
}

fn push<'a>(pending: &mut Pairs<'a>, a: &'a Value, b: &'a Value) -> bool {
    pending.push((a, b));
    true
}

/// What is still to hash, in order from the top of the stack.
enum Item<'a> {
    Value(&'a Value),
    Key(&'a String),
}

/// Hashes a value so that equal values hash alike: a tag per kind, the
/// length of each container, then its children in order (object entries
/// in key order).
pub(crate) fn hash_value<H: Hasher>(value: &Value, state: &mut H) {
    let mut pending = Vec::new();
    hash_shallow(value, state, &mut pending);
    hash_pending(pending, state);
}

/// Hashes a map as its value would be hashed, without the kind's tag.
pub(crate) fn hash_map<H: Hasher>(map: &Map, state: &mut H) {
    let mut pending = Vec::new();
    push_entries(map, state, &mut pending);
    hash_pending(pending, state);
}

fn hash_pending<H: Hasher>(mut pending: Vec<Item<'_>>, state: &mut H) {
    while let Some(item) = pending.pop() {
        match item {
            Item::Value(value) => hash_shallow(value, state, &mut pending),
            Item::Key(key) => key.hash(state),
        }
    }
}

fn hash_shallow<'a, H: Hasher>(value: &'a Value, state: &mut H, pending: &mut Vec<Item<'a>>) {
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
            pending.extend(elements.iter().rev().map(Item::Value));
        }
        Value::Object(map) => {
            state.write_u8(5);
            push_entries(map, state, pending);
        }
    }
}

/// Hashes the size of `map` and puts its entries onto `pending`, in key
/// order, so that equal maps hash alike whatever their order.
fn push_entries<'a, H: Hasher>(map: &'a Map, state: &mut H, pending: &mut Vec<Item<'a>>) {
    state.write_usize(map.len());
    #[cfg(not(feature = "preserve_order"))]
    let entries = map.iter();
    #[cfg(feature = "preserve_order")]
    let entries = {
        let mut sorted: Vec<(&String, &Value)> = map.iter().collect();
        sorted.sort_unstable_by_key(|(key, _)| *key);
        sorted.into_iter()
    };
    for (key, value) in entries.rev() {
        pending.push(Item::Value(value));
        pending.push(Item::Key(key));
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
