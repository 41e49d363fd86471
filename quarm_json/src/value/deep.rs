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

/// Drops what `values` hold without recursion: each nested array or object
/// that has children is moved onto a local stack (leaving null), and each
/// one taken from the stack gives up its own nested containers the same
/// way before it drops, by then holding only leaves and empty containers.
/// A map's drop calls this for its values, so an object of any depth, and
/// anything inside it, drops on a small stack; the stack is only allocated
/// for nested containers.
pub(crate) fn drop_nested<'a>(values: impl Iterator<Item = &'a mut Value>) {
    let mut pending = Vec::new();
    move_nested(values, &mut pending);
    while let Some(mut value) = pending.pop() {
        match &mut value {
            Value::Array(elements) => move_nested(elements.iter_mut(), &mut pending),
            Value::Object(map) => move_nested(map.values_mut(), &mut pending),
            _ => {}
        }
    }
}

#[inline]
fn move_nested<'a>(values: impl Iterator<Item = &'a mut Value>, pending: &mut Vec<Value>) {
    for value in values {
        if has_children(value) {
            pending.push(mem::take(value));
        }
    }
}

/// A container being copied: the rest of its source and the copy so far.
enum Copying<'a> {
    Array {
        source: std::slice::Iter<'a, Value>,
        copy: Vec<Value>,
    },
    Object {
        source: crate::value::map::Iter<'a>,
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
            Value::Number(number) => f.debug_tuple("Number").field(number).finish(),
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
