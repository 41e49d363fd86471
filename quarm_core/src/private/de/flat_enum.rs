//! `FlatEnumAccess`: reads a flattened externally tagged enum from the one
//! buffered entry whose key names its variant.

use core::marker::PhantomData;

use super::content::Content;
use super::content_ref_de::ContentRefDeserializer;
use crate::de::{DeserializeSeed, Deserializer, EnumAccess, Error, VariantAccess, Visitor};

/// The variant is the entry's key, the payload its value. Both are read by
/// reference: the caller takes the entry only once the enum was read.
pub(super) struct FlatEnumAccess<'a, 'de, E> {
    pub(super) variant: &'a Content<'de>,
    pub(super) value: &'a Content<'de>,
    pub(super) marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> EnumAccess<'de> for FlatEnumAccess<'a, 'de, E> {
    type Error = E;
    type Variant = FlatVariantAccess<'a, 'de, E>;

    fn variant_seed<V: DeserializeSeed<'de>>(
        self,
        seed: V,
    ) -> Result<(V::Value, Self::Variant), E> {
        let variant = seed.deserialize(ContentRefDeserializer::new(self.variant))?;
        Ok((
            variant,
            FlatVariantAccess {
                value: self.value,
                marker: PhantomData,
            },
        ))
    }
}

pub(super) struct FlatVariantAccess<'a, 'de, E> {
    value: &'a Content<'de>,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> VariantAccess<'de> for FlatVariantAccess<'a, 'de, E> {
    type Error = E;

    fn unit_variant(self) -> Result<(), E> {
        match self.value {
            Content::Unit => Ok(()),
            other => Err(E::invalid_type(other.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, E> {
        seed.deserialize(ContentRefDeserializer::new(self.value))
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, E> {
        match self.value {
            Content::Seq(_) => ContentRefDeserializer::new(self.value).deserialize_any(visitor),
            other => Err(E::invalid_type(other.unexpected(), &"tuple variant")),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        match self.value {
            Content::Map(_) | Content::Seq(_) => {
                ContentRefDeserializer::new(self.value).deserialize_any(visitor)
            }
            other => Err(E::invalid_type(other.unexpected(), &"struct variant")),
        }
    }
}
