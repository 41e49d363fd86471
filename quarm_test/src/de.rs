use quarm::de::value::StrDeserializer;
use quarm::de::{
    self, DeserializeSeed, EnumAccess, Error as _, MapAccess, SeqAccess, Unexpected, VariantAccess,
    Visitor,
};

use crate::error::Error;
use crate::token::Token;

/// A deserializer that reads its input from a list of tokens.
///
/// `deserialize_any` dispatches on the next token. The typed methods check
/// the names that struct tokens carry, read an `Option` from `None`/`Some`,
/// and an enum from `Enum` (followed by the variant identifier and payload)
/// or from a `...Variant` token; otherwise they read as `deserialize_any`.
/// `deserialize_any` presents a `...Variant` token the way a
/// self-describing format writes an enum: a unit variant as its name, any
/// other variant as a map of one entry from its name to its payload, so
/// that visitors which buffer their input (untagged and internally tagged
/// enums, flattened fields) can hold enums. An `Enum` token is read as an
/// enum by both.
/// Enum names are not checked: the tag of an adjacently tagged enum is read
/// under the type's own name, which may differ from its serialized name.
#[derive(Debug)]
pub struct Deserializer<'de> {
    tokens: &'de [Token],
    human_readable: bool,
}

impl<'de> Deserializer<'de> {
    /// A deserializer reading `tokens`.
    pub fn new(tokens: &'de [Token]) -> Self {
        Deserializer {
            tokens,
            human_readable: true,
        }
    }

    /// The same deserializer, but reporting itself as a compact
    /// (not human-readable) format.
    pub fn compact(mut self) -> Self {
        self.human_readable = false;
        self
    }

    /// The tokens not read yet.
    pub fn remaining(&self) -> &'de [Token] {
        self.tokens
    }

    fn peek(&self) -> Option<Token> {
        self.tokens.first().copied()
    }

    fn next_token(&mut self) -> Result<Token, Error> {
        match self.tokens.split_first() {
            Some((first, rest)) => {
                self.tokens = rest;
                Ok(*first)
            }
            None => Err(Error::new("ran out of tokens".to_owned())),
        }
    }

    fn expect_token(&mut self, expected: Token) -> Result<(), Error> {
        match self.next_token() {
            Ok(token) if token == expected => Ok(()),
            Ok(token) => Err(Error::new(format!(
                "expected token {:?} but found {:?}",
                expected, token
            ))),
            Err(_) => Err(Error::new(format!(
                "ran out of tokens, expected {:?}",
                expected
            ))),
        }
    }

    fn check_name(&self, kind: &str, expected: &str, found: &str) -> Result<(), Error> {
        if expected == found {
            Ok(())
        } else {
            Err(Error::new(format!(
                "expected {} {} but the tokens name {}",
                kind, expected, found
            )))
        }
    }

    fn visit_token<V: Visitor<'de>>(
        &mut self,
        token: Token,
        visitor: V,
    ) -> Result<V::Value, Error> {
        match token {
            Token::Bool(v) => visitor.visit_bool(v),
            Token::I8(v) => visitor.visit_i8(v),
            Token::I16(v) => visitor.visit_i16(v),
            Token::I32(v) => visitor.visit_i32(v),
            Token::I64(v) => visitor.visit_i64(v),
            Token::I128(v) => visitor.visit_i128(v),
            Token::U8(v) => visitor.visit_u8(v),
            Token::U16(v) => visitor.visit_u16(v),
            Token::U32(v) => visitor.visit_u32(v),
            Token::U64(v) => visitor.visit_u64(v),
            Token::U128(v) => visitor.visit_u128(v),
            Token::F32(v) => visitor.visit_f32(v),
            Token::F64(v) => visitor.visit_f64(v),
            Token::Char(v) => visitor.visit_char(v),
            Token::Str(v) => visitor.visit_str(v),
            Token::BorrowedStr(v) => visitor.visit_borrowed_str(v),
            Token::String(v) => visitor.visit_string(v.to_owned()),
            Token::Bytes(v) => visitor.visit_bytes(v),
            Token::BorrowedBytes(v) => visitor.visit_borrowed_bytes(v),
            Token::ByteBuf(v) => visitor.visit_byte_buf(v.to_vec()),
            Token::None => visitor.visit_none(),
            Token::Some => visitor.visit_some(self),
            Token::Unit | Token::UnitStruct { .. } => visitor.visit_unit(),
            Token::NewtypeStruct { .. } => visitor.visit_newtype_struct(self),
            Token::Seq { len } => self.visit_seq(len, Token::SeqEnd, visitor),
            Token::Tuple { len } => self.visit_seq(Some(len), Token::TupleEnd, visitor),
            Token::TupleStruct { len, .. } => {
                self.visit_seq(Some(len), Token::TupleStructEnd, visitor)
            }
            Token::Map { len } => self.visit_map(len, Token::MapEnd, visitor),
            Token::Struct { len, .. } => self.visit_map(Some(len), Token::StructEnd, visitor),
            Token::Enum { .. } => self.visit_enum(token, visitor),
            Token::UnitVariant { variant, .. } => visitor.visit_str(variant),
            Token::NewtypeVariant { variant, .. }
            | Token::TupleVariant { variant, .. }
            | Token::StructVariant { variant, .. } => visitor.visit_map(VariantMap {
                de: self,
                token,
                variant: Some(variant),
            }),
            Token::SeqEnd
            | Token::TupleEnd
            | Token::TupleStructEnd
            | Token::TupleVariantEnd
            | Token::MapEnd
            | Token::StructEnd
            | Token::StructVariantEnd => Err(Error::new(format!("unexpected token {:?}", token))),
        }
    }

    /// Reads an enum from an `Enum` token or a variant token.
    fn visit_enum<V: Visitor<'de>>(&mut self, token: Token, visitor: V) -> Result<V::Value, Error> {
        match token {
            Token::UnitVariant { variant, .. }
            | Token::NewtypeVariant { variant, .. }
            | Token::TupleVariant { variant, .. }
            | Token::StructVariant { variant, .. } => visitor.visit_enum(VariantToken {
                de: self,
                token,
                variant,
            }),
            _ => visitor.visit_enum(IdentifiedEnum { de: self }),
        }
    }

    fn visit_seq<V: Visitor<'de>>(
        &mut self,
        len: Option<usize>,
        end: Token,
        visitor: V,
    ) -> Result<V::Value, Error> {
        let value = visitor.visit_seq(TokenSeq { de: self, len, end })?;
        self.expect_token(end)?;
        Ok(value)
    }

    fn visit_map<V: Visitor<'de>>(
        &mut self,
        len: Option<usize>,
        end: Token,
        visitor: V,
    ) -> Result<V::Value, Error> {
        let value = visitor.visit_map(TokenMap { de: self, len, end })?;
        self.expect_token(end)?;
        Ok(value)
    }

    /// Whether the next token closes the current compound value.
    fn at_end(&self, end: Token) -> Result<bool, Error> {
        match self.peek() {
            Some(token) => Ok(token == end),
            None => Err(Error::new(format!("ran out of tokens, expected {:?}", end))),
        }
    }
}

impl<'de> de::Deserializer<'de> for &mut Deserializer<'de> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        let token = self.next_token()?;
        self.visit_token(token, visitor)
    }

    quarm::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf unit seq map identifier ignored_any
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        match self.peek() {
            Some(Token::None) => {
                self.next_token()?;
                visitor.visit_none()
            }
            Some(Token::Some) => {
                self.next_token()?;
                visitor.visit_some(self)
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::UnitStruct { name: found }) = self.peek() {
            self.check_name("unit struct", name, found)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::NewtypeStruct { name: found }) = self.peek() {
            self.check_name("newtype struct", name, found)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple<V: Visitor<'de>>(
        self,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::TupleStruct { name: found, .. }) = self.peek() {
            self.check_name("tuple struct", name, found)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::Struct { name: found, .. }) = self.peek() {
            self.check_name("struct", name, found)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.peek() {
            Some(
                Token::Enum { .. }
                | Token::UnitVariant { .. }
                | Token::NewtypeVariant { .. }
                | Token::TupleVariant { .. }
                | Token::StructVariant { .. },
            ) => {
                let token = self.next_token()?;
                self.visit_enum(token, visitor)
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn is_human_readable(&self) -> bool {
        self.human_readable
    }
}

struct TokenSeq<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    len: Option<usize>,
    end: Token,
}

impl<'de> SeqAccess<'de> for TokenSeq<'_, 'de> {
    type Error = Error;

    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, Error> {
        if self.de.at_end(self.end)? {
            return Ok(None);
        }
        self.len = self.len.map(|len| len.saturating_sub(1));
        seed.deserialize(&mut *self.de).map(Some)
    }

    fn size_hint(&self) -> Option<usize> {
        self.len
    }
}

struct TokenMap<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    len: Option<usize>,
    end: Token,
}

impl<'de> MapAccess<'de> for TokenMap<'_, 'de> {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(
        &mut self,
        seed: K,
    ) -> Result<Option<K::Value>, Error> {
        if self.de.at_end(self.end)? {
            return Ok(None);
        }
        self.len = self.len.map(|len| len.saturating_sub(1));
        seed.deserialize(&mut *self.de).map(Some)
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, Error> {
        seed.deserialize(&mut *self.de)
    }

    fn size_hint(&self) -> Option<usize> {
        self.len
    }
}

/// A newtype, tuple or struct variant token (already read) seen by
/// `deserialize_any`: a map of one entry from the variant's name to its
/// payload.
struct VariantMap<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    token: Token,
    variant: Option<&'static str>,
}

impl<'de> MapAccess<'de> for VariantMap<'_, 'de> {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(
        &mut self,
        seed: K,
    ) -> Result<Option<K::Value>, Error> {
        match self.variant.take() {
            Some(variant) => seed
                .deserialize(StrDeserializer::<Error>::new(variant))
                .map(Some),
            None => Ok(None),
        }
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, Error> {
        match self.token {
            Token::NewtypeVariant { .. } => seed.deserialize(&mut *self.de),
            _ => seed.deserialize(VariantBody {
                de: &mut *self.de,
                token: self.token,
            }),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(usize::from(self.variant.is_some()))
    }
}

/// The fields after a `TupleVariant` or `StructVariant` token, up to and
/// including its end token: a sequence or a map.
struct VariantBody<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    token: Token,
}

impl<'de> de::Deserializer<'de> for VariantBody<'_, 'de> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        match self.token {
            Token::TupleVariant { len, .. } => {
                self.de
                    .visit_seq(Some(len), Token::TupleVariantEnd, visitor)
            }
            Token::StructVariant { len, .. } => {
                self.de
                    .visit_map(Some(len), Token::StructVariantEnd, visitor)
            }
            token => Err(Error::new(format!("unexpected token {:?}", token))),
        }
    }

    quarm::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf unit seq map identifier ignored_any option
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple<V: Visitor<'de>>(
        self,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        self.deserialize_any(visitor)
    }

    fn is_human_readable(&self) -> bool {
        self.de.human_readable
    }
}

/// `Enum`, then the variant identifier token, then the payload.
struct IdentifiedEnum<'a, 'de> {
    de: &'a mut Deserializer<'de>,
}

impl<'a, 'de> EnumAccess<'de> for IdentifiedEnum<'a, 'de> {
    type Error = Error;
    type Variant = Self;

    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self), Error> {
        let variant = seed.deserialize(&mut *self.de)?;
        Ok((variant, self))
    }
}

impl<'a, 'de> VariantAccess<'de> for IdentifiedEnum<'a, 'de> {
    type Error = Error;

    fn unit_variant(self) -> Result<(), Error> {
        self.de.expect_token(Token::Unit)
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, Error> {
        seed.deserialize(self.de)
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, Error> {
        de::Deserializer::deserialize_any(self.de, visitor)
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        de::Deserializer::deserialize_any(self.de, visitor)
    }
}

/// A `UnitVariant`, `NewtypeVariant`, `TupleVariant` or `StructVariant`
/// token (already read), which names the variant and its shape.
struct VariantToken<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    token: Token,
    variant: &'static str,
}

impl VariantToken<'_, '_> {
    fn unexpected(&self) -> Unexpected<'static> {
        match self.token {
            Token::UnitVariant { .. } => Unexpected::UnitVariant,
            Token::NewtypeVariant { .. } => Unexpected::NewtypeVariant,
            Token::TupleVariant { .. } => Unexpected::TupleVariant,
            _ => Unexpected::StructVariant,
        }
    }
}

impl<'a, 'de> EnumAccess<'de> for VariantToken<'a, 'de> {
    type Error = Error;
    type Variant = Self;

    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self), Error> {
        let variant = seed.deserialize(StrDeserializer::<Error>::new(self.variant))?;
        Ok((variant, self))
    }
}

impl<'a, 'de> VariantAccess<'de> for VariantToken<'a, 'de> {
    type Error = Error;

    fn unit_variant(self) -> Result<(), Error> {
        match self.token {
            Token::UnitVariant { .. } => Ok(()),
            _ => Err(Error::invalid_type(self.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, Error> {
        match self.token {
            Token::NewtypeVariant { .. } => seed.deserialize(self.de),
            _ => Err(Error::invalid_type(self.unexpected(), &"newtype variant")),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, Error> {
        match self.token {
            Token::TupleVariant { len, .. } => {
                self.de
                    .visit_seq(Some(len), Token::TupleVariantEnd, visitor)
            }
            _ => Err(Error::invalid_type(self.unexpected(), &"tuple variant")),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.token {
            Token::StructVariant { len, .. } => {
                self.de
                    .visit_map(Some(len), Token::StructVariantEnd, visitor)
            }
            _ => Err(Error::invalid_type(self.unexpected(), &"struct variant")),
        }
    }
}
