//! `ContentDeserializer`: reads a value out of owned buffered content.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::Content;
use super::content_deep::Owned;
use super::key_text::{visit_key_text, KeyScalar};
use crate::de::value::{ExpectedInMap, ExpectedInSeq};
use crate::de::{
    DeserializeSeed, Deserializer, EnumAccess, Error, MapAccess, SeqAccess, Unexpected,
    VariantAccess, Visitor,
};

/// A deserializer over buffered [`Content`] that it owns; each value can be
/// read once. Enums are read from a string (unit variant) or a map with one
/// entry (variant name and payload).
pub struct ContentDeserializer<'de, E> {
    content: Content<'de>,
    is_map_key: bool,
    marker: PhantomData<E>,
}

impl<'de, E> ContentDeserializer<'de, E> {
    /// A deserializer of `content`.
    pub fn new(content: Content<'de>) -> Self {
        ContentDeserializer {
            content,
            is_map_key: false,
            marker: PhantomData,
        }
    }

    /// A deserializer of a map key: scalars written as text are read as the
    /// scalar the data type asks for.
    pub(crate) fn map_key(content: Content<'de>) -> Self {
        ContentDeserializer {
            content,
            is_map_key: true,
            marker: PhantomData,
        }
    }
}

impl<'de, E> ContentDeserializer<'de, E> {
    fn content_ref(&self) -> &Content<'de> {
        &self.content
    }
}

impl<'de, E: Error> ContentDeserializer<'de, E> {
    content_scalar_reader!();
}

/// Reads the elements of owned buffered content, then checks that the
/// visitor took them all.
fn visit_content_seq<'de, V, E>(elements: Vec<Content<'de>>, visitor: V) -> Result<V::Value, E>
where
    V: Visitor<'de>,
    E: Error,
{
    let mut seq = ContentSeqAccess {
        iter: elements.into_iter(),
        count: 0,
        marker: PhantomData,
    };
    let value = visitor.visit_seq(&mut seq)?;
    let remaining = seq.iter.len();
    if remaining == 0 {
        Ok(value)
    } else {
        Err(E::invalid_length(
            seq.count + remaining,
            &ExpectedInSeq(seq.count),
        ))
    }
}

/// Reads the entries of owned buffered content, then checks that the
/// visitor took them all.
fn visit_content_map<'de, V, E>(
    entries: Vec<(Content<'de>, Content<'de>)>,
    visitor: V,
) -> Result<V::Value, E>
where
    V: Visitor<'de>,
    E: Error,
{
    let mut map = ContentMapAccess {
        iter: entries.into_iter(),
        value: None,
        count: 0,
        marker: PhantomData,
    };
    let value = visitor.visit_map(&mut map)?;
    let remaining = map.iter.len();
    if remaining == 0 {
        Ok(value)
    } else {
        Err(E::invalid_length(
            map.count + remaining,
            &ExpectedInMap(map.count),
        ))
    }
}

impl<'de, E: Error> Deserializer<'de> for ContentDeserializer<'de, E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        let scalar = match self.content.into_owned() {
            Owned::Scalar(scalar) => scalar,
            Owned::String(v) => return visitor.visit_string(v),
            Owned::ByteBuf(v) => return visitor.visit_byte_buf(v),
            Owned::Some(v) => return visitor.visit_some(ContentDeserializer::new(v)),
            Owned::Newtype(v) => return visitor.visit_newtype_struct(ContentDeserializer::new(v)),
            Owned::Seq(v) => return visit_content_seq(v, visitor),
            Owned::Map(v) => return visit_content_map(v, visitor),
        };
        match scalar {
            Content::Bool(v) => visitor.visit_bool(v),
            Content::U8(v) => visitor.visit_u8(v),
            Content::U16(v) => visitor.visit_u16(v),
            Content::U32(v) => visitor.visit_u32(v),
            Content::U64(v) => visitor.visit_u64(v),
            Content::U128(v) => visitor.visit_u128(v),
            Content::I8(v) => visitor.visit_i8(v),
            Content::I16(v) => visitor.visit_i16(v),
            Content::I32(v) => visitor.visit_i32(v),
            Content::I64(v) => visitor.visit_i64(v),
            Content::I128(v) => visitor.visit_i128(v),
            Content::F32(v) => visitor.visit_f32(v),
            Content::F64(v) => visitor.visit_f64(v),
            Content::Char(v) => visitor.visit_char(v),
            Content::Str(v) => visitor.visit_borrowed_str(v),
            Content::Bytes(v) => visitor.visit_borrowed_bytes(v),
            Content::None => visitor.visit_none(),
            Content::Unit => visitor.visit_unit(),
            // `into_owned` moved every other variant out above.
            other => Err(E::invalid_type(other.unexpected(), &"any value")),
        }
    }

    content_shared_methods!();

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match self.content.into_owned() {
            Owned::Scalar(Content::None | Content::Unit) => visitor.visit_none(),
            Owned::Some(v) => visitor.visit_some(ContentDeserializer::new(v)),
            other => visitor.visit_some(ContentDeserializer::new(other.into_content())),
        }
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        match self.content.into_owned() {
            Owned::Newtype(v) => visitor.visit_newtype_struct(ContentDeserializer::new(v)),
            other => visitor.visit_newtype_struct(ContentDeserializer::new(other.into_content())),
        }
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        let (variant, value) = match self.content.into_owned() {
            Owned::Map(entries) => {
                let mut entries = entries.into_iter();
                match (entries.next(), entries.next()) {
                    (Some((variant, value)), None) => (variant, Some(value)),
                    _ => return Err(E::invalid_value(Unexpected::Map, &"map with a single key")),
                }
            }
            content @ (Owned::String(_) | Owned::Scalar(Content::Str(_))) => {
                (content.into_content(), None)
            }
            other => {
                let other = other.into_content();
                return Err(E::invalid_type(other.unexpected(), &"string or map"));
            }
        };
        visitor.visit_enum(ContentEnumAccess {
            variant,
            value,
            marker: PhantomData,
        })
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        drop(self);
        visitor.visit_unit()
    }
}

struct ContentSeqAccess<'de, E> {
    iter: alloc::vec::IntoIter<Content<'de>>,
    count: usize,
    marker: PhantomData<E>,
}

impl<'de, E: Error> SeqAccess<'de> for ContentSeqAccess<'de, E> {
    type Error = E;

    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, E> {
        match self.iter.next() {
            Some(content) => {
                self.count += 1;
                seed.deserialize(ContentDeserializer::new(content))
                    .map(Some)
            }
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct ContentMapAccess<'de, E> {
    iter: alloc::vec::IntoIter<(Content<'de>, Content<'de>)>,
    value: Option<Content<'de>>,
    count: usize,
    marker: PhantomData<E>,
}

impl<'de, E: Error> MapAccess<'de> for ContentMapAccess<'de, E> {
    type Error = E;

    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        match self.iter.next() {
            Some((key, value)) => {
                self.count += 1;
                self.value = Some(value);
                seed.deserialize(ContentDeserializer::map_key(key))
                    .map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.value.take() {
            Some(value) => seed.deserialize(ContentDeserializer::new(value)),
            None => Err(E::custom("value is missing")),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

/// The variant identifier and the payload (absent for a variant given as a
/// bare string).
pub(crate) struct ContentEnumAccess<'de, E> {
    pub(crate) variant: Content<'de>,
    pub(crate) value: Option<Content<'de>>,
    pub(crate) marker: PhantomData<E>,
}

impl<'de, E: Error> EnumAccess<'de> for ContentEnumAccess<'de, E> {
    type Error = E;
    type Variant = ContentVariantAccess<'de, E>;

    fn variant_seed<V: DeserializeSeed<'de>>(
        self,
        seed: V,
    ) -> Result<(V::Value, Self::Variant), E> {
        let variant = seed.deserialize(ContentDeserializer::new(self.variant))?;
        Ok((
            variant,
            ContentVariantAccess {
                value: self.value,
                marker: PhantomData,
            },
        ))
    }
}

pub(crate) struct ContentVariantAccess<'de, E> {
    value: Option<Content<'de>>,
    marker: PhantomData<E>,
}

impl<'de, E: Error> VariantAccess<'de> for ContentVariantAccess<'de, E> {
    type Error = E;

    fn unit_variant(self) -> Result<(), E> {
        match self.value {
            None | Some(Content::Unit) => Ok(()),
            Some(other) => Err(E::invalid_type(other.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, E> {
        match self.value {
            Some(value) => seed.deserialize(ContentDeserializer::new(value)),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"newtype variant")),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, E> {
        match self.value.map(Content::into_owned) {
            Some(Owned::Seq(elements)) => visit_content_seq(elements, visitor),
            Some(other) => Err(E::invalid_type(
                other.into_content().unexpected(),
                &"tuple variant",
            )),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"tuple variant")),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        match self.value.map(Content::into_owned) {
            Some(Owned::Map(entries)) => visit_content_map(entries, visitor),
            Some(Owned::Seq(elements)) => visit_content_seq(elements, visitor),
            Some(other) => Err(E::invalid_type(
                other.into_content().unexpected(),
                &"struct variant",
            )),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"struct variant")),
        }
    }
}
