//! `Value`: any JSON document as plain data.

use std::fmt;
use std::io;
use std::str::FromStr;

use crate::error::Error;
use crate::format::{CompactFormatter, PrettyFormatter};

pub(crate) mod de;
mod deep;
mod eq_hash;
mod from;
mod index;
pub mod map;
mod number;
#[cfg(feature = "preserve_order")]
mod ordered;
mod partial_eq;
mod pointer;
mod ser;
#[cfg(not(feature = "preserve_order"))]
mod sorted;
mod write;

pub use self::de::from_value;
pub use self::index::Index;
pub use self::map::{IntoIter, Iter, IterMut, Keys, Map, Values};
pub use self::number::Number;
pub use self::ser::{to_value, Serializer};
#[cfg(feature = "raw_value")]
pub use crate::raw::{to_raw_value, RawValue};

/// Any JSON value.
///
/// `Value` implements `Serialize` and `Deserialize`, so it can stand for
/// any part of a document in a derived type, and `Deserializer` (owned and
/// by reference), so that `from_value` turns it into other types. It is
/// `Eq` and `Hash` (numbers are never NaN), so it fits in types deriving
/// them and in hashed sets. `Value` has no `Drop` of its own, so it is
/// taken apart by moving out of it (`match v { Value::Object(m) => .. }`).
///
/// Cloning, `==`, `Hash` and `Display` handle values of any depth on a
/// small stack (a loop, or a few dozen levels of recursion and a loop
/// beyond). So does dropping an object: a `Map` empties everything nested
/// in it that way, so values of any depth with an object near the top are
/// safe to drop. Arrays nested directly in arrays, from the top down to the
/// first object, are dropped by the compiler's own recursive drop: about
/// 100 bytes of stack a level in optimized builds (twice that unoptimized),
/// so a million such levels need a large stack. `Debug` prints a marker
/// past 128 nested arrays and objects; serializing and `from_value` refuse
/// such values with an error, as the parser does.
#[derive(Default)]
pub enum Value {
    /// `null`
    #[default]
    Null,
    /// `true` or `false`
    Bool(bool),
    /// A number.
    Number(Number),
    /// A string.
    String(String),
    /// An array.
    Array(Vec<Value>),
    /// An object, its entries sorted by key (in insertion order with the
    /// `preserve_order` feature).
    Object(Map),
}

impl Value {
    /// Whether the value is `null`.
    pub fn is_null(&self) -> bool {
        matches!(self, Value::Null)
    }

    /// Whether the value is `true` or `false`.
    pub fn is_boolean(&self) -> bool {
        matches!(self, Value::Bool(_))
    }

    /// Whether the value is a number.
    pub fn is_number(&self) -> bool {
        matches!(self, Value::Number(_))
    }

    /// Whether the value is an integer that fits `i64`.
    pub fn is_i64(&self) -> bool {
        self.as_number().is_some_and(Number::is_i64)
    }

    /// Whether the value is a non-negative integer that fits `u64`.
    pub fn is_u64(&self) -> bool {
        self.as_number().is_some_and(Number::is_u64)
    }

    /// Whether the value is a number stored as a float (written with a
    /// fraction or an exponent, or beyond 64 bits).
    pub fn is_f64(&self) -> bool {
        self.as_number().is_some_and(Number::is_f64)
    }

    /// Whether the value is a string.
    pub fn is_string(&self) -> bool {
        matches!(self, Value::String(_))
    }

    /// Whether the value is an array.
    pub fn is_array(&self) -> bool {
        matches!(self, Value::Array(_))
    }

    /// Whether the value is an object.
    pub fn is_object(&self) -> bool {
        matches!(self, Value::Object(_))
    }

    /// `Some(())` if the value is `null`.
    pub fn as_null(&self) -> Option<()> {
        self.is_null().then_some(())
    }

    /// The boolean, if the value is one.
    pub fn as_bool(&self) -> Option<bool> {
        match self {
            Value::Bool(value) => Some(*value),
            _ => None,
        }
    }

    /// The number, if the value is one.
    pub fn as_number(&self) -> Option<&Number> {
        match self {
            Value::Number(number) => Some(number),
            _ => None,
        }
    }

    /// The number as `i64`, if the value is an integer in range.
    pub fn as_i64(&self) -> Option<i64> {
        self.as_number().and_then(Number::as_i64)
    }

    /// The number as `u64`, if the value is a non-negative integer in range.
    pub fn as_u64(&self) -> Option<u64> {
        self.as_number().and_then(Number::as_u64)
    }

    /// The number as `f64`, if the value is a number.
    pub fn as_f64(&self) -> Option<f64> {
        self.as_number().and_then(Number::as_f64)
    }

    /// The string, if the value is one.
    pub fn as_str(&self) -> Option<&str> {
        match self {
            Value::String(text) => Some(text),
            _ => None,
        }
    }

    /// The elements, if the value is an array.
    pub fn as_array(&self) -> Option<&Vec<Value>> {
        match self {
            Value::Array(elements) => Some(elements),
            _ => None,
        }
    }

    /// The elements, mutably, if the value is an array.
    pub fn as_array_mut(&mut self) -> Option<&mut Vec<Value>> {
        match self {
            Value::Array(elements) => Some(elements),
            _ => None,
        }
    }

    /// The entries, if the value is an object.
    pub fn as_object(&self) -> Option<&Map> {
        match self {
            Value::Object(map) => Some(map),
            _ => None,
        }
    }

    /// The entries, mutably, if the value is an object.
    pub fn as_object_mut(&mut self) -> Option<&mut Map> {
        match self {
            Value::Object(map) => Some(map),
            _ => None,
        }
    }

    /// The entry of an object (`value.get("key")`) or the element of an
    /// array (`value.get(0)`), if there is one.
    pub fn get<I: Index>(&self, index: I) -> Option<&Value> {
        index.index_into(self)
    }

    /// The entry of an object or the element of an array, mutably, if
    /// there is one.
    pub fn get_mut<I: Index>(&mut self, index: I) -> Option<&mut Value> {
        index.index_into_mut(self)
    }

    /// The name of the kind of value, for messages.
    pub(crate) fn kind(&self) -> &'static str {
        match self {
            Value::Null => "null",
            Value::Bool(_) => "boolean",
            Value::Number(_) => "number",
            Value::String(_) => "string",
            Value::Array(_) => "array",
            Value::Object(_) => "object",
        }
    }

    /// Replaces the value with `null` and returns it.
    pub fn take(&mut self) -> Value {
        std::mem::take(self)
    }
}

/// Writes into a `fmt::Formatter` through `io::Write`.
struct FmtWriter<'a, 'b> {
    formatter: &'a mut fmt::Formatter<'b>,
}

impl io::Write for FmtWriter<'_, '_> {
    fn write(&mut self, bytes: &[u8]) -> io::Result<usize> {
        // The serializer writes whole UTF-8 pieces (ASCII punctuation or
        // whole escaped runs of a `&str`).
        let text = std::str::from_utf8(bytes)
            .map_err(|error| io::Error::new(io::ErrorKind::InvalidData, error))?;
        self.formatter.write_str(text).map_err(io::Error::other)?;
        Ok(bytes.len())
    }

    fn flush(&mut self) -> io::Result<()> {
        Ok(())
    }
}

/// The value as compact JSON; `{:#}` for pretty JSON. The text is what
/// `to_string` and `to_string_pretty` give, but `Display` writes a value
/// of any depth (with a loop, not recursion) where the serializer stops at
/// 128 levels, so it never fails on a value: `value.to_string()` cannot
/// panic. Only a failing `fmt::Write` underneath makes it return an error.
impl fmt::Display for Value {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let pretty = f.alternate();
        let mut writer = FmtWriter { formatter: f };
        let result = if pretty {
            write::write_value(&mut writer, &mut PrettyFormatter::new(), self)
        } else {
            write::write_value(&mut writer, &mut CompactFormatter, self)
        };
        result.map_err(|_| fmt::Error)
    }
}

/// Parses JSON text.
impl FromStr for Value {
    type Err = Error;

    fn from_str(text: &str) -> Result<Value, Error> {
        crate::from_str(text)
    }
}
