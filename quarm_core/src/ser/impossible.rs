use core::marker::PhantomData;

use super::{
    Error, Serialize, SerializeMap, SerializeSeq, SerializeStruct, SerializeStructVariant,
    SerializeTuple, SerializeTupleStruct, SerializeTupleVariant,
};

/// A compound serializer that can never exist.
///
/// A [`Serializer`](super::Serializer) that rejects some compound kinds (for
/// example a serializer of map keys, which accepts no sequences) names
/// `Impossible` as the associated type for them and returns an error from
/// the method that would begin the compound value.
pub struct Impossible<Ok, E> {
    never: Never,
    marker: PhantomData<(Ok, E)>,
}

enum Never {}

impl<Ok, E> Impossible<Ok, E> {
    fn unreachable<T>(&self) -> T {
        match self.never {}
    }
}

macro_rules! impossible_compound {
    ($($trait:ident :: $method:ident),* $(,)?) => {$(
        impl<Ok, E: Error> $trait for Impossible<Ok, E> {
            type Ok = Ok;
            type Error = E;
            fn $method<T>(&mut self, _value: &T) -> Result<(), E>
            where
                T: ?Sized + Serialize,
            {
                self.unreachable()
            }
            fn end(self) -> Result<Ok, E> {
                self.unreachable()
            }
        }
    )*};
}

impossible_compound!(
    SerializeSeq::serialize_element,
    SerializeTuple::serialize_element,
    SerializeTupleStruct::serialize_field,
    SerializeTupleVariant::serialize_field,
);

impl<Ok, E: Error> SerializeMap for Impossible<Ok, E> {
    type Ok = Ok;
    type Error = E;
    fn serialize_key<T>(&mut self, _key: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        self.unreachable()
    }
    fn serialize_value<T>(&mut self, _value: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        self.unreachable()
    }
    fn end(self) -> Result<Ok, E> {
        self.unreachable()
    }
}

impl<Ok, E: Error> SerializeStruct for Impossible<Ok, E> {
    type Ok = Ok;
    type Error = E;
    fn serialize_field<T>(&mut self, _key: &'static str, _value: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        self.unreachable()
    }
    fn end(self) -> Result<Ok, E> {
        self.unreachable()
    }
}

impl<Ok, E: Error> SerializeStructVariant for Impossible<Ok, E> {
    type Ok = Ok;
    type Error = E;
    fn serialize_field<T>(&mut self, _key: &'static str, _value: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        self.unreachable()
    }
    fn end(self) -> Result<Ok, E> {
        self.unreachable()
    }
}
