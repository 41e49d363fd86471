//! Serialization: the [`Serialize`] trait for data types, the [`Serializer`]
//! trait for data formats, and the compound serializers through which a
//! format receives sequences, tuples, maps and structs.

use core::fmt::{Debug, Display};

mod impls;
mod impossible;

pub use self::impossible::Impossible;

/// The error type of a [`Serializer`].
///
/// Data types build errors through [`Error::custom`]; formats may add
/// constructors of their own.
///
/// A `Serialize` implementation reports a value it cannot write with
/// `custom`; the format adds what it knows:
///
/// ```
/// use quarm::ser::{Error, Serialize, Serializer};
///
/// /// A ratio that cannot be written with a zero denominator.
/// struct Ratio(u32, u32);
///
/// impl Serialize for Ratio {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         if self.1 == 0 {
///             return Err(S::Error::custom("a ratio needs a denominator other than 0"));
///         }
///         serializer.serialize_f64(f64::from(self.0) / f64::from(self.1))
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Ratio(1, 4)).unwrap(), "0.25");
/// let error = quarm_json::to_string(&Ratio(1, 0)).unwrap_err();
/// assert_eq!(error.to_string(), "a ratio needs a denominator other than 0");
/// ```
pub trait Error: Sized + Debug + Display + core::error::Error {
    /// An error with the given message, e.g. a value that the format cannot
    /// represent.
    fn custom<T: Display>(msg: T) -> Self;
}

/// A data structure that can be written to any data format.
///
/// Usually derived (`#[derive(Serialize)]`, see the attribute reference on
/// the [derive macro][derive-ser] of `quarm`). Written by hand, an
/// implementation describes the value with one call on the serializer:
///
/// [derive-ser]: https://docs.rs/quarm/latest/quarm/derive.Serialize.html
///
/// ```
/// use quarm::ser::{Serialize, SerializeStruct, Serializer};
///
/// struct Rgb(u8, u8, u8);
///
/// impl Serialize for Rgb {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let mut color = serializer.serialize_struct("Rgb", 3)?;
///         color.serialize_field("r", &self.0)?;
///         color.serialize_field("g", &self.1)?;
///         color.serialize_field("b", &self.2)?;
///         color.end()
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Rgb(255, 128, 0)).unwrap(), r#"{"r":255,"g":128,"b":0}"#);
/// ```
pub trait Serialize {
    /// Writes this value into the given serializer.
    fn serialize<S>(&self, serializer: S) -> Result<S::Ok, S::Error>
    where
        S: Serializer;
}

/// A data format that can write any data structure of the data model.
///
/// Each method receives one value of the data model. Compound values
/// (sequences, tuples, maps, structs and their variant forms) are written
/// through a compound serializer that the method returns: the data type
/// feeds it the elements and then calls `end`.
///
/// The guide's chapter [`writing_a_format`](crate::guide::writing_a_format)
/// lists the calls derived code makes, and `quarm/examples/lines.rs` is a
/// complete small format. Code that is generic over the format calls the
/// methods like this:
///
/// ```
/// use quarm::ser::{SerializeMap, Serializer};
///
/// /// Writes `pairs` as a map, whatever the format.
/// fn write_counts<S: Serializer>(pairs: &[(&str, u32)], serializer: S) -> Result<S::Ok, S::Error> {
///     let mut map = serializer.serialize_map(Some(pairs.len()))?;
///     for (word, count) in pairs {
///         map.serialize_entry(word, count)?;
///     }
///     map.end()
/// }
///
/// let mut out = Vec::new();
/// write_counts(&[("tea", 2), ("cake", 1)], &mut quarm_json::Serializer::new(&mut out)).unwrap();
/// assert_eq!(out, br#"{"tea":2,"cake":1}"#);
/// ```
pub trait Serializer: Sized {
    /// The result of a successful serialization, e.g. `()` for formats that
    /// write to a buffer.
    type Ok;
    /// The error the format reports.
    type Error: Error;
    /// Receives the elements of a sequence.
    type SerializeSeq: SerializeSeq<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the elements of a tuple.
    type SerializeTuple: SerializeTuple<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the fields of a tuple struct.
    type SerializeTupleStruct: SerializeTupleStruct<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the fields of a tuple variant.
    type SerializeTupleVariant: SerializeTupleVariant<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the entries of a map.
    type SerializeMap: SerializeMap<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the fields of a struct.
    type SerializeStruct: SerializeStruct<Ok = Self::Ok, Error = Self::Error>;
    /// Receives the fields of a struct variant.
    type SerializeStructVariant: SerializeStructVariant<Ok = Self::Ok, Error = Self::Error>;

    /// Writes a `bool`.
    fn serialize_bool(self, v: bool) -> Result<Self::Ok, Self::Error>;
    /// Writes an `i8`.
    fn serialize_i8(self, v: i8) -> Result<Self::Ok, Self::Error>;
    /// Writes an `i16`.
    fn serialize_i16(self, v: i16) -> Result<Self::Ok, Self::Error>;
    /// Writes an `i32`.
    fn serialize_i32(self, v: i32) -> Result<Self::Ok, Self::Error>;
    /// Writes an `i64`.
    fn serialize_i64(self, v: i64) -> Result<Self::Ok, Self::Error>;
    /// Writes an `i128`. Formats without 128-bit integers keep the default,
    /// which reports an error.
    fn serialize_i128(self, v: i128) -> Result<Self::Ok, Self::Error> {
        let _ = v;
        Err(Error::custom("i128 is not supported"))
    }
    /// Writes a `u8`.
    fn serialize_u8(self, v: u8) -> Result<Self::Ok, Self::Error>;
    /// Writes a `u16`.
    fn serialize_u16(self, v: u16) -> Result<Self::Ok, Self::Error>;
    /// Writes a `u32`.
    fn serialize_u32(self, v: u32) -> Result<Self::Ok, Self::Error>;
    /// Writes a `u64`.
    fn serialize_u64(self, v: u64) -> Result<Self::Ok, Self::Error>;
    /// Writes a `u128`. Formats without 128-bit integers keep the default,
    /// which reports an error.
    fn serialize_u128(self, v: u128) -> Result<Self::Ok, Self::Error> {
        let _ = v;
        Err(Error::custom("u128 is not supported"))
    }
    /// Writes an `f32`.
    fn serialize_f32(self, v: f32) -> Result<Self::Ok, Self::Error>;
    /// Writes an `f64`.
    fn serialize_f64(self, v: f64) -> Result<Self::Ok, Self::Error>;
    /// Writes a `char`.
    fn serialize_char(self, v: char) -> Result<Self::Ok, Self::Error>;
    /// Writes a string.
    fn serialize_str(self, v: &str) -> Result<Self::Ok, Self::Error>;
    /// Writes a byte array.
    fn serialize_bytes(self, v: &[u8]) -> Result<Self::Ok, Self::Error>;
    /// Writes an absent optional value (`None`).
    fn serialize_none(self) -> Result<Self::Ok, Self::Error>;
    /// Writes a present optional value (`Some(value)`).
    fn serialize_some<T>(self, value: &T) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Writes the unit value `()`.
    fn serialize_unit(self) -> Result<Self::Ok, Self::Error>;
    /// Writes a unit struct such as `struct Unit;`.
    fn serialize_unit_struct(self, name: &'static str) -> Result<Self::Ok, Self::Error>;
    /// Writes a unit variant such as `E::A` in `enum E { A, B }`.
    fn serialize_unit_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
    ) -> Result<Self::Ok, Self::Error>;
    /// Writes a newtype struct such as `struct Meters(u32);`.
    fn serialize_newtype_struct<T>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Writes a newtype variant such as `E::N(u8)`.
    fn serialize_newtype_variant<T>(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Begins a sequence of `len` elements (`None` when unknown in advance).
    fn serialize_seq(self, len: Option<usize>) -> Result<Self::SerializeSeq, Self::Error>;
    /// Begins a tuple of `len` elements.
    fn serialize_tuple(self, len: usize) -> Result<Self::SerializeTuple, Self::Error>;
    /// Begins a tuple struct such as `struct Rgb(u8, u8, u8);`.
    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleStruct, Self::Error>;
    /// Begins a tuple variant such as `E::T(u8, u8)`.
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, Self::Error>;
    /// Begins a map of `len` entries (`None` when unknown in advance).
    fn serialize_map(self, len: Option<usize>) -> Result<Self::SerializeMap, Self::Error>;
    /// Begins a struct with named fields; `len` counts the fields that will
    /// be written.
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStruct, Self::Error>;
    /// Begins a struct variant such as `E::S { r: u8 }`.
    fn serialize_struct_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, Self::Error>;

    /// Writes the items of an iterator as a sequence.
    fn collect_seq<I>(self, iter: I) -> Result<Self::Ok, Self::Error>
    where
        I: IntoIterator,
        I::Item: Serialize,
    {
        let iter = iter.into_iter();
        let mut seq = self.serialize_seq(exact_len(&iter))?;
        for item in iter {
            seq.serialize_element(&item)?;
        }
        seq.end()
    }

    /// Writes the pairs of an iterator as a map.
    fn collect_map<K, V, I>(self, iter: I) -> Result<Self::Ok, Self::Error>
    where
        K: Serialize,
        V: Serialize,
        I: IntoIterator<Item = (K, V)>,
    {
        let iter = iter.into_iter();
        let mut map = self.serialize_map(exact_len(&iter))?;
        for (key, value) in iter {
            map.serialize_entry(&key, &value)?;
        }
        map.end()
    }

    /// Writes the `Display` form of a value as a string.
    fn collect_str<T>(self, value: &T) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Display,
    {
        self.serialize_str(&alloc::string::ToString::to_string(value))
    }

    /// Whether the format is meant to be read by people. Types with a
    /// textual and a compact form (such as IP addresses) choose by it.
    fn is_human_readable(&self) -> bool {
        true
    }
}

/// The length of an iterator when its size hint is exact.
fn exact_len<I: Iterator>(iter: &I) -> Option<usize> {
    match iter.size_hint() {
        (lower, Some(upper)) if lower == upper => Some(lower),
        _ => None,
    }
}

/// Receives the elements of a sequence, see [`Serializer::serialize_seq`].
///
/// ```
/// use quarm::ser::{Serialize, SerializeSeq, Serializer};
///
/// /// The even numbers below a limit, written without collecting them.
/// struct EvensBelow(u32);
///
/// impl Serialize for EvensBelow {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let mut seq = serializer.serialize_seq(None)?;
///         for n in (0..self.0).step_by(2) {
///             seq.serialize_element(&n)?;
///         }
///         seq.end()
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&EvensBelow(7)).unwrap(), "[0,2,4,6]");
/// ```
pub trait SerializeSeq {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one element.
    fn serialize_element<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the sequence.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the elements of a tuple, see [`Serializer::serialize_tuple`].
///
/// ```
/// use quarm::ser::{Serialize, SerializeTuple, Serializer};
///
/// struct Range {
///     start: u32,
///     end: u32,
/// }
///
/// impl Serialize for Range {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let mut tuple = serializer.serialize_tuple(2)?;
///         tuple.serialize_element(&self.start)?;
///         tuple.serialize_element(&self.end)?;
///         tuple.end()
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Range { start: 3, end: 9 }).unwrap(), "[3,9]");
/// ```
pub trait SerializeTuple {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one element.
    fn serialize_element<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the fields of a tuple struct, see
/// [`Serializer::serialize_tuple_struct`].
///
/// ```
/// use quarm::ser::{Serialize, SerializeTupleStruct, Serializer};
///
/// struct Rgb(u8, u8, u8);
///
/// impl Serialize for Rgb {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let mut fields = serializer.serialize_tuple_struct("Rgb", 3)?;
///         fields.serialize_field(&self.0)?;
///         fields.serialize_field(&self.1)?;
///         fields.serialize_field(&self.2)?;
///         fields.end()
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Rgb(1, 2, 3)).unwrap(), "[1,2,3]");
/// ```
pub trait SerializeTupleStruct {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one field.
    fn serialize_field<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple struct.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the fields of a tuple variant, see
/// [`Serializer::serialize_tuple_variant`].
///
/// ```
/// use quarm::ser::{Serialize, SerializeTupleVariant, Serializer};
///
/// enum Shape {
///     Line(i32, i32),
/// }
///
/// impl Serialize for Shape {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         match self {
///             Shape::Line(from, to) => {
///                 let mut fields = serializer.serialize_tuple_variant("Shape", 0, "Line", 2)?;
///                 fields.serialize_field(from)?;
///                 fields.serialize_field(to)?;
///                 fields.end()
///             }
///         }
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Shape::Line(1, 5)).unwrap(), r#"{"Line":[1,5]}"#);
/// ```
pub trait SerializeTupleVariant {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one field.
    fn serialize_field<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple variant.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the entries of a map, see [`Serializer::serialize_map`].
///
/// Every key must be followed by its value before the next key or `end`.
///
/// ```
/// use quarm::ser::{Serialize, SerializeMap, Serializer};
///
/// /// Word counts, written as a map in the order given.
/// struct Counts(Vec<(&'static str, u32)>);
///
/// impl Serialize for Counts {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let mut map = serializer.serialize_map(Some(self.0.len()))?;
///         for (word, count) in &self.0 {
///             map.serialize_key(word)?;
///             map.serialize_value(count)?;
///         }
///         map.end()
///     }
/// }
///
/// let counts = Counts(vec![("tea", 2), ("cake", 1)]);
/// assert_eq!(quarm_json::to_string(&counts).unwrap(), r#"{"tea":2,"cake":1}"#);
/// ```
pub trait SerializeMap {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes the key of the next entry.
    fn serialize_key<T>(&mut self, key: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Writes the value of the entry whose key was written last.
    fn serialize_value<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Writes a whole entry: the key, then the value.
    fn serialize_entry<K, V>(&mut self, key: &K, value: &V) -> Result<(), Self::Error>
    where
        K: ?Sized + Serialize,
        V: ?Sized + Serialize,
    {
        self.serialize_key(key)?;
        self.serialize_value(value)
    }
    /// Finishes the map.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the fields of a struct, see [`Serializer::serialize_struct`].
///
/// A field that is left out is announced with `skip_field`, so that formats
/// which write structs positionally can account for it:
///
/// ```
/// use quarm::ser::{Serialize, SerializeStruct, Serializer};
///
/// struct User {
///     name: String,
///     email: Option<String>,
/// }
///
/// impl Serialize for User {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         let len = 1 + usize::from(self.email.is_some());
///         let mut fields = serializer.serialize_struct("User", len)?;
///         fields.serialize_field("name", &self.name)?;
///         match &self.email {
///             Some(email) => fields.serialize_field("email", email)?,
///             None => fields.skip_field("email")?,
///         }
///         fields.end()
///     }
/// }
///
/// let user = User { name: "ada".into(), email: None };
/// assert_eq!(quarm_json::to_string(&user).unwrap(), r#"{"name":"ada"}"#);
/// ```
pub trait SerializeStruct {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one field.
    fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Tells the format that a field is left out (e.g. by a
    /// `skip_serializing_if` condition). The default does nothing.
    fn skip_field(&mut self, key: &'static str) -> Result<(), Self::Error> {
        let _ = key;
        Ok(())
    }
    /// Finishes the struct.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// Receives the fields of a struct variant, see
/// [`Serializer::serialize_struct_variant`].
///
/// ```
/// use quarm::ser::{Serialize, SerializeStructVariant, Serializer};
///
/// enum Event {
///     Click { x: i32, y: i32 },
/// }
///
/// impl Serialize for Event {
///     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
///         match self {
///             Event::Click { x, y } => {
///                 let mut fields = serializer.serialize_struct_variant("Event", 0, "Click", 2)?;
///                 fields.serialize_field("x", x)?;
///                 fields.serialize_field("y", y)?;
///                 fields.end()
///             }
///         }
///     }
/// }
///
/// assert_eq!(quarm_json::to_string(&Event::Click { x: 1, y: 2 }).unwrap(), r#"{"Click":{"x":1,"y":2}}"#);
/// ```
pub trait SerializeStructVariant {
    /// Must match the `Ok` type of the serializer.
    type Ok;
    /// Must match the `Error` type of the serializer.
    type Error: Error;
    /// Writes one field.
    fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Tells the format that a field is left out. The default does nothing.
    fn skip_field(&mut self, key: &'static str) -> Result<(), Self::Error> {
        let _ = key;
        Ok(())
    }
    /// Finishes the struct variant.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}
