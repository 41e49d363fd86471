//! A fast, strict JSON format for the quarm data model.
//!
//! ```
//! let value: quarm_json::Value = quarm_json::from_str(r#"{"a": [1, 2.5, "x"]}"#).unwrap();
//! assert_eq!(value["a"][1].as_f64(), Some(2.5));
//! assert_eq!(quarm_json::to_string(&value).unwrap(), r#"{"a":[1,2.5,"x"]}"#);
//! ```
//!
//! # Mapping
//!
//! Structs and maps are objects; map keys that are integers, floats, bools
//! or chars are written as strings and read back. Tuples, tuple structs,
//! sequences and byte arrays are arrays. A newtype struct is its inner
//! value; unit and unit structs are `null`; `Option` is `null` or the
//! value. A unit variant is `"Name"`, every other variant a one-entry object
//! `{"Name": content}`. Structs are also read from arrays of their fields.
//! Non-finite floats are written as `null`.
//!
//! # Strictness
//!
//! Input must be RFC 8259 JSON: no trailing commas, comments, byte order
//! mark or trailing characters; strings must be UTF-8 without control
//! characters or lone surrogates. Arrays and objects may nest 128 levels
//! deep. Integers are exact within `i64`/`u64` (and within `i128`/`u128`
//! when such a type is asked for); every other number is the correctly
//! rounded `f64`. Floats are written in the shortest form that reads back
//! as the same value (of two shortest candidates the even one). Every
//! error carries line and column (columns count characters).
//!
//! # Values
//!
//! [`Value`] holds any document. Its objects ([`Map`]) are sorted by key,
//! so output is deterministic and key order does not affect equality; of
//! duplicate keys the last one wins. (Derived structs report duplicate
//! fields as errors.) Numbers ([`Number`]) keep integers exact.
//!
//! # Input and output
//!
//! `from_str` and `from_slice` lend strings without escapes to the value
//! (`&'a str` fields); `from_reader` reads through its own buffer. All three
//! require the input to end after the value. `to_string`, `to_vec` and
//! `to_writer` write compact JSON, the `_pretty` forms indent by two spaces.
#![doc = include_str!("../docs/value.md")]

#[macro_use]
mod forward;

mod de;
mod decimal;
mod error;
mod escape;
pub mod format;
mod key;
mod lemire;
#[doc(hidden)]
pub mod macros;
mod number_parse;
mod number_write;
mod powers_of_five;
mod read;
mod ser;
mod shortest;
mod shortest_tables;
pub mod value;

pub use crate::de::{from_reader, from_slice, from_str};
pub use crate::error::{Category, Error, Result};
pub use crate::format::{CompactFormatter, Formatter, PrettyFormatter};
pub use crate::ser::{
    to_string, to_string_pretty, to_vec, to_vec_pretty, to_writer, to_writer_pretty, Serializer,
};
pub use crate::value::{from_value, map, to_value, Map, Number, Value};
