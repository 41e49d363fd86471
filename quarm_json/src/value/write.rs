//! Writing a `Value` as JSON text with an explicit stack instead of
//! recursion, so that `Display` writes a value of any depth; the text is
//! the same as the serializer's.

use std::io::{self, Write};

use crate::escape::write_string;
use crate::format::Formatter;
use crate::value::{map, Value};

/// An array or object being written: the rest of its children, and
/// whether one has been written yet.
enum Open<'a> {
    Array {
        rest: std::slice::Iter<'a, Value>,
        first: bool,
    },
    Object {
        rest: map::Iter<'a>,
        first: bool,
    },
}

/// Writes `value` through `formatter`, in the order the serializer calls
/// the same hooks.
pub(crate) fn write_value<W: ?Sized + Write, F: Formatter>(
    writer: &mut W,
    formatter: &mut F,
    value: &Value,
) -> io::Result<()> {
    let mut open: Vec<Open<'_>> = Vec::new();
    let mut next = Some(value);
    loop {
        if let Some(value) = next.take() {
            match value {
                Value::Null => writer.write_all(b"null")?,
                Value::Bool(true) => writer.write_all(b"true")?,
                Value::Bool(false) => writer.write_all(b"false")?,
                Value::Number(number) => write!(writer, "{number}")?,
                Value::String(text) => write_string(writer, text)?,
                Value::Array(elements) => {
                    formatter.begin_array(writer)?;
                    open.push(Open::Array {
                        rest: elements.iter(),
                        first: true,
                    });
                    // The new array is on top: go on with its first child.
                }
                Value::Object(map) => {
                    formatter.begin_object(writer)?;
                    open.push(Open::Object {
                        rest: map.iter(),
                        first: true,
                    });
                }
            }
        }
        let Some(top) = open.last_mut() else {
            return Ok(());
        };
        // Close the child just written (if any), then open the next one or
        // close the container.
        match top {
            Open::Array { rest, first } => {
                if !*first {
                    formatter.end_array_value(writer)?;
                }
                match rest.next() {
                    Some(element) => {
                        formatter.begin_array_value(writer, *first)?;
                        *first = false;
                        next = Some(element);
                    }
                    None => {
                        formatter.end_array(writer)?;
                        open.pop();
                    }
                }
            }
            Open::Object { rest, first } => {
                if !*first {
                    formatter.end_object_value(writer)?;
                }
                match rest.next() {
                    Some((key, value)) => {
                        formatter.begin_object_key(writer, *first)?;
                        *first = false;
                        write_string(writer, key)?;
                        formatter.begin_object_value(writer)?;
                        next = Some(value);
                    }
                    None => {
                        formatter.end_object(writer)?;
                        open.pop();
                    }
                }
            }
        }
    }
}
