//! `FlatMapSerializer`: writes a flattened field's entries into the map of
//! the enclosing struct.

use alloc::vec::Vec;

use super::content_ser::to_content;
use crate::__private::de::Content;
use crate::ser::{
    Error, Impossible, Serialize, SerializeMap, SerializeStruct, SerializeStructVariant,
    SerializeTupleVariant, Serializer,
};

/// Writes the entries of a struct or map value into the enclosing map `M`
/// instead of as a nested value. An enum variant becomes one entry from
/// its name to its payload; `None`, unit and unit structs write nothing.
/// Scalars and sequences have no entries and are an error.
pub struct FlatMapSerializer<'a, M: 'a>(pub &'a mut M);

impl<'a, M: SerializeMap + 'a> FlatMapSerializer<'a, M> {
    fn cannot_flatten(what: &str) -> M::Error {
        M::Error::custom(format_args!(
            "can only flatten structs and maps (got {})",
            what
        ))
    }
}

impl<'a, M: SerializeMap + 'a> Serializer for FlatMapSerializer<'a, M> {
    type Ok = ();
    type Error = M::Error;
    type SerializeSeq = Impossible<(), M::Error>;
    type SerializeTuple = Impossible<(), M::Error>;
    type SerializeTupleStruct = Impossible<(), M::Error>;
    type SerializeTupleVariant = FlatMapSerializeTupleVariantAsMapValue<'a, M>;
    type SerializeMap = FlatMapSerializeMap<'a, M>;
    type SerializeStruct = FlatMapSerializeStruct<'a, M>;
    type SerializeStructVariant = FlatMapSerializeStructVariantAsMapValue<'a, M>;

    fn serialize_bool(self, _: bool) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a boolean"))
    }
    fn serialize_i8(self, _: i8) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_i16(self, _: i16) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_i32(self, _: i32) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_i64(self, _: i64) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_i128(self, _: i128) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_u8(self, _: u8) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_u16(self, _: u16) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_u32(self, _: u32) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_u64(self, _: u64) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_u128(self, _: u128) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("an integer"))
    }
    fn serialize_f32(self, _: f32) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a float"))
    }
    fn serialize_f64(self, _: f64) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a float"))
    }
    fn serialize_char(self, _: char) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a character"))
    }
    fn serialize_str(self, _: &str) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a string"))
    }
    fn serialize_bytes(self, _: &[u8]) -> Result<(), M::Error> {
        Err(Self::cannot_flatten("a byte array"))
    }
    fn serialize_none(self) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<(), M::Error> {
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_unit_struct(self, _name: &'static str) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(variant, &())
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(variant, value)
    }
    fn serialize_seq(self, _len: Option<usize>) -> Result<Self::SerializeSeq, M::Error> {
        Err(Self::cannot_flatten("a sequence"))
    }
    fn serialize_tuple(self, _len: usize) -> Result<Self::SerializeTuple, M::Error> {
        Err(Self::cannot_flatten("a tuple"))
    }
    fn serialize_tuple_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Self::SerializeTupleStruct, M::Error> {
        Err(Self::cannot_flatten("a tuple struct"))
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, M::Error> {
        Ok(FlatMapSerializeTupleVariantAsMapValue {
            map: self.0,
            variant,
            fields: Vec::with_capacity(len.min(4096)),
        })
    }
    fn serialize_map(self, _len: Option<usize>) -> Result<Self::SerializeMap, M::Error> {
        Ok(FlatMapSerializeMap(self.0))
    }
    fn serialize_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Self::SerializeStruct, M::Error> {
        Ok(FlatMapSerializeStruct(self.0))
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, M::Error> {
        self.0.serialize_key(variant)?;
        Ok(FlatMapSerializeStructVariantAsMapValue {
            map: self.0,
            fields: Vec::with_capacity(len.min(4096)),
        })
    }
}

/// The entries of a flattened map, passed through to the enclosing map.
pub struct FlatMapSerializeMap<'a, M: 'a>(&'a mut M);

impl<'a, M: SerializeMap + 'a> SerializeMap for FlatMapSerializeMap<'a, M> {
    type Ok = ();
    type Error = M::Error;

    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), M::Error> {
        self.0.serialize_key(key)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        self.0.serialize_value(value)
    }
    fn serialize_entry<K, V>(&mut self, key: &K, value: &V) -> Result<(), M::Error>
    where
        K: ?Sized + Serialize,
        V: ?Sized + Serialize,
    {
        self.0.serialize_entry(key, value)
    }
    fn end(self) -> Result<(), M::Error> {
        Ok(())
    }
}

/// The fields of a flattened struct, written as entries of the enclosing
/// map.
pub struct FlatMapSerializeStruct<'a, M: 'a>(&'a mut M);

impl<'a, M: SerializeMap + 'a> SerializeStruct for FlatMapSerializeStruct<'a, M> {
    type Ok = ();
    type Error = M::Error;

    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(key, value)
    }
    fn end(self) -> Result<(), M::Error> {
        Ok(())
    }
}

/// A flattened tuple variant: one entry from the variant name to the
/// sequence of its fields, buffered until the end.
pub struct FlatMapSerializeTupleVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    variant: &'static str,
    fields: Vec<Content<'static>>,
}

impl<'a, M: SerializeMap + 'a> SerializeTupleVariant
    for FlatMapSerializeTupleVariantAsMapValue<'a, M>
{
    type Ok = ();
    type Error = M::Error;

    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        self.fields.push(to_content(value)?);
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map
            .serialize_entry(self.variant, &Content::Seq(self.fields))
    }
}

/// A flattened struct variant: one entry from the variant name to the map
/// of its fields, buffered until the end.
pub struct FlatMapSerializeStructVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    fields: Vec<(Content<'static>, Content<'static>)>,
}

impl<'a, M: SerializeMap + 'a> SerializeStructVariant
    for FlatMapSerializeStructVariantAsMapValue<'a, M>
{
    type Ok = ();
    type Error = M::Error;

    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.fields.push((Content::Str(key), to_content(value)?));
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map.serialize_value(&Content::Map(self.fields))
    }
}
