//! A fast, strict JSON format for the quarm data model.
//!
//! Derive `Serialize` and `Deserialize` for your types and read and write
//! them with [`from_str`], [`from_slice`], [`from_reader`], [`to_string`],
//! [`to_vec`] and [`to_writer`]; hold any document in a [`Value`].
//!
//! ```
//! use quarm::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Config {
//!     name: String,
//!     port: u16,
//!     #[quarm(default)]
//!     tags: Vec<String>,
//! }
//!
//! let config: Config = quarm_json::from_str(r#"{"name": "api", "port": 8080}"#).unwrap();
//! assert_eq!(config, Config { name: "api".into(), port: 8080, tags: vec![] });
//! assert_eq!(
//!     quarm_json::to_string(&config).unwrap(),
//!     r#"{"name":"api","port":8080,"tags":[]}"#
//! );
//!
//! let value: quarm_json::Value = quarm_json::from_str(r#"{"a": [1, 2.5, "x"]}"#).unwrap();
//! assert_eq!(value["a"][1].as_f64(), Some(2.5));
//! assert_eq!(quarm_json::to_string(&value).unwrap(), r#"{"a":[1,2.5,"x"]}"#);
//! ```
//!
//! # What the crate offers
//!
//! | Item | API | Example |
//! | --- | --- | --- |
//! | Values and maps: `json!`, indexing, pointers, comparisons, `Eq`/`Hash`, [`Map`] | [`Value`], [`Map`], [`Number`], [`json!`] | [below](#working-with-value) |
//! | Conversions by value | [`to_value`], [`from_value`] | [below](#conversions) |
//! | A public deserializer | [`Deserializer`]: `from_str`, `from_slice`, `from_reader`, `from_buf_reader`, `end`, `set_depth_limit` | [below](#reading-step-by-step) |
//! | Several values from one input | [`Deserializer::into_iter`], [`StreamDeserializer`], `byte_offset` | [below](#streams) |
//! | A public serializer | [`ser::Serializer`], [`ser::Formatter`], [`ser::CompactFormatter`], [`ser::PrettyFormatter`] | [below](#writing-with-a-formatter) |
//! | Module paths | [`de`], [`ser`], [`error`], [`value`], next to the root re-exports | [below](#module-paths) |
//! | Raw sub-documents (feature `raw_value`) | `value::RawValue`, `value::to_raw_value` | [below](#raw-values) |
//! | Errors with position and path | [`Error::line`], [`Error::column`], [`Error::path`], [`Error::classify`], [`Error::io_error_kind`] | [below](#errors) |
//!
//! ## Reading step by step
//!
//! `&mut Deserializer` is a `quarm::Deserializer`. Read a value, then check
//! with [`Deserializer::end`] that only whitespace follows. For trusted
//! input, [`Deserializer::set_depth_limit`] raises the nesting limit of 128
//! levels to another bound. `Value`, skipped values and `RawValue` are read
//! without recursion and nest that deep on any thread; derived types
//! recurse per level, and deep input for them ends in an error within a
//! stack budget ([`de::DEEP_NESTING_STACK_BUDGET`], which also gives the
//! stack a level needs), never in a stack overflow.
//!
//! ```
//! use quarm::Deserialize;
//! use quarm_json::{Deserializer, Value};
//!
//! let mut de = Deserializer::from_str(r#"{"id": 1} trailing"#);
//! let value = Value::deserialize(&mut de).unwrap();
//! assert_eq!(value["id"], Value::from(1u64));
//! assert!(de.end().is_err());
//!
//! let deep = format!("{}{}", "[".repeat(200), "]".repeat(200));
//! assert!(quarm_json::from_str::<Value>(&deep).is_err());
//! let mut de = Deserializer::from_str(&deep);
//! de.set_depth_limit(200);
//! assert!(Value::deserialize(&mut de).is_ok());
//! ```
//!
//! ## Streams
//!
//! [`Deserializer::into_iter`] reads values separated by whitespace
//! (newline-delimited JSON, log files) or written back to back, from a
//! string, bytes or a reader. A bad record is reported with its line and
//! column, and ends the stream: it never skips silently.
//!
//! ```
//! use quarm::Deserialize;
//!
//! #[derive(Deserialize)]
//! struct Event { level: String, message: String }
//!
//! let log = "{\"level\":\"info\",\"message\":\"up\"}\n{\"level\":\"warn\",\"message\":\"slow\"}\n";
//! let mut warnings = 0;
//! // A file or socket goes in a `BufReader`; here the bytes are the buffer.
//! for event in quarm_json::Deserializer::from_buf_reader(log.as_bytes()).into_iter::<Event>() {
//!     let event = event.unwrap();
//!     if event.level == "warn" {
//!         warnings += 1;
//!         assert_eq!(event.message, "slow");
//!     }
//! }
//! assert_eq!(warnings, 1);
//! ```
//!
//! ## Writing with a formatter
//!
//! ```
//! use quarm::Serialize;
//! use quarm_json::ser::{PrettyFormatter, Serializer};
//!
//! let mut out = Vec::new();
//! let mut ser = Serializer::with_formatter(&mut out, PrettyFormatter::with_indent(b"    "));
//! vec![1, 2].serialize(&mut ser).unwrap();
//! assert_eq!(String::from_utf8(out).unwrap(), "[\n    1,\n    2\n]");
//! ```
//!
//! ## Module paths
//!
//! ```
//! use quarm_json::de::{from_str, Deserializer, StreamDeserializer};
//! use quarm_json::error::{Category, Error, Result};
//! use quarm_json::ser::{CompactFormatter, Formatter, PrettyFormatter, Serializer};
//! use quarm_json::value::{from_value, to_value, Map, Number, Value};
//!
//! let stream: StreamDeserializer<_, Value> = Deserializer::from_str("1 2").into_iter();
//! assert_eq!(stream.count(), 2);
//! let error: Error = from_str::<Value>("[").unwrap_err();
//! assert_eq!(error.classify(), Category::Eof);
//! let result: Result<Number> = from_str("1.5");
//! assert_eq!(result.unwrap().as_f64(), Some(1.5));
//! # let _ = (from_value::<Value>, to_value::<Value>, Map::new(), CompactFormatter);
//! # fn takes_formatter<F: Formatter>(_: Serializer<Vec<u8>, F>) {}
//! # takes_formatter(Serializer::with_formatter(Vec::new(), PrettyFormatter::new()));
//! ```
//!
//! ## Raw values
//!
//! With feature `raw_value`, `&RawValue` (lent from `from_str`/`from_slice`
//! input) and `Box<RawValue>` keep a sub-document as written and serialize
//! it back byte for byte; `to_raw_value` writes a value into one.
//!
#![cfg_attr(feature = "raw_value", doc = "```")]
#![cfg_attr(not(feature = "raw_value"), doc = "```ignore")]
//! use quarm_json::value::RawValue;
//!
//! let raw: &RawValue = quarm_json::from_str(r#" {"keep": [1,  2]} "#).unwrap();
//! assert_eq!(raw.get(), r#"{"keep": [1,  2]}"#);
//! assert_eq!(quarm_json::to_string(raw).unwrap(), r#"{"keep": [1,  2]}"#);
//! ```
//!
//! ## Errors
//!
//! Every error from a parse carries the line and column where it was found
//! (columns count characters), also errors that a type raises after its
//! value was read. Data errors also name the path from the root to the
//! value that failed, in [`Error::path`] and after the position in the
//! message: `.key`, `[index]`, and `["key"]` for keys that are not plain
//! identifiers. The path costs nothing while parsing succeeds: it is
//! collected as the error leaves each array and object. (Inside content
//! that is buffered before it is read, as for internally tagged and
//! untagged enums and flattened fields, the path ends at the buffered
//! value.)
//!
//! ```
//! use quarm::Deserialize;
//!
//! #[derive(Deserialize, Debug)]
//! struct Order { lines: Vec<Line> }
//! #[derive(Deserialize, Debug)]
//! struct Line { quantity: u32 }
//!
//! let text = "{\n  \"lines\": [\n    {\"quantity\": \"x\"}\n  ]\n}";
//! let error = quarm_json::from_str::<Order>(text).unwrap_err();
//! assert_eq!(
//!     error.to_string(),
//!     "invalid type: string \"x\", expected u32 at line 3 column 21, at `lines[0].quantity`"
//! );
//! assert_eq!((error.line(), error.column()), (3, 21));
//! assert!(error.is_data());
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
//! deep (in streams, each value). Integers are exact within `i64`/`u64`
//! (and within `i128`/`u128` when such a type is asked for; an integer
//! that does not fit the type asked for is reported with its digits);
//! every other number is the correctly rounded `f64`. Floats are written
//! in the shortest form that reads back as the same value (of two shortest
//! candidates the even one).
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
//! require the input to end after the value; [`Deserializer`] reads a value
//! and leaves the rest. On a reader shared with other code,
//! [`Deserializer::from_buf_reader`] (for a `BufRead`, the fast way) and
//! [`Deserializer::from_reader`] (any `io::Read`, one byte per call) take
//! nothing from the reader after the value. `to_string`, `to_vec` and `to_writer` write compact
//! JSON, the `_pretty` forms indent by two spaces.
#![doc = include_str!("../docs/value.md")]

// The runtime crate under the name users know it by: `quarm` re-exports
// it wholesale, so `quarm::Serialize` here is the trait users import, and
// depending on it alone keeps the derive's build out of this crate's way.
extern crate quarm_core as quarm;

#[macro_use]
mod forward;

pub mod de;
pub mod error;
mod escape;
pub mod format;
mod key;
#[doc(hidden)]
pub mod macros;
mod number;
#[cfg(feature = "raw_value")]
mod raw;
// `de::Read` can be named in bounds, but its methods take crate-private
// types (from `error`, `number::parse`), so no other crate can implement or
// call it: it is sealed.
#[allow(private_interfaces, private_bounds)]
mod read;
pub mod ser;
mod stream;
pub mod value;

pub use crate::de::{from_reader, from_slice, from_str, Deserializer, StreamDeserializer};
pub use crate::error::{Category, Error, Result};
#[cfg(feature = "raw_value")]
pub use crate::raw::{to_raw_value, RawValue};
pub use crate::ser::{
    to_string, to_string_pretty, to_vec, to_vec_pretty, to_writer, to_writer_pretty, Serializer,
};
pub use crate::ser::{CompactFormatter, Formatter, PrettyFormatter};
pub use crate::value::{from_value, map, to_value, Map, Number, Value};
