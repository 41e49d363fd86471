//! Object keys as a `Deserializer`: a key is always a JSON string, and keys
//! that stand for integers, floats, bools or chars (as the serializer
//! writes them) are read back as the type that is asked for.

use quarm::de::{self, Deserializer, Visitor};

use crate::error::{too_wide, Error, Result};
use crate::number::parse::{for_float_target, parse_f32, parse_number, ParsedNumber};

/// The text of one object key.
pub(crate) enum KeyDeserializer<'de, 'a> {
    /// Lent from the input for the whole deserialization.
    Borrowed(&'de str),
    /// Valid only while the key is read.
    Copied(&'a str),
    /// Owned (a key of an owned `Value`).
    Owned(String),
}

impl<'de, 'a> KeyDeserializer<'de, 'a> {
    fn text(&self) -> &str {
        match self {
            KeyDeserializer::Borrowed(text) => text,
            KeyDeserializer::Copied(text) => text,
            KeyDeserializer::Owned(text) => text,
        }
    }

    fn visit_text<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            KeyDeserializer::Borrowed(text) => visitor.visit_borrowed_str(text),
            KeyDeserializer::Copied(text) => visitor.visit_str(text),
            KeyDeserializer::Owned(text) => visitor.visit_string(text),
        }
    }

    /// Hands the key to the visitor as a number when it is one; any other
    /// key goes to the visitor as a string, which then reports the mismatch.
    fn visit_number<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match parse_number(self.text().as_bytes()) {
            Ok(ParsedNumber::PosInt(value)) => visitor.visit_u64(value),
            Ok(ParsedNumber::NegInt(value)) => visitor.visit_i64(value),
            Ok(ParsedNumber::Float(value)) => visitor.visit_f64(value),
            Err(_) => self.visit_text(visitor),
        }
    }

    /// Like `visit_number`, but an integer beyond 64 bits goes to the
    /// visitor as `i128`/`u128`, or fails with its digits when it does not
    /// fit those either.
    fn visit_integer<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match parse_number(self.text().as_bytes()) {
            Ok(ParsedNumber::PosInt(value)) => visitor.visit_u64(value),
            Ok(ParsedNumber::NegInt(value)) => visitor.visit_i64(value),
            Ok(ParsedNumber::Float(value)) => {
                let text = self.text();
                if text.contains(['.', 'e', 'E']) {
                    visitor.visit_f64(value)
                } else {
                    visit_wide_key(text, visitor)
                }
            }
            Err(_) => self.visit_text(visitor),
        }
    }
}

impl<'de, 'a> Deserializer<'de> for KeyDeserializer<'de, 'a> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_text(visitor)
    }

    fn deserialize_bool<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.text() {
            "true" => visitor.visit_bool(true),
            "false" => visitor.visit_bool(false),
            _ => self.visit_text(visitor),
        }
    }

    fn deserialize_i8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_i16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_i32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_i64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_i128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_u8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_u16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_u32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_u64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_u128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_integer(visitor)
    }

    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match parse_f32(self.text().as_bytes()) {
            Ok(value) => visitor.visit_f32(value),
            Err(_) => self.visit_text(visitor),
        }
    }

    fn deserialize_f64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match parse_number(self.text().as_bytes()).map(for_float_target) {
            Ok(ParsedNumber::Float(value)) => visitor.visit_f64(value),
            _ => self.visit_number(visitor),
        }
    }

    fn deserialize_bytes<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            KeyDeserializer::Borrowed(text) => visitor.visit_borrowed_bytes(text.as_bytes()),
            KeyDeserializer::Copied(text) => visitor.visit_bytes(text.as_bytes()),
            KeyDeserializer::Owned(text) => visitor.visit_byte_buf(text.into_bytes()),
        }
    }

    fn deserialize_byte_buf<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_bytes(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        visitor.visit_some(self)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_enum(self)
    }

    // Each of these reads the key as text.
    forward_to_deserialize_any! {
        deserialize_char deserialize_str deserialize_string deserialize_unit
        deserialize_seq deserialize_map deserialize_identifier deserialize_ignored_any
        deserialize_unit_struct deserialize_tuple deserialize_tuple_struct deserialize_struct
    }
}

/// An integer key beyond 64 bits, as `i128`/`u128` or with its digits.
#[cold]
fn visit_wide_key<'de, V: Visitor<'de>>(text: &str, visitor: V) -> Result<V::Value> {
    if text.starts_with('-') {
        if let Ok(value) = text.parse::<i128>() {
            return visitor.visit_i128(value);
        }
    } else if let Ok(value) = text.parse::<u128>() {
        return visitor.visit_u128(value);
    }
    Err(too_wide(text, &visitor))
}

/// A key as an enum: a unit variant named by the key.
impl<'de, 'a> de::EnumAccess<'de> for KeyDeserializer<'de, 'a> {
    type Error = Error;
    type Variant = UnitOnly;

    fn variant_seed<S>(self, seed: S) -> Result<(S::Value, UnitOnly)>
    where
        S: de::DeserializeSeed<'de>,
    {
        Ok((seed.deserialize(self)?, UnitOnly))
    }
}

/// The payload of a variant written as a bare string: there is none.
pub(crate) struct UnitOnly;

impl<'de> de::VariantAccess<'de> for UnitOnly {
    type Error = Error;

    fn unit_variant(self) -> Result<()> {
        Ok(())
    }

    fn newtype_variant_seed<T>(self, _seed: T) -> Result<T::Value>
    where
        T: de::DeserializeSeed<'de>,
    {
        Err(de::Error::invalid_type(
            de::Unexpected::UnitVariant,
            &"newtype variant",
        ))
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, _visitor: V) -> Result<V::Value> {
        Err(de::Error::invalid_type(
            de::Unexpected::UnitVariant,
            &"tuple variant",
        ))
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        _visitor: V,
    ) -> Result<V::Value> {
        Err(de::Error::invalid_type(
            de::Unexpected::UnitVariant,
            &"struct variant",
        ))
    }
}
