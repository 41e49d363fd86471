//! `serialize_tagged_newtype`: the newtype variant of an internally tagged
//! enum, written as its content with the tag entry added.

use alloc::vec::Vec;

use super::content_ser::to_content;
use crate::__private::de::Content;
use crate::ser::{
    Error, Impossible, Serialize, SerializeMap, SerializeStruct, SerializeStructVariant,
    SerializeTupleVariant, Serializer,
};

/// Writes `value`, the content of the newtype variant `variant_ident` of
/// the enum `type_ident`, with the entry `tag: variant_name` in front.
///
/// Structs and maps receive the entry as their first field; unit values
/// become a struct holding only the tag; an inner enum variant becomes a
/// map of the tag and one entry for the variant. Scalars and sequences
/// have nowhere to put the tag and are an error.
pub fn serialize_tagged_newtype<S, T>(
    serializer: S,
    type_ident: &'static str,
    variant_ident: &'static str,
    tag: &'static str,
    variant_name: &'static str,
    value: &T,
) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    T: ?Sized + Serialize,
{
    value.serialize(TaggedSerializer {
        type_ident,
        variant_ident,
        tag,
        variant_name,
        delegate: serializer,
    })
}

/// The serializer behind [`serialize_tagged_newtype`].
pub struct TaggedSerializer<S> {
    type_ident: &'static str,
    variant_ident: &'static str,
    tag: &'static str,
    variant_name: &'static str,
    delegate: S,
}

impl<S: Serializer> TaggedSerializer<S> {
    fn bad_type(&self, what: &str) -> S::Error {
        S::Error::custom(format_args!(
            "cannot serialize tagged newtype variant {}::{} containing {}",
            self.type_ident, self.variant_ident, what
        ))
    }

    /// Opens a map that already holds the tag entry.
    fn map_with_tag(self, len: usize) -> Result<S::SerializeMap, S::Error> {
        let mut map = self.delegate.serialize_map(Some(len))?;
        map.serialize_entry(self.tag, self.variant_name)?;
        Ok(map)
    }
}

impl<S: Serializer> Serializer for TaggedSerializer<S> {
    type Ok = S::Ok;
    type Error = S::Error;
    type SerializeSeq = Impossible<S::Ok, S::Error>;
    type SerializeTuple = Impossible<S::Ok, S::Error>;
    type SerializeTupleStruct = Impossible<S::Ok, S::Error>;
    type SerializeTupleVariant = TaggedTupleVariant<S::SerializeMap>;
    type SerializeMap = S::SerializeMap;
    type SerializeStruct = S::SerializeStruct;
    type SerializeStructVariant = TaggedStructVariant<S::SerializeMap>;

    fn serialize_bool(self, _: bool) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("bool"))
    }
    fn serialize_i8(self, _: i8) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("i8"))
    }
    fn serialize_i16(self, _: i16) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("i16"))
    }
    fn serialize_i32(self, _: i32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("i32"))
    }
    fn serialize_i64(self, _: i64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("i64"))
    }
    fn serialize_i128(self, _: i128) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("i128"))
    }
    fn serialize_u8(self, _: u8) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("u8"))
    }
    fn serialize_u16(self, _: u16) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("u16"))
    }
    fn serialize_u32(self, _: u32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("u32"))
    }
    fn serialize_u64(self, _: u64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("u64"))
    }
    fn serialize_u128(self, _: u128) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("u128"))
    }
    fn serialize_f32(self, _: f32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("f32"))
    }
    fn serialize_f64(self, _: f64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("f64"))
    }
    fn serialize_char(self, _: char) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("char"))
    }
    fn serialize_str(self, _: &str) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("a string"))
    }
    fn serialize_bytes(self, _: &[u8]) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("a byte array"))
    }
    fn serialize_none(self) -> Result<S::Ok, S::Error> {
        Err(self.bad_type("none"))
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<S::Ok, S::Error> {
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<S::Ok, S::Error> {
        self.map_with_tag(1)?.end()
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<S::Ok, S::Error> {
        let mut state = self.delegate.serialize_struct(name, 1)?;
        state.serialize_field(self.tag, self.variant_name)?;
        state.end()
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        inner_variant: &'static str,
    ) -> Result<S::Ok, S::Error> {
        let mut map = self.map_with_tag(2)?;
        map.serialize_entry(inner_variant, &())?;
        map.end()
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<S::Ok, S::Error> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _variant_index: u32,
        inner_variant: &'static str,
        value: &T,
    ) -> Result<S::Ok, S::Error> {
        let mut map = self.map_with_tag(2)?;
        map.serialize_entry(inner_variant, value)?;
        map.end()
    }
    fn serialize_seq(self, _len: Option<usize>) -> Result<Self::SerializeSeq, S::Error> {
        Err(self.bad_type("a sequence"))
    }
    fn serialize_tuple(self, _len: usize) -> Result<Self::SerializeTuple, S::Error> {
        Err(self.bad_type("a tuple"))
    }
    fn serialize_tuple_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Self::SerializeTupleStruct, S::Error> {
        Err(self.bad_type("a tuple struct"))
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, S::Error> {
        let map = self.map_with_tag(2)?;
        Ok(TaggedTupleVariant {
            map,
            variant: inner_variant,
            fields: Vec::with_capacity(len.min(4096)),
        })
    }
    fn serialize_map(self, len: Option<usize>) -> Result<Self::SerializeMap, S::Error> {
        let mut map = self.delegate.serialize_map(len.map(|len| len + 1))?;
        map.serialize_entry(self.tag, self.variant_name)?;
        Ok(map)
    }
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStruct, S::Error> {
        let mut state = self.delegate.serialize_struct(name, len + 1)?;
        state.serialize_field(self.tag, self.variant_name)?;
        Ok(state)
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, S::Error> {
        let mut map = self.map_with_tag(2)?;
        map.serialize_key(inner_variant)?;
        Ok(TaggedStructVariant {
            map,
            fields: Vec::with_capacity(len.min(4096)),
        })
    }

    fn is_human_readable(&self) -> bool {
        self.delegate.is_human_readable()
    }
}

/// An inner tuple variant: the entry from its name to its fields, written
/// at the end.
pub struct TaggedTupleVariant<M> {
    map: M,
    variant: &'static str,
    fields: Vec<Content<'static>>,
}

impl<M: SerializeMap> SerializeTupleVariant for TaggedTupleVariant<M> {
    type Ok = M::Ok;
    type Error = M::Error;

    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        self.fields.push(to_content(value)?);
        Ok(())
    }
    fn end(mut self) -> Result<M::Ok, M::Error> {
        self.map
            .serialize_entry(self.variant, &Content::Seq(self.fields))?;
        self.map.end()
    }
}

/// An inner struct variant: the map of its fields, written at the end.
pub struct TaggedStructVariant<M> {
    map: M,
    fields: Vec<(Content<'static>, Content<'static>)>,
}

impl<M: SerializeMap> SerializeStructVariant for TaggedStructVariant<M> {
    type Ok = M::Ok;
    type Error = M::Error;

    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.fields.push((Content::Str(key), to_content(value)?));
        Ok(())
    }
    fn end(mut self) -> Result<M::Ok, M::Error> {
        self.map.serialize_value(&Content::Map(self.fields))?;
        self.map.end()
    }
}
