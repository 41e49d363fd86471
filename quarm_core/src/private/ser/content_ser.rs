//! `ContentSerializer`: turns any serializable value into `Content`, for
//! the places that must write a value's parts in another order than the
//! value produces them.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::marker::PhantomData;

use crate::__private::de::Content;
use crate::ser::{
    Error, Serialize, SerializeMap, SerializeSeq, SerializeStruct, SerializeStructVariant,
    SerializeTuple, SerializeTupleStruct, SerializeTupleVariant, Serializer,
};

/// Serializes a value into [`Content`]. Enum variants become what a text
/// format writes for them: a unit variant its name, the others a map with
/// one entry from the name to the payload.
pub(crate) struct ContentSerializer<E> {
    marker: PhantomData<E>,
}

impl<E> ContentSerializer<E> {
    pub(crate) fn new() -> Self {
        ContentSerializer {
            marker: PhantomData,
        }
    }
}

/// The content of `value`.
pub(crate) fn to_content<T: ?Sized + Serialize, E: Error>(
    value: &T,
) -> Result<Content<'static>, E> {
    value.serialize(ContentSerializer::<E>::new())
}

fn variant_entry(variant: &'static str, payload: Content<'static>) -> Content<'static> {
    Content::Map(alloc::vec![(Content::Str(variant), payload)])
}

impl<E: Error> Serializer for ContentSerializer<E> {
    type Ok = Content<'static>;
    type Error = E;
    type SerializeSeq = SeqBuffer<E>;
    type SerializeTuple = SeqBuffer<E>;
    type SerializeTupleStruct = SeqBuffer<E>;
    type SerializeTupleVariant = SeqBuffer<E>;
    type SerializeMap = MapBuffer<E>;
    type SerializeStruct = MapBuffer<E>;
    type SerializeStructVariant = MapBuffer<E>;

    fn serialize_bool(self, v: bool) -> Result<Content<'static>, E> {
        Ok(Content::Bool(v))
    }
    fn serialize_i8(self, v: i8) -> Result<Content<'static>, E> {
        Ok(Content::I8(v))
    }
    fn serialize_i16(self, v: i16) -> Result<Content<'static>, E> {
        Ok(Content::I16(v))
    }
    fn serialize_i32(self, v: i32) -> Result<Content<'static>, E> {
        Ok(Content::I32(v))
    }
    fn serialize_i64(self, v: i64) -> Result<Content<'static>, E> {
        Ok(Content::I64(v))
    }
    fn serialize_i128(self, v: i128) -> Result<Content<'static>, E> {
        Ok(Content::I128(v))
    }
    fn serialize_u8(self, v: u8) -> Result<Content<'static>, E> {
        Ok(Content::U8(v))
    }
    fn serialize_u16(self, v: u16) -> Result<Content<'static>, E> {
        Ok(Content::U16(v))
    }
    fn serialize_u32(self, v: u32) -> Result<Content<'static>, E> {
        Ok(Content::U32(v))
    }
    fn serialize_u64(self, v: u64) -> Result<Content<'static>, E> {
        Ok(Content::U64(v))
    }
    fn serialize_u128(self, v: u128) -> Result<Content<'static>, E> {
        Ok(Content::U128(v))
    }
    fn serialize_f32(self, v: f32) -> Result<Content<'static>, E> {
        Ok(Content::F32(v))
    }
    fn serialize_f64(self, v: f64) -> Result<Content<'static>, E> {
        Ok(Content::F64(v))
    }
    fn serialize_char(self, v: char) -> Result<Content<'static>, E> {
        Ok(Content::Char(v))
    }
    fn serialize_str(self, v: &str) -> Result<Content<'static>, E> {
        Ok(Content::String(v.into()))
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<Content<'static>, E> {
        Ok(Content::ByteBuf(v.into()))
    }
    fn serialize_none(self) -> Result<Content<'static>, E> {
        Ok(Content::None)
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<Content<'static>, E> {
        Ok(Content::Some(Box::new(to_content(value)?)))
    }
    fn serialize_unit(self) -> Result<Content<'static>, E> {
        Ok(Content::Unit)
    }
    fn serialize_unit_struct(self, _name: &'static str) -> Result<Content<'static>, E> {
        Ok(Content::Unit)
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<Content<'static>, E> {
        Ok(Content::Str(variant))
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<Content<'static>, E> {
        Ok(Content::Newtype(Box::new(to_content(value)?)))
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<Content<'static>, E> {
        Ok(variant_entry(variant, to_content(value)?))
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<SeqBuffer<E>, E> {
        Ok(SeqBuffer::new(None, len.unwrap_or(0)))
    }
    fn serialize_tuple(self, len: usize) -> Result<SeqBuffer<E>, E> {
        Ok(SeqBuffer::new(None, len))
    }
    fn serialize_tuple_struct(self, _name: &'static str, len: usize) -> Result<SeqBuffer<E>, E> {
        Ok(SeqBuffer::new(None, len))
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<SeqBuffer<E>, E> {
        Ok(SeqBuffer::new(Some(variant), len))
    }
    fn serialize_map(self, len: Option<usize>) -> Result<MapBuffer<E>, E> {
        Ok(MapBuffer::new(None, len.unwrap_or(0)))
    }
    fn serialize_struct(self, _name: &'static str, len: usize) -> Result<MapBuffer<E>, E> {
        Ok(MapBuffer::new(None, len))
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<MapBuffer<E>, E> {
        Ok(MapBuffer::new(Some(variant), len))
    }
}

/// Collects the elements of a sequence, tuple or tuple variant.
pub(crate) struct SeqBuffer<E> {
    variant: Option<&'static str>,
    elements: Vec<Content<'static>>,
    marker: PhantomData<E>,
}

impl<E: Error> SeqBuffer<E> {
    fn new(variant: Option<&'static str>, len: usize) -> Self {
        SeqBuffer {
            variant,
            elements: Vec::with_capacity(len.min(4096)),
            marker: PhantomData,
        }
    }

    fn push<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.elements.push(to_content(value)?);
        Ok(())
    }

    fn finish(self) -> Result<Content<'static>, E> {
        let seq = Content::Seq(self.elements);
        Ok(match self.variant {
            Some(variant) => variant_entry(variant, seq),
            None => seq,
        })
    }
}

impl<E: Error> SerializeSeq for SeqBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

impl<E: Error> SerializeTuple for SeqBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

impl<E: Error> SerializeTupleStruct for SeqBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

impl<E: Error> SerializeTupleVariant for SeqBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

/// Collects the entries of a map, struct or struct variant.
pub(crate) struct MapBuffer<E> {
    variant: Option<&'static str>,
    entries: Vec<(Content<'static>, Content<'static>)>,
    key: Option<Content<'static>>,
    marker: PhantomData<E>,
}

impl<E: Error> MapBuffer<E> {
    fn new(variant: Option<&'static str>, len: usize) -> Self {
        MapBuffer {
            variant,
            entries: Vec::with_capacity(len.min(4096)),
            key: None,
            marker: PhantomData,
        }
    }

    fn field<T: ?Sized + Serialize>(&mut self, key: &'static str, value: &T) -> Result<(), E> {
        self.entries.push((Content::Str(key), to_content(value)?));
        Ok(())
    }

    fn finish(self) -> Result<Content<'static>, E> {
        let map = Content::Map(self.entries);
        Ok(match self.variant {
            Some(variant) => variant_entry(variant, map),
            None => map,
        })
    }
}

impl<E: Error> SerializeMap for MapBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), E> {
        self.key = Some(to_content(key)?);
        Ok(())
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        match self.key.take() {
            Some(key) => {
                self.entries.push((key, to_content(value)?));
                Ok(())
            }
            None => Err(E::custom("serialize_value called before serialize_key")),
        }
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

impl<E: Error> SerializeStruct for MapBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), E> {
        self.field(key, value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}

impl<E: Error> SerializeStructVariant for MapBuffer<E> {
    type Ok = Content<'static>;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), E> {
        self.field(key, value)
    }
    fn end(self) -> Result<Content<'static>, E> {
        self.finish()
    }
}
