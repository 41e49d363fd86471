//! `RawValue`: a piece of JSON kept as text, read and written verbatim.

use std::fmt;

use quarm::de::{self, Deserialize, Deserializer, Visitor};
use quarm::ser::{self, Impossible, Serialize, Serializer};

use crate::error::{Error, Result};

/// The newtype-struct name through which `RawValue` asks this crate's
/// deserializer for the raw text of a value, and its serializer to write
/// text unchanged. Other formats see an ordinary newtype struct.
pub(crate) const TOKEN: &str = "$quarm_json::RawValue";

/// A JSON value kept as the text it was read from, byte for byte
/// (whitespace inside it included), and written back the same way.
///
/// `&RawValue` borrows the text from `from_str`/`from_slice` input;
/// `Box<RawValue>` owns it and also works with `from_reader`. Use it to
/// pass a part of a document through without reading it, or to read it
/// later.
///
/// ```
/// use quarm::{Deserialize, Serialize};
/// use quarm_json::value::RawValue;
///
/// #[derive(Deserialize, Serialize)]
/// struct Envelope<'a> {
///     kind: String,
///     #[quarm(borrow)]
///     payload: &'a RawValue,
/// }
///
/// let text = r#"{"kind":"point","payload":{ "x": 1,  "y": 2 }}"#;
/// let envelope: Envelope = quarm_json::from_str(text).unwrap();
/// assert_eq!(envelope.payload.get(), r#"{ "x": 1,  "y": 2 }"#);
/// assert_eq!(quarm_json::to_string(&envelope).unwrap(), text);
///
/// let owned: Box<RawValue> = quarm_json::value::to_raw_value(&[1, 2]).unwrap();
/// assert_eq!(owned.get(), "[1,2]");
/// ```
#[repr(transparent)]
pub struct RawValue {
    json: str,
}

impl RawValue {
    fn from_borrowed(json: &str) -> &RawValue {
        // SAFETY: `RawValue` is `repr(transparent)` over `str`, so both
        // pointers have the same layout and metadata (the length); the
        // lifetime carries over unchanged.
        unsafe { &*(json as *const str as *const RawValue) }
    }

    fn from_owned(json: Box<str>) -> Box<RawValue> {
        // SAFETY: as in `from_borrowed`; the allocation was made for a
        // `str` of the same layout, so `Box<RawValue>` frees it correctly.
        unsafe { Box::from_raw(Box::into_raw(json) as *mut RawValue) }
    }

    /// The JSON text.
    pub fn get(&self) -> &str {
        &self.json
    }

    /// Checks that `json` is one JSON value (whitespace around it is kept)
    /// and keeps it as a `RawValue`.
    pub fn from_string(json: String) -> Result<Box<RawValue>> {
        crate::from_str::<de::IgnoredAny>(&json)?;
        Ok(RawValue::from_owned(json.into_boxed_str()))
    }
}

/// Writes `value` as compact JSON and keeps the text as a `RawValue`.
///
/// ```
/// use quarm_json::value::RawValue;
///
/// let raw: Box<RawValue> = quarm_json::to_raw_value(&[1, 2]).unwrap();
/// assert_eq!(raw.get(), "[1,2]");
/// // Written back as it is, inside other output.
/// assert_eq!(quarm_json::to_string(&(&raw, 3)).unwrap(), "[[1,2],3]");
/// ```
pub fn to_raw_value<T: ?Sized + Serialize>(value: &T) -> Result<Box<RawValue>> {
    let json = crate::to_string(value)?;
    Ok(RawValue::from_owned(json.into_boxed_str()))
}

impl Clone for Box<RawValue> {
    fn clone(&self) -> Self {
        (**self).to_owned()
    }
}

impl ToOwned for RawValue {
    type Owned = Box<RawValue>;

    fn to_owned(&self) -> Box<RawValue> {
        RawValue::from_owned(self.json.into())
    }
}

impl fmt::Debug for RawValue {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("RawValue").field(&&self.json).finish()
    }
}

impl fmt::Display for RawValue {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.json)
    }
}

impl PartialEq for RawValue {
    fn eq(&self, other: &RawValue) -> bool {
        self.json == other.json
    }
}

impl Eq for RawValue {}

impl Serialize for RawValue {
    fn serialize<S: Serializer>(&self, serializer: S) -> std::result::Result<S::Ok, S::Error> {
        serializer.serialize_newtype_struct(TOKEN, &self.json)
    }
}

struct BorrowedRawVisitor;

impl<'de> Visitor<'de> for BorrowedRawVisitor {
    type Value = &'de RawValue;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a JSON value lent from the input (from_str or from_slice)")
    }

    fn visit_borrowed_str<E: de::Error>(
        self,
        json: &'de str,
    ) -> std::result::Result<Self::Value, E> {
        Ok(RawValue::from_borrowed(json))
    }
}

impl<'de: 'a, 'a> Deserialize<'de> for &'a RawValue {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> std::result::Result<Self, D::Error> {
        deserializer.deserialize_newtype_struct(TOKEN, BorrowedRawVisitor)
    }
}

struct OwnedRawVisitor;

impl<'de> Visitor<'de> for OwnedRawVisitor {
    type Value = Box<RawValue>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("any JSON value")
    }

    fn visit_str<E: de::Error>(self, json: &str) -> std::result::Result<Self::Value, E> {
        Ok(RawValue::from_owned(json.into()))
    }

    /// Another deserializer (a `Value`, buffered content) hands over the
    /// value itself: it is written as compact JSON.
    fn visit_newtype_struct<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> std::result::Result<Self::Value, D::Error> {
        let value = crate::Value::deserialize(deserializer)?;
        to_raw_value(&value).map_err(de::Error::custom)
    }
}

impl<'de> Deserialize<'de> for Box<RawValue> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> std::result::Result<Self, D::Error> {
        deserializer.deserialize_newtype_struct(TOKEN, OwnedRawVisitor)
    }
}

/// Takes the text of a `RawValue` and writes it unchanged.
pub(crate) struct RawEmitter<'a, W> {
    pub(crate) writer: &'a mut W,
}

fn not_raw() -> Error {
    ser::Error::custom("a RawValue serializes only as its text")
}

impl<W: std::io::Write> Serializer for RawEmitter<'_, W> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Impossible<(), Error>;
    type SerializeTuple = Impossible<(), Error>;
    type SerializeTupleStruct = Impossible<(), Error>;
    type SerializeTupleVariant = Impossible<(), Error>;
    type SerializeMap = Impossible<(), Error>;
    type SerializeStruct = Impossible<(), Error>;
    type SerializeStructVariant = Impossible<(), Error>;

    fn serialize_str(self, json: &str) -> Result<()> {
        self.writer.write_all(json.as_bytes()).map_err(Error::io)
    }

    fn serialize_bool(self, _: bool) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_i8(self, _: i8) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_i16(self, _: i16) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_i32(self, _: i32) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_i64(self, _: i64) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_u8(self, _: u8) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_u16(self, _: u16) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_u32(self, _: u32) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_u64(self, _: u64) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_f32(self, _: f32) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_f64(self, _: f64) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_char(self, _: char) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_bytes(self, _: &[u8]) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_none(self) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_some<T: ?Sized + Serialize>(self, _: &T) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_unit(self) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_unit_struct(self, _: &'static str) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_unit_variant(self, _: &'static str, _: u32, _: &'static str) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(self, _: &'static str, _: &T) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: &T,
    ) -> Result<()> {
        Err(not_raw())
    }
    fn serialize_seq(self, _: Option<usize>) -> Result<Self::SerializeSeq> {
        Err(not_raw())
    }
    fn serialize_tuple(self, _: usize) -> Result<Self::SerializeTuple> {
        Err(not_raw())
    }
    fn serialize_tuple_struct(
        self,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleStruct> {
        Err(not_raw())
    }
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleVariant> {
        Err(not_raw())
    }
    fn serialize_map(self, _: Option<usize>) -> Result<Self::SerializeMap> {
        Err(not_raw())
    }
    fn serialize_struct(self, _: &'static str, _: usize) -> Result<Self::SerializeStruct> {
        Err(not_raw())
    }
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeStructVariant> {
        Err(not_raw())
    }
}
