use quarm::ser::{self, Serialize};

use crate::error::Error;
use crate::token::Token;

/// A serializer that records every event as a [`Token`].
///
/// Names (of structs, variants, struct fields) are `'static` already and
/// are kept as they are. The text of `serialize_str` and the bytes of
/// `serialize_bytes` live only as long as the call, while a `Token` holds
/// `'static` data; they are copied into a `Box` that is leaked (never
/// freed) and recorded as `Str` and `Bytes`. The recorded list is thereby a
/// plain `Vec<Token>` that [`Deserializer`](crate::Deserializer) reads like
/// a hand-written one. The recorder is meant for tests, where the leaked
/// memory is the size of the strings of the values tested.
#[derive(Debug, Default)]
pub struct Recorder {
    tokens: Vec<Token>,
}

impl Recorder {
    /// A recorder with no tokens yet.
    pub fn new() -> Self {
        Recorder::default()
    }

    /// The tokens recorded so far.
    pub fn tokens(&self) -> &[Token] {
        &self.tokens
    }

    /// The recorded tokens.
    pub fn into_tokens(self) -> Vec<Token> {
        self.tokens
    }

    fn push(&mut self, token: Token) -> Result<(), Error> {
        self.tokens.push(token);
        Ok(())
    }
}

fn leak_str(text: &str) -> &'static str {
    Box::leak(Box::from(text))
}

fn leak_bytes(bytes: &[u8]) -> &'static [u8] {
    Box::leak(Box::from(bytes))
}

impl ser::Serializer for &mut Recorder {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Self;
    type SerializeTuple = Self;
    type SerializeTupleStruct = Self;
    type SerializeTupleVariant = Self;
    type SerializeMap = Self;
    type SerializeStruct = Self;
    type SerializeStructVariant = Self;

    fn serialize_bool(self, v: bool) -> Result<(), Error> {
        self.push(Token::Bool(v))
    }
    fn serialize_i8(self, v: i8) -> Result<(), Error> {
        self.push(Token::I8(v))
    }
    fn serialize_i16(self, v: i16) -> Result<(), Error> {
        self.push(Token::I16(v))
    }
    fn serialize_i32(self, v: i32) -> Result<(), Error> {
        self.push(Token::I32(v))
    }
    fn serialize_i64(self, v: i64) -> Result<(), Error> {
        self.push(Token::I64(v))
    }
    fn serialize_i128(self, v: i128) -> Result<(), Error> {
        self.push(Token::I128(v))
    }
    fn serialize_u8(self, v: u8) -> Result<(), Error> {
        self.push(Token::U8(v))
    }
    fn serialize_u16(self, v: u16) -> Result<(), Error> {
        self.push(Token::U16(v))
    }
    fn serialize_u32(self, v: u32) -> Result<(), Error> {
        self.push(Token::U32(v))
    }
    fn serialize_u64(self, v: u64) -> Result<(), Error> {
        self.push(Token::U64(v))
    }
    fn serialize_u128(self, v: u128) -> Result<(), Error> {
        self.push(Token::U128(v))
    }
    fn serialize_f32(self, v: f32) -> Result<(), Error> {
        self.push(Token::F32(v))
    }
    fn serialize_f64(self, v: f64) -> Result<(), Error> {
        self.push(Token::F64(v))
    }
    fn serialize_char(self, v: char) -> Result<(), Error> {
        self.push(Token::Char(v))
    }
    fn serialize_str(self, v: &str) -> Result<(), Error> {
        self.push(Token::Str(leak_str(v)))
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<(), Error> {
        self.push(Token::Bytes(leak_bytes(v)))
    }
    fn serialize_none(self) -> Result<(), Error> {
        self.push(Token::None)
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<(), Error> {
        self.push(Token::Some)?;
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), Error> {
        self.push(Token::Unit)
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<(), Error> {
        self.push(Token::UnitStruct { name })
    }
    fn serialize_unit_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<(), Error> {
        self.push(Token::UnitVariant { name, variant })
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.push(Token::NewtypeStruct { name })?;
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.push(Token::NewtypeVariant { name, variant })?;
        value.serialize(self)
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<Self, Error> {
        self.push(Token::Seq { len })?;
        Ok(self)
    }
    fn serialize_tuple(self, len: usize) -> Result<Self, Error> {
        self.push(Token::Tuple { len })?;
        Ok(self)
    }
    fn serialize_tuple_struct(self, name: &'static str, len: usize) -> Result<Self, Error> {
        self.push(Token::TupleStruct { name, len })?;
        Ok(self)
    }
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self, Error> {
        self.push(Token::TupleVariant { name, variant, len })?;
        Ok(self)
    }
    fn serialize_map(self, len: Option<usize>) -> Result<Self, Error> {
        self.push(Token::Map { len })?;
        Ok(self)
    }
    fn serialize_struct(self, name: &'static str, len: usize) -> Result<Self, Error> {
        self.push(Token::Struct { name, len })?;
        Ok(self)
    }
    fn serialize_struct_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self, Error> {
        self.push(Token::StructVariant { name, variant, len })?;
        Ok(self)
    }
}

impl ser::SerializeSeq for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::SeqEnd)
    }
}

impl ser::SerializeTuple for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::TupleEnd)
    }
}

impl ser::SerializeTupleStruct for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::TupleStructEnd)
    }
}

impl ser::SerializeTupleVariant for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::TupleVariantEnd)
    }
}

impl ser::SerializeMap for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), Error> {
        key.serialize(&mut **self)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::MapEnd)
    }
}

impl ser::SerializeStruct for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.push(Token::Str(key))?;
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::StructEnd)
    }
}

impl ser::SerializeStructVariant for &mut Recorder {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.push(Token::Str(key))?;
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.push(Token::StructVariantEnd)
    }
}
