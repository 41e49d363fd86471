//! Dropping and cloning `Value`s of any depth without recursion, so that a
//! value built by hand thousands of levels deep cannot exhaust the stack.
//! (Documents read by the parser are at most 128 levels deep, and the
//! serializer refuses deeper values.)

use std::mem;

use crate::value::{Map, Number, Value};

/// Whether the value holds other values whose drop or clone would recurse.
fn has_children(value: &Value) -> bool {
    match value {
        Value::Array(elements) => !elements.is_empty(),
        Value::Object(map) => !map.is_empty(),
        _ => false,
    }
}

/// Moves the values nested in `value` that hold values themselves onto
/// `pending`; the others are dropped here, without recursion.
fn detach_nested(value: &mut Value, pending: &mut Vec<Value>) {
    match value {
        Value::Array(elements) if elements.iter().any(has_children) => {
            pending.extend(elements.drain(..).filter(has_children));
        }
        Value::Object(map) if map.values().any(has_children) => {
            let entries = mem::replace(map, Map::new());
            pending.extend(
                entries
                    .into_iter()
                    .map(|(_, value)| value)
                    .filter(has_children),
            );
        }
        _ => {}
    }
}

impl Drop for Value {
    fn drop(&mut self) {
        let mut pending = Vec::new();
        detach_nested(self, &mut pending);
        while let Some(mut value) = pending.pop() {
            detach_nested(&mut value, &mut pending);
            // `value` now holds no nested containers: its drop is shallow.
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
        Value::Number(number) => Value::Number(number.clone()),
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

/// The contents of a `Value`, moved out: `Value` has a `Drop`, so it cannot
/// be taken apart by value directly.
pub(crate) enum Parts {
    Null,
    Bool(bool),
    Number(Number),
    String(String),
    Array(Vec<Value>),
    Object(Map),
}

impl Value {
    /// Moves the contents out, leaving an empty shell to drop.
    pub(crate) fn into_parts(mut self) -> Parts {
        match &mut self {
            Value::Null => Parts::Null,
            Value::Bool(flag) => Parts::Bool(*flag),
            Value::Number(number) => Parts::Number(number.clone()),
            Value::String(text) => Parts::String(mem::take(text)),
            Value::Array(elements) => Parts::Array(mem::take(elements)),
            Value::Object(map) => Parts::Object(mem::replace(map, Map::new())),
        }
    }
}

impl Parts {
    pub(crate) fn into_value(self) -> Value {
        match self {
            Parts::Null => Value::Null,
            Parts::Bool(flag) => Value::Bool(flag),
            Parts::Number(number) => Value::Number(number),
            Parts::String(text) => Value::String(text),
            Parts::Array(elements) => Value::Array(elements),
            Parts::Object(map) => Value::Object(map),
        }
    }
}
