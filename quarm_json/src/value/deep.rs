//! Dropping and cloning `Value`s of any depth with bounded stack use, so
//! that a value built by hand thousands of levels deep cannot exhaust the
//! stack. (`Value` itself has no `Drop`, so that it can be taken apart by
//! pattern; the drop of `Map` does the work.)
//! (Documents read by the parser are at most 128 levels deep, and the
//! serializer refuses deeper values.)

use std::fmt;
use std::mem;

use quarm::ser::{self, Serialize, SerializeMap, SerializeSeq, Serializer};

use crate::value::{Map, Value};

/// Whether the value is an array or object with something in it.
#[inline]
fn has_children(value: &Value) -> bool {
    match value {
        Value::Array(elements) => !elements.is_empty(),
        Value::Object(map) => !map.is_empty(),
        _ => false,
    }
}

/// How many levels of nested containers a drop empties by recursion before
/// it hands deeper ones to its loop: deep enough that parsed documents
/// (at most 128 levels) rarely reach the loop, shallow enough that the
/// stack it uses stays small.
const DIRECT_DROP_DEPTH: usize = 32;

/// Drops the values of a map (the entry point of `Map`'s drop) with
/// bounded recursion and a loop beyond it, so that dropping an object of
/// any depth, and anything inside it, uses a small, fixed amount of stack,
/// while each value is visited once.
pub(crate) fn drop_values(values: impl Iterator<Item = Value>) {
    let mut deeper = Vec::new();
    for mut value in values {
        release(&mut value, 0, &mut deeper);
        mem::forget(value);
    }
    while let Some(mut value) = deeper.pop() {
        release(&mut value, 0, &mut deeper);
    }
}

/// Drops the elements of an array. Each element is first emptied in place
/// (see `release`), so that none of them holds memory any more and the
/// buffer is freed without a call to each element's drop.
#[inline(never)]
fn drop_elements(mut elements: Vec<Value>, depth: usize, deeper: &mut Vec<Value>) {
    for element in &mut elements {
        release(element, depth, deeper);
    }
    // SAFETY: a length of 0 is within any capacity and leaves no element
    // to read. Forgetting the elements frees nothing that needs freeing:
    // `release` left each one as null, a boolean, a number, or an empty
    // string, array or object without an allocation of its own.
    unsafe { elements.set_len(0) };
}

/// Drops the entries of an object in one pass. Each value is emptied (see
/// `release`) and then forgotten rather than dropped: it holds no memory
/// any more, and skipping its drop keeps the loop free of calls for leaves.
/// The emptied map left behind has nothing for its own drop to do.
#[inline(never)]
fn drop_entries(map: Map, depth: usize, deeper: &mut Vec<Value>) {
    match map.into_flat() {
        // The usual form, walked without asking which form at each entry.
        Ok(entries) => {
            for (key, mut value) in entries {
                drop(key);
                release(&mut value, depth, deeper);
                mem::forget(value);
            }
        }
        Err(map) => {
            for mut value in map.into_values() {
                release(&mut value, depth, deeper);
                mem::forget(value);
            }
        }
    }
}

/// Frees what `value` holds, leaving it without memory of its own: its
/// children are dropped by recursion up to `DIRECT_DROP_DEPTH` levels below
/// the caller; a container beyond that moves onto `deeper` for the caller's
/// loop (leaving null).
#[inline(always)]
fn release(value: &mut Value, depth: usize, deeper: &mut Vec<Value>) {
    match value {
        Value::Null | Value::Bool(_) | Value::Number(_) => {}
        Value::String(text) => drop(mem::take(text)),
        Value::Array(_) | Value::Object(_) if depth >= DIRECT_DROP_DEPTH && has_children(value) => {
            defer(value, deeper);
        }
        Value::Array(elements) => drop_elements(mem::take(elements), depth + 1, deeper),
        Value::Object(map) => drop_entries(mem::take(map), depth + 1, deeper),
    }
}

/// Moves a container too deep for recursion onto `deeper`, leaving null.
#[cold]
#[inline(never)]
fn defer(value: &mut Value, deeper: &mut Vec<Value>) {
    deeper.push(mem::take(value));
}

/// A container being copied: the rest of its source and the copy so far.
enum Copying<'a> {
    Array {
        source: std::slice::Iter<'a, Value>,
        copy: Vec<Value>,
    },
    Object {
        source: crate::value::Iter<'a>,
        copy: Map,
        /// The key of the entry whose value is being copied below.
        key: Option<String>,
    },
}

impl<'a> Copying<'a> {
    fn start(value: &'a Value) -> Option<Copying<'a>> {
        match value {
            Value::Array(elements) if !elements.is_empty() => Some(Copying::Array {
                source: elements.iter(),
                copy: Vec::with_capacity(elements.len()),
            }),
            Value::Object(map) if !map.is_empty() => Some(Copying::Object {
                source: map.iter(),
                copy: Map::new(),
                key: None,
            }),
            _ => None,
        }
    }

    /// Adds a finished copy of the current child.
    fn push(&mut self, value: Value) {
        match self {
            Copying::Array { copy, .. } => copy.push(value),
            Copying::Object { copy, key, .. } => {
                if let Some(key) = key.take() {
                    copy.insert(key, value);
                }
            }
        }
    }

    /// The next child to copy, or `None` when all are copied.
    fn next_child(&mut self) -> Option<&'a Value> {
        match self {
            Copying::Array { source, .. } => source.next(),
            Copying::Object { source, key, .. } => {
                let (name, value) = source.next()?;
                *key = Some(name.clone());
                Some(value)
            }
        }
    }

    fn finish(self) -> Value {
        match self {
            Copying::Array { copy, .. } => Value::Array(copy),
            Copying::Object { copy, .. } => Value::Object(copy),
        }
    }
}

/// A copy of a value without nested containers.
fn shallow_clone(value: &Value) -> Value {
    match value {
        Value::Null => Value::Null,
        Value::Bool(flag) => Value::Bool(*flag),
        Value::Number(number) => Value::Number(*number),
        Value::String(text) => Value::String(text.clone()),
        Value::Array(_) => Value::Array(Vec::new()),
        Value::Object(_) => Value::Object(Map::new()),
    }
}

impl Clone for Value {
    fn clone(&self) -> Value {
        let Some(root) = Copying::start(self) else {
            return shallow_clone(self);
        };
        let mut stack = vec![root];
        loop {
            let top = stack.last_mut().expect("the root is on the stack");
            match top.next_child() {
                Some(child) => match Copying::start(child) {
                    Some(nested) => stack.push(nested),
                    None => top.push(shallow_clone(child)),
                },
                None => {
                    let done = stack.pop().expect("the root is on the stack").finish();
                    match stack.last_mut() {
                        Some(parent) => parent.push(done),
                        None => return done,
                    }
                }
            }
        }
    }
}

/// The deepest nesting of arrays and objects that `Debug`, `Serialize` and
/// `from_value` handle, the parser's limit: the outermost container is
/// level 1. Hand-built values beyond it print a marker (`Array([..])`,
/// `Object({..})`) and are refused with an error by the others, instead of
/// exhausting the stack.
pub(crate) const MAX_DEPTH: usize = crate::error::DEPTH_LIMIT;

fn too_deep() -> String {
    format!(
        "recursion limit exceeded: arrays and objects nested deeper than {} levels",
        MAX_DEPTH
    )
}

/// A value inside `depth` arrays and objects of the value being written.
pub(crate) struct SerializeAt<'a> {
    value: &'a Value,
    depth: usize,
}

impl<'a> SerializeAt<'a> {
    pub(crate) fn root(value: &'a Value) -> Self {
        SerializeAt { value, depth: 0 }
    }

    fn child(&self, value: &'a Value) -> Self {
        SerializeAt {
            value,
            depth: self.depth + 1,
        }
    }
}

impl Serialize for SerializeAt<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.value {
            Value::Null => serializer.serialize_unit(),
            Value::Bool(value) => serializer.serialize_bool(*value),
            Value::Number(number) => number.serialize(serializer),
            Value::String(text) => serializer.serialize_str(text),
            Value::Array(_) | Value::Object(_) if self.depth >= MAX_DEPTH => {
                Err(ser::Error::custom(too_deep()))
            }
            Value::Array(elements) => {
                let mut seq = serializer.serialize_seq(Some(elements.len()))?;
                for element in elements {
                    seq.serialize_element(&self.child(element))?;
                }
                seq.end()
            }
            Value::Object(map) => {
                let mut state = serializer.serialize_map(Some(map.len()))?;
                for (key, value) in map {
                    state.serialize_entry(key, &self.child(value))?;
                }
                state.end()
            }
        }
    }
}

/// `Debug` of a value inside `depth` arrays and objects, in the form a
/// derived `Debug` would print.
struct DebugAt<'a> {
    value: &'a Value,
    depth: usize,
}

impl fmt::Debug for DebugAt<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let child = |value| DebugAt {
            value,
            depth: self.depth + 1,
        };
        match self.value {
            Value::Null => f.write_str("Null"),
            Value::Bool(value) => f.debug_tuple("Bool").field(value).finish(),
            // `Number(3)`: the number's own `Debug` names it already.
            Value::Number(number) => fmt::Debug::fmt(number, f),
            Value::String(text) => f.debug_tuple("String").field(text).finish(),
            Value::Array(elements) if self.depth >= MAX_DEPTH && !elements.is_empty() => {
                f.write_str("Array([..])")
            }
            Value::Object(map) if self.depth >= MAX_DEPTH && !map.is_empty() => {
                f.write_str("Object({..})")
            }
            Value::Array(elements) => f
                .debug_tuple("Array")
                .field(&DebugList(elements.iter().map(child).collect()))
                .finish(),
            Value::Object(map) => f
                .debug_tuple("Object")
                .field(&DebugEntries(
                    map.iter().map(|(key, value)| (key, child(value))).collect(),
                ))
                .finish(),
        }
    }
}

struct DebugList<'a>(Vec<DebugAt<'a>>);

impl fmt::Debug for DebugList<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(&self.0).finish()
    }
}

struct DebugEntries<'a>(Vec<(&'a String, DebugAt<'a>)>);

impl fmt::Debug for DebugEntries<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map()
            .entries(self.0.iter().map(|(key, value)| (key, value)))
            .finish()
    }
}

impl fmt::Debug for Value {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        DebugAt {
            value: self,
            depth: 0,
        }
        .fmt(f)
    }
}

/// An error if `value` nests arrays and objects deeper than `MAX_DEPTH`;
/// checked without recursion.
pub(crate) fn check_depth(value: &Value) -> crate::error::Result<()> {
    let mut pending = vec![(value, 0usize)];
    while let Some((value, depth)) = pending.pop() {
        let children: Box<dyn Iterator<Item = &Value>> = match value {
            Value::Array(elements) => Box::new(elements.iter()),
            Value::Object(map) => Box::new(map.values()),
            _ => continue,
        };
        if depth >= MAX_DEPTH {
            return Err(crate::error::Error::message(too_deep()));
        }
        pending.extend(
            children
                .filter(|child| matches!(child, Value::Array(_) | Value::Object(_)))
                .map(|child| (child, depth + 1)),
        );
    }
    Ok(())
}
