//! `FlatMapDeserializer`: reads flattened fields out of the entries that
//! the enclosing struct did not recognise.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::Content;
use super::content_de::{ContentDeserializer, ContentEnumAccess};
use crate::de::{DeserializeSeed, Deserializer, Error, MapAccess, Visitor};

/// The entries a struct with flattened fields buffers: every key that no
/// ordinary field took, with its value. A reader sets the entries it
/// consumes to `None`; those still `Some` afterwards were taken by nobody.
pub type FlatEntries<'de> = Vec<Option<(Content<'de>, Content<'de>)>>;

/// A deserializer over the buffered unknown entries of a struct.
///
/// A struct reads the entries whose keys are among its field names; a map
/// reads all entries that remain; an enum reads the first entry whose key
/// names one of its variants; an `Option` is `Some` when its content can be
/// read and `None` otherwise. Scalars and sequences cannot be flattened.
pub struct FlatMapDeserializer<'a, 'de, E>(pub &'a mut FlatEntries<'de>, pub PhantomData<E>);

impl<'a, 'de, E: Error> FlatMapDeserializer<'a, 'de, E> {
    fn cannot_flatten(what: &str) -> E {
        E::custom(format_args!(
            "can only flatten structs and maps (got {})",
            what
        ))
    }
}

macro_rules! cannot_flatten {
    ($($method:ident => $what:literal,)*) => {$(
        fn $method<V: Visitor<'de>>(self, _visitor: V) -> Result<V::Value, E> {
            Err(Self::cannot_flatten($what))
        }
    )*};
}

impl<'a, 'de, E: Error> Deserializer<'de> for FlatMapDeserializer<'a, 'de, E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        self.deserialize_map(visitor)
    }

    fn deserialize_map<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_map(FlatMapAccess {
            entries: self.0.iter_mut(),
            fields: None,
            pending: None,
            marker: PhantomData,
        })
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_map(FlatMapAccess {
            entries: self.0.iter_mut(),
            fields: Some(fields),
            pending: None,
            marker: PhantomData,
        })
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        for slot in self.0.iter_mut() {
            let names_variant = match slot {
                Some((key, _)) => key.as_str().is_some_and(|key| variants.contains(&key)),
                None => false,
            };
            if names_variant {
                if let Some((variant, value)) = slot.take() {
                    return visitor.visit_enum(ContentEnumAccess {
                        variant,
                        value: Some(value),
                        marker: PhantomData,
                    });
                }
            }
        }
        Err(E::custom(format_args!(
            "no variant of enum {} found in flattened data",
            name
        )))
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match visitor.__private_visit_untagged_option(self) {
            Ok(value) => Ok(value),
            Err(()) => Err(Self::cannot_flatten("an option")),
        }
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_newtype_struct(self)
    }

    /// A flattened unit holds nothing and takes no entries.
    fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_tuple<V: Visitor<'de>>(self, _len: usize, _visitor: V) -> Result<V::Value, E> {
        Err(Self::cannot_flatten("a tuple"))
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _len: usize,
        _visitor: V,
    ) -> Result<V::Value, E> {
        Err(Self::cannot_flatten("a tuple struct"))
    }

    cannot_flatten! {
        deserialize_bool => "a boolean",
        deserialize_i8 => "an integer",
        deserialize_i16 => "an integer",
        deserialize_i32 => "an integer",
        deserialize_i64 => "an integer",
        deserialize_i128 => "an integer",
        deserialize_u8 => "an integer",
        deserialize_u16 => "an integer",
        deserialize_u32 => "an integer",
        deserialize_u64 => "an integer",
        deserialize_u128 => "an integer",
        deserialize_f32 => "a float",
        deserialize_f64 => "a float",
        deserialize_char => "a character",
        deserialize_str => "a string",
        deserialize_string => "a string",
        deserialize_bytes => "a byte array",
        deserialize_byte_buf => "a byte array",
        deserialize_seq => "a sequence",
        deserialize_identifier => "an identifier",
    }
}

/// Hands out the buffered entries that are still present and, for a
/// struct, named by one of its fields; each entry handed out is taken.
struct FlatMapAccess<'a, 'de, E> {
    entries: core::slice::IterMut<'a, Option<(Content<'de>, Content<'de>)>>,
    fields: Option<&'static [&'static str]>,
    pending: Option<Content<'de>>,
    marker: PhantomData<E>,
}

impl<'a, 'de, E: Error> FlatMapAccess<'a, 'de, E> {
    fn wants(&self, key: &Content<'de>) -> bool {
        match self.fields {
            None => true,
            Some(fields) => key.as_str().is_some_and(|key| fields.contains(&key)),
        }
    }
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatMapAccess<'a, 'de, E> {
    type Error = E;

    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        loop {
            let slot = match self.entries.next() {
                Some(slot) => slot,
                None => return Ok(None),
            };
            let wanted = match slot {
                Some((key, _)) => self.wants(key),
                None => false,
            };
            if !wanted {
                continue;
            }
            if let Some((key, value)) = slot.take() {
                self.pending = Some(value);
                return seed
                    .deserialize(ContentDeserializer::map_key(key))
                    .map(Some);
            }
        }
    }

    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending.take() {
            Some(value) => seed.deserialize(ContentDeserializer::new(value)),
            None => Err(E::custom("value is missing")),
        }
    }
}
