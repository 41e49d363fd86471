//! Builds a `Value` straight from the input, in a loop with explicit
//! stacks instead of one visitor call per level: nesting costs heap, not
//! stack, and every finished array and object is allocated once at its
//! exact size.
//!
//! The bytes read, the errors and their positions are those of the
//! visitor path (`deserialize_any` with `Value`'s visitor), which other
//! deserializers still take.

use crate::error::{Error, ErrorCode, Found, Result, Segment};
use crate::number_parse::ParsedNumber;
use crate::read::{Read, Reference};
use crate::value::{Map, Value};

use super::Deserializer;

/// An array or object being read.
struct Open {
    is_object: bool,
    /// Where its elements (or entries' values) start in `Stacks::values`.
    values_start: usize,
    /// Where its keys start in `Stacks::keys`.
    keys_start: usize,
}

/// The finished values and keys of every open container, innermost last.
#[derive(Default)]
struct Stacks {
    open: Vec<Open>,
    values: Vec<Value>,
    keys: Vec<String>,
}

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
                let error = self.error_through_open(error, &stacks);
                drop_in_a_loop(stacks.values);
                Err(error)
            }
        }
    }

    fn build_into(&mut self, stacks: &mut Stacks) -> Result<Value> {
        let mut next = Next::Value;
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
                        self.read.discard();
                        stacks.open.push(Open {
                            is_object: false,
                            values_start: stacks.values.len(),
                            keys_start: stacks.keys.len(),
                        });
                        match self.skip_whitespace()? {
                            Some(b']') => {
                                self.read.discard();
                                self.leave_container();
                                stacks.open.pop();
                                Value::Array(Vec::new())
                            }
                            _ => continue,
                        }
                    }
                    Some(b'{') => {
                        self.enter_container()?;
                        self.read.discard();
                        stacks.open.push(Open {
                            is_object: true,
                            values_start: stacks.values.len(),
                            keys_start: stacks.keys.len(),
                        });
                        match self.skip_whitespace()? {
                            Some(b'}') => {
                                self.read.discard();
                                self.leave_container();
                                stacks.open.pop();
                                Value::Object(Map::new())
                            }
                            first => {
                                self.read_key(first, stacks)?;
                                continue;
                            }
                        }
                    }
                    other => {
                        return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other))))
                    }
                };
                match stacks.open.is_empty() {
                    true => return Ok(scalar),
                    false => stacks.values.push(scalar),
                }
            }
            // A value is finished inside the innermost container.
            let Some(open) = stacks.open.last() else {
                unreachable!("a finished value outside any container returns")
            };
            let is_object = open.is_object;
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
                let values = stacks.values.split_off(open.values_start);
                let keys = stacks.keys.split_off(open.keys_start);
                // Of duplicate keys the last wins, as with `insert`.
                Value::Object(keys.into_iter().zip(values).collect::<Map>())
            } else {
                Value::Array(take_elements(&mut stacks.values, open.values_start))
            };
            match stacks.open.is_empty() {
                true => return Ok(finished),
                false => stacks.values.push(finished),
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
        stacks.keys.push(key);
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
        let mut keys_end = stacks.keys.len();
        for open in stacks.open.iter().rev() {
            let segment = if open.is_object {
                stacks.keys[open.keys_start..keys_end]
                    .last()
                    .map(|key| Segment::Key(key.as_str().into()))
            } else {
                Some(Segment::Index(values_end - open.values_start))
            };
            error = match segment {
                Some(segment) => error.through(segment, position.line, position.column),
                None => error.with_position_if_missing(position.line, position.column),
            };
            values_end = open.values_start;
            keys_end = open.keys_start;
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
