//! `FlatMapDeserializer`: reads one flattened field out of the entries
//! that the enclosing struct did not recognise.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::flat_access::FlatMapAccess;
use super::flat_buffer::FlatEntries;
use super::flat_enum::FlatEnumAccess;
use crate::de::{Deserializer, Error, Visitor};

/// A deserializer over the buffered unclaimed entries of a struct, for one
/// of its flattened fields. The struct's flattened fields are read one
/// after the other from the same buffer:
///
/// - a map (and anything read with `deserialize_any` or `deserialize_map`:
///   untagged and internally tagged enums, structs with flattened fields of
///   their own) sees every entry still present and takes none, so the next
///   flattened field sees them too; the entries whose values it read (not
///   skipped as `IgnoredAny`) are no longer leftovers;
/// - a struct sees the entries whose keys are among its field names and
///   takes those it reads;
/// - an externally tagged enum takes the first entry whose key names one
///   of its variants;
/// - an `Option` is `Some` when its content can be read and `None`
///   otherwise.
///
/// A field that fails to read leaves the buffer unchanged. Scalars and
/// sequences cannot be flattened.
pub struct FlatMapDeserializer<'a, 'de, E>(pub &'a mut FlatEntries<'de>, pub PhantomData<E>);

impl<'a, 'de, E: Error> FlatMapDeserializer<'a, 'de, E> {
    fn cannot_flatten(what: &str) -> E {
        E::custom(format_args!(
            "can only flatten structs and maps (got {})",
            what
        ))
    }

    /// Lets `visitor` read the entries as a map, then takes the entries a
    /// struct used (`fields` given) or marks those a map used as read.
    fn visit_entries<V: Visitor<'de>>(
        self,
        fields: Option<&'static [&'static str]>,
        visitor: V,
    ) -> Result<V::Value, E> {
        let entries = self.0;
        let mut used = Vec::new();
        let value = visitor.visit_map(FlatMapAccess::new(entries, fields, &mut used))?;
        for index in used {
            match fields {
                Some(_) => entries.take(index),
                None => entries.mark_read(index),
            }
        }
        Ok(value)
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
        self.visit_entries(None, visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.visit_entries(Some(fields), visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        let entries = self.0;
        let found = entries
            .present()
            .find(|&(_, key, _)| key.as_str().is_some_and(|key| variants.contains(&key)));
        let (index, variant, value) = match found {
            Some(found) => found,
            None => {
                return Err(E::custom(format_args!(
                    "no variant of enum {} found in flattened data",
                    name
                )))
            }
        };
        let value = visitor.visit_enum(FlatEnumAccess {
            variant,
            value,
            marker: PhantomData,
        })?;
        entries.take(index);
        Ok(value)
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
