//! `UsedValue`: reads one buffered value for a flattened field and notes
//! whether the field used it or skipped it.

use super::content::Content;
use super::content_ref_de::ContentRefDeserializer;
use crate::de::{Deserializer, Error, Visitor};

/// A deserializer over a buffered value that sets `used` unless the value
/// is skipped (`deserialize_ignored_any`): a visitor that keeps only some
/// keys skips the values of the others, and those entries stay unread.
pub(super) struct UsedValue<'a, 'b, 'de, E> {
    pub(super) content: &'a Content<'de>,
    pub(super) used: &'b mut bool,
    pub(super) marker: core::marker::PhantomData<E>,
}

impl<'a, 'b, 'de, E: Error> UsedValue<'a, 'b, 'de, E> {
    fn read(self) -> ContentRefDeserializer<'a, 'de, E> {
        *self.used = true;
        ContentRefDeserializer::new(self.content)
    }
}

/// The methods that take only the visitor, forwarded after noting the use.
macro_rules! forward_used {
    ($($method:ident)*) => {$(
        fn $method<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
            self.read().$method(visitor)
        }
    )*};
}

impl<'a, 'b, 'de, E: Error> Deserializer<'de> for UsedValue<'a, 'b, 'de, E> {
    type Error = E;

    forward_used! {
        deserialize_any deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32
        deserialize_i64 deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32
        deserialize_u64 deserialize_u128 deserialize_f32 deserialize_f64 deserialize_char
        deserialize_str deserialize_string deserialize_bytes deserialize_byte_buf
        deserialize_option deserialize_unit deserialize_seq deserialize_map
        deserialize_identifier
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        self.read().deserialize_unit_struct(name, visitor)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        self.read().deserialize_newtype_struct(name, visitor)
    }

    fn deserialize_tuple<V: Visitor<'de>>(self, len: usize, visitor: V) -> Result<V::Value, E> {
        self.read().deserialize_tuple(len, visitor)
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        len: usize,
        visitor: V,
    ) -> Result<V::Value, E> {
        self.read().deserialize_tuple_struct(name, len, visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.read().deserialize_struct(name, fields, visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.read().deserialize_enum(name, variants, visitor)
    }

    /// A skipped value leaves its entry unread.
    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        ContentRefDeserializer::new(self.content).deserialize_ignored_any(visitor)
    }
}
