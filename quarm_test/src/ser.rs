use quarm::ser::{self, Serialize};

use crate::error::Error;
use crate::token::Token;

/// A serializer that checks each event against the next expected token.
///
/// `serialize_str` matches any of `Str`, `BorrowedStr` and `String` with
/// the same text, `serialize_bytes` any of `Bytes`, `BorrowedBytes` and
/// `ByteBuf`; struct field names are expected as `Str` tokens.
#[derive(Debug)]
pub struct Serializer<'a> {
    expected: &'a [Token],
    next: usize,
    human_readable: bool,
}

impl<'a> Serializer<'a> {
    /// A serializer expecting exactly `tokens`.
    pub fn new(tokens: &'a [Token]) -> Self {
        Serializer {
            expected: tokens,
            next: 0,
            human_readable: true,
        }
    }

    /// The same serializer, but reporting itself as a compact
    /// (not human-readable) format.
    pub fn compact(mut self) -> Self {
        self.human_readable = false;
        self
    }

    /// The expected tokens that have been matched so far.
    pub fn matched(&self) -> &'a [Token] {
        &self.expected[..self.next]
    }

    /// The expected tokens that have not been serialized yet.
    pub fn remaining(&self) -> &'a [Token] {
        &self.expected[self.next..]
    }

    fn mismatch(&self, actual: &dyn std::fmt::Debug) -> Error {
        match self.expected.get(self.next) {
            Some(expected) => Error::new(format!(
                "expected token {:?} but serialized {:?}",
                expected, actual
            )),
            None => Error::new(format!(
                "serialized {:?} after the last expected token",
                actual
            )),
        }
    }

    fn expect(&mut self, actual: Token) -> Result<(), Error> {
        if self.expected.get(self.next) == Some(&actual) {
            self.next += 1;
            Ok(())
        } else {
            Err(self.mismatch(&actual))
        }
    }

    fn expect_str(&mut self, actual: &str) -> Result<(), Error> {
        match self.expected.get(self.next) {
            Some(Token::Str(s) | Token::BorrowedStr(s) | Token::String(s)) if *s == actual => {
                self.next += 1;
                Ok(())
            }
            _ => Err(self.mismatch(&format_args!("Str({:?})", actual))),
        }
    }

    fn expect_bytes(&mut self, actual: &[u8]) -> Result<(), Error> {
        match self.expected.get(self.next) {
            Some(Token::Bytes(b) | Token::BorrowedBytes(b) | Token::ByteBuf(b)) if *b == actual => {
                self.next += 1;
                Ok(())
            }
            _ => Err(self.mismatch(&format_args!("Bytes({:?})", actual))),
        }
    }
}

impl<'s, 'a> ser::Serializer for &'s mut Serializer<'a> {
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
        self.expect(Token::Bool(v))
    }
    fn serialize_i8(self, v: i8) -> Result<(), Error> {
        self.expect(Token::I8(v))
    }
    fn serialize_i16(self, v: i16) -> Result<(), Error> {
        self.expect(Token::I16(v))
    }
    fn serialize_i32(self, v: i32) -> Result<(), Error> {
        self.expect(Token::I32(v))
    }
    fn serialize_i64(self, v: i64) -> Result<(), Error> {
        self.expect(Token::I64(v))
    }
    fn serialize_i128(self, v: i128) -> Result<(), Error> {
        self.expect(Token::I128(v))
    }
    fn serialize_u8(self, v: u8) -> Result<(), Error> {
        self.expect(Token::U8(v))
    }
    fn serialize_u16(self, v: u16) -> Result<(), Error> {
        self.expect(Token::U16(v))
    }
    fn serialize_u32(self, v: u32) -> Result<(), Error> {
        self.expect(Token::U32(v))
    }
    fn serialize_u64(self, v: u64) -> Result<(), Error> {
        self.expect(Token::U64(v))
    }
    fn serialize_u128(self, v: u128) -> Result<(), Error> {
        self.expect(Token::U128(v))
    }
    fn serialize_f32(self, v: f32) -> Result<(), Error> {
        self.expect(Token::F32(v))
    }
    fn serialize_f64(self, v: f64) -> Result<(), Error> {
        self.expect(Token::F64(v))
    }
    fn serialize_char(self, v: char) -> Result<(), Error> {
        self.expect(Token::Char(v))
    }
    fn serialize_str(self, v: &str) -> Result<(), Error> {
        self.expect_str(v)
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<(), Error> {
        self.expect_bytes(v)
    }
    fn serialize_none(self) -> Result<(), Error> {
        self.expect(Token::None)
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<(), Error> {
        self.expect(Token::Some)?;
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), Error> {
        self.expect(Token::Unit)
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<(), Error> {
        self.expect(Token::UnitStruct { name })
    }
    fn serialize_unit_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<(), Error> {
        self.expect(Token::UnitVariant { name, variant })
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.expect(Token::NewtypeStruct { name })?;
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.expect(Token::NewtypeVariant { name, variant })?;
        value.serialize(self)
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<Self, Error> {
        self.expect(Token::Seq { len })?;
        Ok(self)
    }
    fn serialize_tuple(self, len: usize) -> Result<Self, Error> {
        self.expect(Token::Tuple { len })?;
        Ok(self)
    }
    fn serialize_tuple_struct(self, name: &'static str, len: usize) -> Result<Self, Error> {
        self.expect(Token::TupleStruct { name, len })?;
        Ok(self)
    }
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self, Error> {
        self.expect(Token::TupleVariant { name, variant, len })?;
        Ok(self)
    }
    fn serialize_map(self, len: Option<usize>) -> Result<Self, Error> {
        self.expect(Token::Map { len })?;
        Ok(self)
    }
    fn serialize_struct(self, name: &'static str, len: usize) -> Result<Self, Error> {
        self.expect(Token::Struct { name, len })?;
        Ok(self)
    }
    fn serialize_struct_variant(
        self,
        name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self, Error> {
        self.expect(Token::StructVariant { name, variant, len })?;
        Ok(self)
    }

    fn is_human_readable(&self) -> bool {
        self.human_readable
    }
}

impl ser::SerializeSeq for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::SeqEnd)
    }
}

impl ser::SerializeTuple for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::TupleEnd)
    }
}

impl ser::SerializeTupleStruct for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::TupleStructEnd)
    }
}

impl ser::SerializeTupleVariant for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::TupleVariantEnd)
    }
}

impl ser::SerializeMap for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), Error> {
        key.serialize(&mut **self)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::MapEnd)
    }
}

impl ser::SerializeStruct for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.expect_str(key)?;
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::StructEnd)
    }
}

impl ser::SerializeStructVariant for &mut Serializer<'_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.expect_str(key)?;
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::StructVariantEnd)
    }
}
