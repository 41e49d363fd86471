//! `ContentRefDeserializer`: reads a value out of borrowed buffered
//! content, so that one buffer can be read many times.

use core::marker::PhantomData;

use super::content::Content;
use super::key_text::{visit_key_text, KeyScalar};
use crate::de::value::{ExpectedInMap, ExpectedInSeq};
use crate::de::{
    DeserializeSeed, Deserializer, EnumAccess, Error, MapAccess, SeqAccess, Unexpected,
    VariantAccess, Visitor,
};

/// A deserializer over a reference to buffered [`Content`]. It is `Copy`:
/// untagged enums try one variant after the other on the same buffer.
/// Strings borrowed from the input stay borrowed; owned strings are handed
/// out for the duration of the visit.
pub struct ContentRefDeserializer<'a, 'de, E> {
    content: &'a Content<'de>,
    is_map_key: bool,
    marker: PhantomData<E>,
}

impl<'a, 'de, E> ContentRefDeserializer<'a, 'de, E> {
    /// A deserializer of `content`.
    pub fn new(content: &'a Content<'de>) -> Self {
        ContentRefDeserializer {
            content,
            is_map_key: false,
            marker: PhantomData,
        }
    }

    /// A deserializer of a map key: scalars written as text are read as the
    /// scalar the data type asks for.
    pub(crate) fn map_key(content: &'a Content<'de>) -> Self {
        ContentRefDeserializer {
            content,
            is_map_key: true,
            marker: PhantomData,
        }
    }
}

impl<E> Clone for ContentRefDeserializer<'_, '_, E> {
    fn clone(&self) -> Self {
        *self
    }
}

impl<E> Copy for ContentRefDeserializer<'_, '_, E> {}

impl<'a, 'de, E> ContentRefDeserializer<'a, 'de, E> {
    fn content_ref(&self) -> &'a Content<'de> {
        self.content
    }
}

impl<'a, 'de, E: Error> ContentRefDeserializer<'a, 'de, E> {
    content_scalar_reader!();
}

fn visit_content_seq_ref<'a, 'de, V, E>(
    elements: &'a [Content<'de>],
    visitor: V,
) -> Result<V::Value, E>
where
    V: Visitor<'de>,
    E: Error,
{
    let mut seq = SeqRefAccess {
        iter: elements.iter(),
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

fn visit_content_map_ref<'a, 'de, V, E>(
    entries: &'a [(Content<'de>, Content<'de>)],
    visitor: V,
) -> Result<V::Value, E>
where
    V: Visitor<'de>,
    E: Error,
{
    let mut map = MapRefAccess {
        iter: entries.iter(),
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

impl<'a, 'de, E: Error> Deserializer<'de> for ContentRefDeserializer<'a, 'de, E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match *self.content {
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
            Content::String(ref v) => visitor.visit_str(v),
            Content::Str(v) => visitor.visit_borrowed_str(v),
            Content::ByteBuf(ref v) => visitor.visit_bytes(v),
            Content::Bytes(v) => visitor.visit_borrowed_bytes(v),
            Content::None => visitor.visit_none(),
            Content::Some(ref v) => visitor.visit_some(ContentRefDeserializer::new(v)),
            Content::Unit => visitor.visit_unit(),
            Content::Newtype(ref v) => visitor.visit_newtype_struct(ContentRefDeserializer::new(v)),
            Content::Seq(ref v) => visit_content_seq_ref(v, visitor),
            Content::Map(ref v) => visit_content_map_ref(v, visitor),
        }
    }

    content_shared_methods!();

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match *self.content {
            Content::None | Content::Unit => visitor.visit_none(),
            Content::Some(ref v) => visitor.visit_some(ContentRefDeserializer::new(v)),
            _ => visitor.visit_some(self),
        }
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        match *self.content {
            Content::Newtype(ref v) => visitor.visit_newtype_struct(ContentRefDeserializer::new(v)),
            _ => visitor.visit_newtype_struct(self),
        }
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        let (variant, value) = match *self.content {
            Content::Map(ref entries) => match entries.as_slice() {
                [(variant, value)] => (variant, Some(value)),
                _ => return Err(E::invalid_value(Unexpected::Map, &"map with a single key")),
            },
            Content::String(_) | Content::Str(_) => (self.content, None),
            ref other => return Err(E::invalid_type(other.unexpected(), &"string or map")),
        };
        visitor.visit_enum(EnumRefAccess {
            variant,
            value,
            marker: PhantomData,
        })
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }
}

struct SeqRefAccess<'a, 'de, E> {
    iter: core::slice::Iter<'a, Content<'de>>,
    count: usize,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> SeqAccess<'de> for SeqRefAccess<'a, 'de, E> {
    type Error = E;

    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, E> {
        match self.iter.next() {
            Some(content) => {
                self.count += 1;
                seed.deserialize(ContentRefDeserializer::new(content))
                    .map(Some)
            }
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct MapRefAccess<'a, 'de, E> {
    iter: core::slice::Iter<'a, (Content<'de>, Content<'de>)>,
    value: Option<&'a Content<'de>>,
    count: usize,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for MapRefAccess<'a, 'de, E> {
    type Error = E;

    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        match self.iter.next() {
            Some((key, value)) => {
                self.count += 1;
                self.value = Some(value);
                seed.deserialize(ContentRefDeserializer::map_key(key))
                    .map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.value.take() {
            Some(value) => seed.deserialize(ContentRefDeserializer::new(value)),
            None => Err(E::custom("value is missing")),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct EnumRefAccess<'a, 'de, E> {
    variant: &'a Content<'de>,
    value: Option<&'a Content<'de>>,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> EnumAccess<'de> for EnumRefAccess<'a, 'de, E> {
    type Error = E;
    type Variant = VariantRefAccess<'a, 'de, E>;

    fn variant_seed<V: DeserializeSeed<'de>>(
        self,
        seed: V,
    ) -> Result<(V::Value, Self::Variant), E> {
        let variant = seed.deserialize(ContentRefDeserializer::new(self.variant))?;
        Ok((
            variant,
            VariantRefAccess {
                value: self.value,
                marker: PhantomData,
            },
        ))
    }
}

struct VariantRefAccess<'a, 'de, E> {
    value: Option<&'a Content<'de>>,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> VariantAccess<'de> for VariantRefAccess<'a, 'de, E> {
    type Error = E;

    fn unit_variant(self) -> Result<(), E> {
        match self.value {
            None | Some(Content::Unit) => Ok(()),
            Some(other) => Err(E::invalid_type(other.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, E> {
        match self.value {
            Some(value) => seed.deserialize(ContentRefDeserializer::new(value)),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"newtype variant")),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, E> {
        match self.value {
            Some(Content::Seq(elements)) => visit_content_seq_ref(elements, visitor),
            Some(other) => Err(E::invalid_type(other.unexpected(), &"tuple variant")),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"tuple variant")),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        match self.value {
            Some(Content::Map(entries)) => visit_content_map_ref(entries, visitor),
            Some(Content::Seq(elements)) => visit_content_seq_ref(elements, visitor),
            Some(other) => Err(E::invalid_type(other.unexpected(), &"struct variant")),
            None => Err(E::invalid_type(Unexpected::UnitVariant, &"struct variant")),
        }
    }
}
