//! `Content`: any value of the data model, buffered in memory.

use alloc::boxed::Box;
use alloc::string::String;
use alloc::vec::Vec;
use core::fmt;

use crate::de::{
    Deserialize, DeserializeSeed, Deserializer, EnumAccess, Error, MapAccess, SeqAccess,
    Unexpected, Visitor,
};
use crate::ser::{SerializeMap, SerializeSeq, Serializer};

/// The deepest nesting of containers (sequences, maps, options, newtypes)
/// that content buffering accepts, counted as a JSON parser counts arrays
/// and objects: the outermost container is level 1, scalars add none.
/// Deeper input is an error rather than a risk of exhausting the stack.
pub const MAX_DEPTH: usize = 128;

/// A value of the data model held in memory, so that it can be read more
/// than once or after its surroundings (untagged and internally tagged
/// enums, flattened fields).
///
/// Strings and bytes keep whether they were borrowed from the input (`Str`,
/// `Bytes`) or owned (`String`, `ByteBuf`), so that borrowing types still
/// borrow after buffering.
#[derive(PartialEq)]
pub enum Content<'de> {
    /// A boolean.
    Bool(bool),
    /// A `u8`.
    U8(u8),
    /// A `u16`.
    U16(u16),
    /// A `u32`.
    U32(u32),
    /// A `u64`.
    U64(u64),
    /// A `u128`.
    U128(u128),
    /// An `i8`.
    I8(i8),
    /// An `i16`.
    I16(i16),
    /// An `i32`.
    I32(i32),
    /// An `i64`.
    I64(i64),
    /// An `i128`.
    I128(i128),
    /// An `f32`.
    F32(f32),
    /// An `f64`.
    F64(f64),
    /// A character.
    Char(char),
    /// An owned string.
    String(String),
    /// A string borrowed from the input.
    Str(&'de str),
    /// An owned byte buffer.
    ByteBuf(Vec<u8>),
    /// Bytes borrowed from the input.
    Bytes(&'de [u8]),
    /// An absent optional value.
    None,
    /// A present optional value.
    Some(Box<Content<'de>>),
    /// The unit value.
    Unit,
    /// A newtype struct around a value.
    Newtype(Box<Content<'de>>),
    /// A sequence.
    Seq(Vec<Content<'de>>),
    /// A map, entries in input order.
    Map(Vec<(Content<'de>, Content<'de>)>),
}

impl<'de> Content<'de> {
    /// The text of a string value, borrowed or owned.
    pub fn as_str(&self) -> Option<&str> {
        match self {
            Content::Str(s) => Some(s),
            Content::String(s) => Some(s),
            Content::Bytes(b) => core::str::from_utf8(b).ok(),
            Content::ByteBuf(b) => core::str::from_utf8(b).ok(),
            _ => None,
        }
    }

    /// The value as `Unexpected`, for invalid-type messages.
    pub fn unexpected(&self) -> Unexpected<'_> {
        match *self {
            Content::Bool(b) => Unexpected::Bool(b),
            Content::U8(n) => Unexpected::Unsigned(n as u64),
            Content::U16(n) => Unexpected::Unsigned(n as u64),
            Content::U32(n) => Unexpected::Unsigned(n as u64),
            Content::U64(n) => Unexpected::Unsigned(n),
            Content::U128(_) | Content::I128(_) => Unexpected::Other("128-bit integer"),
            Content::I8(n) => Unexpected::Signed(n as i64),
            Content::I16(n) => Unexpected::Signed(n as i64),
            Content::I32(n) => Unexpected::Signed(n as i64),
            Content::I64(n) => Unexpected::Signed(n),
            Content::F32(f) => Unexpected::Float(f as f64),
            Content::F64(f) => Unexpected::Float(f),
            Content::Char(c) => Unexpected::Char(c),
            Content::String(ref s) => Unexpected::Str(s),
            Content::Str(s) => Unexpected::Str(s),
            Content::ByteBuf(ref b) => Unexpected::Bytes(b),
            Content::Bytes(b) => Unexpected::Bytes(b),
            Content::None | Content::Some(_) => Unexpected::Option,
            Content::Unit => Unexpected::Unit,
            Content::Newtype(_) => Unexpected::NewtypeStruct,
            Content::Seq(_) => Unexpected::Seq,
            Content::Map(_) => Unexpected::Map,
        }
    }
}

/// Buffers any input as `Content`, up to [`MAX_DEPTH`] levels deep.
impl<'de> Deserialize<'de> for Content<'de> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        ContentSeed { depth: 0 }.deserialize(deserializer)
    }
}

/// Buffers one value inside `depth` containers of the buffered input.
#[derive(Copy, Clone)]
pub(crate) struct ContentSeed {
    pub(crate) depth: usize,
}

impl<'de> DeserializeSeed<'de> for ContentSeed {
    type Value = Content<'de>;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Content<'de>, D::Error> {
        deserializer.deserialize_any(ContentVisitor { depth: self.depth })
    }
}

struct ContentVisitor {
    depth: usize,
}

impl ContentVisitor {
    /// The seed for the values of a container this value opens; an error
    /// past `MAX_DEPTH` containers.
    fn child<E: Error>(&self) -> Result<ContentSeed, E> {
        if self.depth >= MAX_DEPTH {
            return Err(E::custom(format_args!(
                "recursion limit exceeded: data nested deeper than {} levels",
                MAX_DEPTH
            )));
        }
        Ok(ContentSeed {
            depth: self.depth + 1,
        })
    }
}

impl<'de> Visitor<'de> for ContentVisitor {
    type Value = Content<'de>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("any value")
    }

    fn visit_bool<E: Error>(self, v: bool) -> Result<Content<'de>, E> {
        Ok(Content::Bool(v))
    }
    fn visit_i8<E: Error>(self, v: i8) -> Result<Content<'de>, E> {
        Ok(Content::I8(v))
    }
    fn visit_i16<E: Error>(self, v: i16) -> Result<Content<'de>, E> {
        Ok(Content::I16(v))
    }
    fn visit_i32<E: Error>(self, v: i32) -> Result<Content<'de>, E> {
        Ok(Content::I32(v))
    }
    fn visit_i64<E: Error>(self, v: i64) -> Result<Content<'de>, E> {
        Ok(Content::I64(v))
    }
    fn visit_i128<E: Error>(self, v: i128) -> Result<Content<'de>, E> {
        Ok(Content::I128(v))
    }
    fn visit_u8<E: Error>(self, v: u8) -> Result<Content<'de>, E> {
        Ok(Content::U8(v))
    }
    fn visit_u16<E: Error>(self, v: u16) -> Result<Content<'de>, E> {
        Ok(Content::U16(v))
    }
    fn visit_u32<E: Error>(self, v: u32) -> Result<Content<'de>, E> {
        Ok(Content::U32(v))
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<Content<'de>, E> {
        Ok(Content::U64(v))
    }
    fn visit_u128<E: Error>(self, v: u128) -> Result<Content<'de>, E> {
        Ok(Content::U128(v))
    }
    fn visit_f32<E: Error>(self, v: f32) -> Result<Content<'de>, E> {
        Ok(Content::F32(v))
    }
    fn visit_f64<E: Error>(self, v: f64) -> Result<Content<'de>, E> {
        Ok(Content::F64(v))
    }
    fn visit_char<E: Error>(self, v: char) -> Result<Content<'de>, E> {
        Ok(Content::Char(v))
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<Content<'de>, E> {
        Ok(Content::String(v.into()))
    }
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<Content<'de>, E> {
        Ok(Content::Str(v))
    }
    fn visit_string<E: Error>(self, v: String) -> Result<Content<'de>, E> {
        Ok(Content::String(v))
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Content<'de>, E> {
        Ok(Content::ByteBuf(v.into()))
    }
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<Content<'de>, E> {
        Ok(Content::Bytes(v))
    }
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Content<'de>, E> {
        Ok(Content::ByteBuf(v))
    }
    fn visit_none<E: Error>(self) -> Result<Content<'de>, E> {
        Ok(Content::None)
    }
    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<Content<'de>, D::Error> {
        let inner = self.child()?.deserialize(deserializer)?;
        Ok(Content::Some(Box::new(inner)))
    }
    fn visit_unit<E: Error>(self) -> Result<Content<'de>, E> {
        Ok(Content::Unit)
    }
    fn visit_newtype_struct<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> Result<Content<'de>, D::Error> {
        let inner = self.child()?.deserialize(deserializer)?;
        Ok(Content::Newtype(Box::new(inner)))
    }
    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Content<'de>, A::Error> {
        let child = self.child()?;
        let mut elements = Vec::with_capacity(small_capacity(seq.size_hint()));
        while let Some(element) = seq.next_element_seed(child)? {
            elements.push(element);
        }
        Ok(Content::Seq(elements))
    }
    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Content<'de>, A::Error> {
        let child = self.child()?;
        let mut entries = Vec::with_capacity(small_capacity(map.size_hint()));
        while let Some(entry) = map.next_entry_seed(child, child)? {
            entries.push(entry);
        }
        Ok(Content::Map(entries))
    }
    fn visit_enum<A: EnumAccess<'de>>(self, _data: A) -> Result<Content<'de>, A::Error> {
        Err(A::Error::custom(
            "untagged and internally tagged enums do not support enum input",
        ))
    }
}

/// Capacity for a hinted number of buffered values, capped against
/// hostile hints.
fn small_capacity(hint: Option<usize>) -> usize {
    hint.unwrap_or(0).min(4096)
}

impl Content<'_> {
    /// Writes content that holds no nested content (containers are written
    /// by the depth-limited `Serialize`).
    pub(crate) fn serialize_scalar<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self {
            Content::Bool(v) => serializer.serialize_bool(*v),
            Content::U8(v) => serializer.serialize_u8(*v),
            Content::U16(v) => serializer.serialize_u16(*v),
            Content::U32(v) => serializer.serialize_u32(*v),
            Content::U64(v) => serializer.serialize_u64(*v),
            Content::U128(v) => serializer.serialize_u128(*v),
            Content::I8(v) => serializer.serialize_i8(*v),
            Content::I16(v) => serializer.serialize_i16(*v),
            Content::I32(v) => serializer.serialize_i32(*v),
            Content::I64(v) => serializer.serialize_i64(*v),
            Content::I128(v) => serializer.serialize_i128(*v),
            Content::F32(v) => serializer.serialize_f32(*v),
            Content::F64(v) => serializer.serialize_f64(*v),
            Content::Char(v) => serializer.serialize_char(*v),
            Content::String(v) => serializer.serialize_str(v),
            Content::Str(v) => serializer.serialize_str(v),
            Content::ByteBuf(v) => serializer.serialize_bytes(v),
            Content::Bytes(v) => serializer.serialize_bytes(v),
            Content::None => serializer.serialize_none(),
            Content::Unit => serializer.serialize_unit(),
            Content::Seq(_) => serializer.serialize_seq(Some(0))?.end(),
            Content::Map(_) => serializer.serialize_map(Some(0))?.end(),
            Content::Some(_) => serializer.serialize_some(&Content::Unit),
            Content::Newtype(_) => serializer.serialize_newtype_struct("", &Content::Unit),
        }
    }

    /// Prints content that holds no nested content, as a derived `Debug`.
    pub(crate) fn fmt_scalar(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Content::Bool(v) => f.debug_tuple("Bool").field(v).finish(),
            Content::U8(v) => f.debug_tuple("U8").field(v).finish(),
            Content::U16(v) => f.debug_tuple("U16").field(v).finish(),
            Content::U32(v) => f.debug_tuple("U32").field(v).finish(),
            Content::U64(v) => f.debug_tuple("U64").field(v).finish(),
            Content::U128(v) => f.debug_tuple("U128").field(v).finish(),
            Content::I8(v) => f.debug_tuple("I8").field(v).finish(),
            Content::I16(v) => f.debug_tuple("I16").field(v).finish(),
            Content::I32(v) => f.debug_tuple("I32").field(v).finish(),
            Content::I64(v) => f.debug_tuple("I64").field(v).finish(),
            Content::I128(v) => f.debug_tuple("I128").field(v).finish(),
            Content::F32(v) => f.debug_tuple("F32").field(v).finish(),
            Content::F64(v) => f.debug_tuple("F64").field(v).finish(),
            Content::Char(v) => f.debug_tuple("Char").field(v).finish(),
            Content::String(v) => f.debug_tuple("String").field(v).finish(),
            Content::Str(v) => f.debug_tuple("Str").field(v).finish(),
            Content::ByteBuf(v) => f.debug_tuple("ByteBuf").field(v).finish(),
            Content::Bytes(v) => f.debug_tuple("Bytes").field(v).finish(),
            Content::None => f.write_str("None"),
            Content::Unit => f.write_str("Unit"),
            Content::Seq(_) => f.write_str("Seq([])"),
            Content::Map(_) => f.write_str("Map([])"),
            Content::Some(_) => f.write_str("Some(..)"),
            Content::Newtype(_) => f.write_str("Newtype(..)"),
        }
    }
}
