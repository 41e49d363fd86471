use quarm::ser::{self, Serialize};

use crate::error::Error;
use crate::token::Token;

/// A serializer that turns each event into a [`Token`] and either checks it
/// against the next expected token ([`Serializer::new`]) or records it
/// ([`Serializer::recording`]).
///
/// Checking: `serialize_str` matches any of `Str`, `BorrowedStr` and
/// `String` with the same text, `serialize_bytes` any of `Bytes`,
/// `BorrowedBytes` and `ByteBuf`; struct field names are expected as `Str`
/// tokens.
///
/// Recording: names (of structs, variants, struct fields) are `'static`
/// already and are kept as they are. The text of `serialize_str` and the
/// bytes of `serialize_bytes` live only as long as the call, while a `Token`
/// holds `'static` data; they are copied into a `Box` that is leaked (never
/// freed) and recorded as `Str` and `Bytes`. The recorded list is thereby a
/// plain `Vec<Token>` that [`Deserializer`](crate::Deserializer) reads like
/// a hand-written one. Recording is meant for tests, where the leaked memory
/// is the size of the strings of the values tested.
#[derive(Debug)]
pub struct Serializer<'a> {
    mode: Mode<'a>,
    human_readable: bool,
}

#[derive(Debug)]
enum Mode<'a> {
    Check { expected: &'a [Token], next: usize },
    Record(Vec<Token>),
}

impl<'a> Serializer<'a> {
    /// A serializer expecting exactly `tokens`.
    pub fn new(tokens: &'a [Token]) -> Self {
        Serializer {
            mode: Mode::Check {
                expected: tokens,
                next: 0,
            },
            human_readable: true,
        }
    }

    /// The same serializer, but reporting itself as a compact
    /// (not human-readable) format.
    pub fn compact(mut self) -> Self {
        self.human_readable = false;
        self
    }

    /// The tokens matched (when checking) or recorded so far.
    pub fn matched(&self) -> &[Token] {
        match &self.mode {
            Mode::Check { expected, next } => &expected[..*next],
            Mode::Record(tokens) => tokens,
        }
    }

    /// The expected tokens that have not been serialized yet (none when
    /// recording).
    pub fn remaining(&self) -> &'a [Token] {
        match self.mode {
            Mode::Check { expected, next } => &expected[next..],
            Mode::Record(_) => &[],
        }
    }

    fn mismatch(&self, actual: &dyn std::fmt::Debug) -> Error {
        let expected = match &self.mode {
            Mode::Check { expected, next } => expected.get(*next),
            Mode::Record(_) => None,
        };
        match expected {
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

    /// Checks or records one token. `matches` says whether an expected
    /// token stands for `actual`; `record` makes the token to record.
    fn event(
        &mut self,
        actual: &dyn std::fmt::Debug,
        matches: impl FnOnce(&Token) -> bool,
        record: impl FnOnce() -> Token,
    ) -> Result<(), Error> {
        match &mut self.mode {
            Mode::Record(tokens) => {
                tokens.push(record());
                Ok(())
            }
            Mode::Check { expected, next } => {
                if expected.get(*next).is_some_and(matches) {
                    *next += 1;
                    Ok(())
                } else {
                    Err(self.mismatch(actual))
                }
            }
        }
    }

    fn expect(&mut self, actual: Token) -> Result<(), Error> {
        self.event(&actual, |expected| *expected == actual, || actual)
    }

    fn expect_str(&mut self, actual: &str) -> Result<(), Error> {
        self.event(
            &format_args!("Str({:?})", actual),
            |expected| matches!(expected, Token::Str(s) | Token::BorrowedStr(s) | Token::String(s) if *s == actual),
            || Token::Str(Box::leak(Box::from(actual))),
        )
    }

    /// A struct field name: as `expect_str`, but recorded without a copy.
    fn expect_key(&mut self, key: &'static str) -> Result<(), Error> {
        self.event(
            &format_args!("Str({:?})", key),
            |expected| matches!(expected, Token::Str(s) | Token::BorrowedStr(s) | Token::String(s) if *s == key),
            || Token::Str(key),
        )
    }

    fn expect_bytes(&mut self, actual: &[u8]) -> Result<(), Error> {
        self.event(
            &format_args!("Bytes({:?})", actual),
            |expected| matches!(expected, Token::Bytes(b) | Token::BorrowedBytes(b) | Token::ByteBuf(b) if *b == actual),
            || Token::Bytes(Box::leak(Box::from(actual))),
        )
    }
}

impl Serializer<'static> {
    /// A serializer that records every event (see the type's docs).
    pub fn recording() -> Self {
        Serializer {
            mode: Mode::Record(Vec::new()),
            human_readable: true,
        }
    }

    /// The recorded tokens (none for a checking serializer).
    pub fn into_tokens(self) -> Vec<Token> {
        match self.mode {
            Mode::Record(tokens) => tokens,
            Mode::Check { .. } => Vec::new(),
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
        self.expect_key(key)?;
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
        self.expect_key(key)?;
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.expect(Token::StructVariantEnd)
    }
}
