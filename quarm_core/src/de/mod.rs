//! Deserialization: the [`Deserialize`] trait for data types, the
//! [`Deserializer`] trait for data formats, the [`Visitor`] through which a
//! format hands a value to a data type, and the access traits for
//! sequences, maps and enums.
//!
//! The lifetime `'de` is the lifetime of the input: a deserializer that
//! holds its input in memory can lend parts of it (`visit_borrowed_str`,
//! `visit_borrowed_bytes`), so that types such as `&'de str` need no copy.

use core::fmt;
use core::marker::PhantomData;

mod error;
mod forward;
pub(crate) use self::forward::forward_to_any;
mod ignored_any;
mod impls;
pub mod value;

pub use self::error::{Error, Expected, Unexpected};
pub use self::ignored_any::IgnoredAny;

/// A data structure that can be rebuilt from any data format.
///
/// `'de` is the lifetime of the input; a type that borrows from the input,
/// such as `&'de str`, implements `Deserialize<'de>` only for that lifetime.
///
/// Usually derived (`#[derive(Deserialize)]`, see the attribute reference
/// on the [derive macro][derive-de] of `quarm`). By hand, an
/// implementation tells the deserializer what it expects and passes a
/// [`Visitor`] that accepts what the input holds:
///
/// [derive-de]: https://docs.rs/quarm/latest/quarm/derive.Deserialize.html
///
/// ```
/// use std::fmt;
/// use quarm::de::{self, Deserialize, Deserializer, Visitor};
///
/// /// A percentage, accepted as a number from 0 to 100.
/// #[derive(Debug, PartialEq)]
/// struct Percent(u8);
///
/// struct PercentVisitor;
///
/// impl<'de> Visitor<'de> for PercentVisitor {
///     type Value = Percent;
///
///     fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str("a number from 0 to 100")
///     }
///
///     fn visit_u64<E: de::Error>(self, value: u64) -> Result<Percent, E> {
///         match u8::try_from(value) {
///             Ok(p) if p <= 100 => Ok(Percent(p)),
///             _ => Err(E::invalid_value(de::Unexpected::Unsigned(value), &self)),
///         }
///     }
/// }
///
/// impl<'de> Deserialize<'de> for Percent {
///     fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Percent, D::Error> {
///         deserializer.deserialize_u8(PercentVisitor)
///     }
/// }
///
/// assert_eq!(quarm_json::from_str::<Percent>("42").unwrap(), Percent(42));
/// let error = quarm_json::from_str::<Percent>("420").unwrap_err();
/// assert!(error.to_string().starts_with("invalid value: integer `420`, expected a number from 0 to 100"));
/// ```
pub trait Deserialize<'de>: Sized {
    /// Reads a value of this type from the given deserializer.
    fn deserialize<D>(deserializer: D) -> Result<Self, D::Error>
    where
        D: Deserializer<'de>;
}

/// A type that can be deserialized from input of any lifetime, i.e. that
/// borrows nothing from the input. Use it as a bound where the input is
/// dropped before the value.
///
/// ```
/// use quarm::de::DeserializeOwned;
///
/// /// Reads a value from text that is dropped before the value is used.
/// fn parse_owned<T: DeserializeOwned>(text: String) -> T {
///     quarm_json::from_str(&text).unwrap()
/// }
///
/// let names: Vec<String> = parse_owned(String::from(r#"["a","b"]"#));
/// assert_eq!(names, ["a", "b"]);
/// ```
pub trait DeserializeOwned: for<'de> Deserialize<'de> {}

impl<T> DeserializeOwned for T where T: for<'de> Deserialize<'de> {}

/// A stateful form of [`Deserialize`]: the seed carries data that guides
/// the deserialization (for example which variant was selected).
///
/// ```
/// use quarm::de::{value, Deserialize, DeserializeSeed, Deserializer, IntoDeserializer};
///
/// /// Reads a number and scales it by the seed's factor.
/// struct Scaled(u32);
///
/// impl<'de> DeserializeSeed<'de> for Scaled {
///     type Value = u32;
///
///     fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<u32, D::Error> {
///         Ok(u32::deserialize(deserializer)? * self.0)
///     }
/// }
///
/// let input = IntoDeserializer::<value::Error>::into_deserializer(4u32);
/// assert_eq!(Scaled(10).deserialize(input), Ok(40));
/// ```
pub trait DeserializeSeed<'de>: Sized {
    /// The type produced.
    type Value;
    /// Reads the value from the given deserializer.
    fn deserialize<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>;
}

/// `PhantomData<T>` is the seed that deserializes a plain `T`.
impl<'de, T> DeserializeSeed<'de> for PhantomData<T>
where
    T: Deserialize<'de>,
{
    type Value = T;

    #[inline]
    fn deserialize<D>(self, deserializer: D) -> Result<T, D::Error>
    where
        D: Deserializer<'de>,
    {
        T::deserialize(deserializer)
    }
}

/// A data format that can read any data structure of the data model.
///
/// The data type calls the method that names what it expects; the format
/// answers by calling one method of the visitor with what the input holds.
/// Self-describing formats may answer every method as `deserialize_any`
/// does; the method names are hints that other formats need. The macro
/// [`forward_to_deserialize_any!`](crate::forward_to_deserialize_any) writes
/// such forwarding methods (its page has a small complete deserializer), the
/// guide's chapter [`writing_a_format`](crate::guide::writing_a_format)
/// lists what derived code calls, and `quarm/examples/lines.rs` is a
/// complete small format.
///
/// Simple values turn into deserializers with
/// [`IntoDeserializer`], which is handy for tests and for reading a value
/// that another format has already decoded:
///
/// ```
/// use quarm::de::{value, IntoDeserializer};
/// use quarm::Deserialize;
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// enum Level { Low, High }
///
/// let level = Level::deserialize(IntoDeserializer::<value::Error>::into_deserializer("High"));
/// assert_eq!(level, Ok(Level::High));
/// let number = u16::deserialize(IntoDeserializer::<value::Error>::into_deserializer(7u32));
/// assert_eq!(number, Ok(7));
/// ```
pub trait Deserializer<'de>: Sized {
    /// The error the format reports.
    type Error: Error;

    /// Reads whatever value comes next, as the input describes it.
    fn deserialize_any<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `bool`.
    fn deserialize_bool<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `i8`.
    fn deserialize_i8<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `i16`.
    fn deserialize_i16<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `i32`.
    fn deserialize_i32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `i64`.
    fn deserialize_i64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `i128`. Formats without 128-bit integers keep the default,
    /// which reports an error.
    fn deserialize_i128<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>,
    {
        let _ = visitor;
        Err(Error::custom("i128 is not supported"))
    }
    /// Reads a `u8`.
    fn deserialize_u8<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `u16`.
    fn deserialize_u16<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `u32`.
    fn deserialize_u32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `u64`.
    fn deserialize_u64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `u128`. Formats without 128-bit integers keep the default,
    /// which reports an error.
    fn deserialize_u128<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>,
    {
        let _ = visitor;
        Err(Error::custom("u128 is not supported"))
    }
    /// Reads an `f32`.
    fn deserialize_f32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an `f64`.
    fn deserialize_f64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a `char`.
    fn deserialize_char<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a string the visitor may borrow (`visit_borrowed_str`) or
    /// copy (`visit_str`).
    fn deserialize_str<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a string the visitor wants to own (`visit_string` preferred).
    fn deserialize_string<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a byte array the visitor may borrow or copy.
    fn deserialize_bytes<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a byte array the visitor wants to own (`visit_byte_buf`
    /// preferred).
    fn deserialize_byte_buf<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an optional value: `visit_none` or `visit_some`.
    fn deserialize_option<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads the unit value `()`.
    fn deserialize_unit<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a unit struct named `name`.
    fn deserialize_unit_struct<V>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a newtype struct named `name`.
    fn deserialize_newtype_struct<V>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a sequence.
    fn deserialize_seq<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a tuple of `len` elements.
    fn deserialize_tuple<V>(self, len: usize, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a tuple struct named `name` with `len` fields.
    fn deserialize_tuple_struct<V>(
        self,
        name: &'static str,
        len: usize,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a map.
    fn deserialize_map<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads a struct named `name` with the given field names.
    fn deserialize_struct<V>(
        self,
        name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads an enum named `name` with the given variant names; the visitor
    /// receives an [`EnumAccess`] in `visit_enum`.
    fn deserialize_enum<V>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads the name (or index) of a struct field or enum variant.
    fn deserialize_identifier<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Reads and discards whatever value comes next.
    fn deserialize_ignored_any<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;

    /// Whether the format is meant to be read by people; see
    /// [`Serializer::is_human_readable`](crate::Serializer::is_human_readable).
    fn is_human_readable(&self) -> bool {
        true
    }

    /// Support for formats with a document type of their own: a format
    /// that can build the value `slot` stands for (an `Option` of the
    /// document type, as a `dyn Any`) straight from its input, without the
    /// visitor protocol, fills `slot` and answers `Ok`; every other
    /// deserializer hands itself back unchanged, so that the caller reads
    /// the value as usual.
    #[doc(hidden)]
    fn __private_build_document(
        self,
        slot: &mut dyn core::any::Any,
    ) -> Result<Result<(), Self::Error>, Self> {
        let _ = slot;
        Err(self)
    }
}

/// Receives the value that a [`Deserializer`] finds in the input.
///
/// Every `visit_` method has a default: the integer methods forward to
/// `visit_i64` / `visit_u64` (and the 128-bit ones to those when the value
/// fits), `visit_f32` to `visit_f64`, `visit_char` to `visit_str`, the
/// borrowed and owned string and byte methods to `visit_str` and
/// `visit_bytes`; every other default reports an invalid-type error naming
/// what the input held and what the visitor [`expecting`](Visitor::expecting).
///
/// A visitor may accept several forms of input; here a switch given as a bool
/// or as `"on"` / `"off"`:
///
/// ```
/// use std::fmt;
/// use quarm::de::{self, Deserialize, Deserializer, Visitor};
///
/// #[derive(Debug, PartialEq)]
/// struct Switch(bool);
///
/// struct SwitchVisitor;
///
/// impl<'de> Visitor<'de> for SwitchVisitor {
///     type Value = Switch;
///
///     fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str("a bool, \"on\" or \"off\"")
///     }
///
///     fn visit_bool<E: de::Error>(self, value: bool) -> Result<Switch, E> {
///         Ok(Switch(value))
///     }
///
///     fn visit_str<E: de::Error>(self, value: &str) -> Result<Switch, E> {
///         match value {
///             "on" => Ok(Switch(true)),
///             "off" => Ok(Switch(false)),
///             _ => Err(E::invalid_value(de::Unexpected::Str(value), &self)),
///         }
///     }
/// }
///
/// impl<'de> Deserialize<'de> for Switch {
///     fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Switch, D::Error> {
///         deserializer.deserialize_any(SwitchVisitor)
///     }
/// }
///
/// assert_eq!(quarm_json::from_str::<Switch>("true").unwrap(), Switch(true));
/// assert_eq!(quarm_json::from_str::<Switch>(r#""off""#).unwrap(), Switch(false));
/// let error = quarm_json::from_str::<Switch>("1").unwrap_err();
/// assert!(error.to_string().starts_with("invalid type: integer `1`, expected a bool, \"on\" or \"off\""));
/// ```
pub trait Visitor<'de>: Sized {
    /// The type produced.
    type Value;

    /// Writes what the visitor expects, completing "expected ..." in error
    /// messages, e.g. "a string" or "struct Point".
    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result;

    /// The input holds a `bool`.
    fn visit_bool<E: Error>(self, v: bool) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Bool(v), &self))
    }
    /// The input holds an `i8`.
    fn visit_i8<E: Error>(self, v: i8) -> Result<Self::Value, E> {
        self.visit_i64(v as i64)
    }
    /// The input holds an `i16`.
    fn visit_i16<E: Error>(self, v: i16) -> Result<Self::Value, E> {
        self.visit_i64(v as i64)
    }
    /// The input holds an `i32`.
    fn visit_i32<E: Error>(self, v: i32) -> Result<Self::Value, E> {
        self.visit_i64(v as i64)
    }
    /// The input holds an `i64`.
    fn visit_i64<E: Error>(self, v: i64) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Signed(v), &self))
    }
    /// The input holds an `i128`.
    fn visit_i128<E: Error>(self, v: i128) -> Result<Self::Value, E> {
        match i64::try_from(v) {
            Ok(small) => self.visit_i64(small),
            Err(_) => Err(E::invalid_type(Unexpected::Other("128-bit integer"), &self)),
        }
    }
    /// The input holds a `u8`.
    fn visit_u8<E: Error>(self, v: u8) -> Result<Self::Value, E> {
        self.visit_u64(v as u64)
    }
    /// The input holds a `u16`.
    fn visit_u16<E: Error>(self, v: u16) -> Result<Self::Value, E> {
        self.visit_u64(v as u64)
    }
    /// The input holds a `u32`.
    fn visit_u32<E: Error>(self, v: u32) -> Result<Self::Value, E> {
        self.visit_u64(v as u64)
    }
    /// The input holds a `u64`.
    fn visit_u64<E: Error>(self, v: u64) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Unsigned(v), &self))
    }
    /// The input holds a `u128`.
    fn visit_u128<E: Error>(self, v: u128) -> Result<Self::Value, E> {
        match u64::try_from(v) {
            Ok(small) => self.visit_u64(small),
            Err(_) => Err(E::invalid_type(Unexpected::Other("128-bit integer"), &self)),
        }
    }
    /// The input holds an `f32`.
    fn visit_f32<E: Error>(self, v: f32) -> Result<Self::Value, E> {
        self.visit_f64(v as f64)
    }
    /// The input holds an `f64`.
    fn visit_f64<E: Error>(self, v: f64) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Float(v), &self))
    }
    /// The input holds a `char`.
    fn visit_char<E: Error>(self, v: char) -> Result<Self::Value, E> {
        self.visit_str(v.encode_utf8(&mut [0u8; 4]))
    }
    /// The input holds a string that lives only during this call.
    fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Str(v), &self))
    }
    /// The input holds a string that lives as long as the input.
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<Self::Value, E> {
        self.visit_str(v)
    }
    /// The input holds an owned string.
    fn visit_string<E: Error>(self, v: alloc::string::String) -> Result<Self::Value, E> {
        self.visit_str(&v)
    }
    /// The input holds bytes that live only during this call.
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Bytes(v), &self))
    }
    /// The input holds bytes that live as long as the input.
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<Self::Value, E> {
        self.visit_bytes(v)
    }
    /// The input holds an owned byte buffer.
    fn visit_byte_buf<E: Error>(self, v: alloc::vec::Vec<u8>) -> Result<Self::Value, E> {
        self.visit_bytes(&v)
    }
    /// The input holds an absent optional value.
    fn visit_none<E: Error>(self) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Option, &self))
    }
    /// The input holds a present optional value, read from `deserializer`.
    fn visit_some<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(Error::invalid_type(Unexpected::Option, &self))
    }
    /// The input holds the unit value.
    fn visit_unit<E: Error>(self) -> Result<Self::Value, E> {
        Err(E::invalid_type(Unexpected::Unit, &self))
    }
    /// The input holds a newtype struct whose content is read from
    /// `deserializer`.
    fn visit_newtype_struct<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(Error::invalid_type(Unexpected::NewtypeStruct, &self))
    }
    /// The input holds a sequence, read through `seq`.
    fn visit_seq<A>(self, seq: A) -> Result<Self::Value, A::Error>
    where
        A: SeqAccess<'de>,
    {
        let _ = seq;
        Err(Error::invalid_type(Unexpected::Seq, &self))
    }
    /// The input holds a map, read through `map`.
    fn visit_map<A>(self, map: A) -> Result<Self::Value, A::Error>
    where
        A: MapAccess<'de>,
    {
        let _ = map;
        Err(Error::invalid_type(Unexpected::Map, &self))
    }
    /// The input holds an enum, read through `data`.
    fn visit_enum<A>(self, data: A) -> Result<Self::Value, A::Error>
    where
        A: EnumAccess<'de>,
    {
        let _ = data;
        Err(Error::invalid_type(Unexpected::Enum, &self))
    }

    /// Support for flattened `Option` fields: the visitor of `Option<T>`
    /// answers `Some` when `T` can be read from `deserializer` and `None`
    /// otherwise; every other visitor answers `Err(())`.
    #[doc(hidden)]
    #[allow(clippy::result_unit_err)]
    fn __private_visit_untagged_option<D>(self, deserializer: D) -> Result<Self::Value, ()>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(())
    }
}

/// Hands the elements of a sequence to a visitor.
///
/// ```
/// use std::fmt;
/// use quarm::de::{Deserialize, Deserializer, SeqAccess, Visitor};
///
/// /// The sum of a sequence of numbers, read without building a `Vec`.
/// struct Total(u64);
///
/// struct TotalVisitor;
///
/// impl<'de> Visitor<'de> for TotalVisitor {
///     type Value = Total;
///
///     fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str("a sequence of numbers")
///     }
///
///     fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Total, A::Error> {
///         let mut total = 0;
///         while let Some(number) = seq.next_element::<u64>()? {
///             total += number;
///         }
///         Ok(Total(total))
///     }
/// }
///
/// impl<'de> Deserialize<'de> for Total {
///     fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Total, D::Error> {
///         deserializer.deserialize_seq(TotalVisitor)
///     }
/// }
///
/// assert_eq!(quarm_json::from_str::<Total>("[1,2,3]").unwrap().0, 6);
/// ```
pub trait SeqAccess<'de> {
    /// The error the format reports.
    type Error: Error;

    /// Reads the next element through a seed; `None` at the end.
    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>, Self::Error>
    where
        T: DeserializeSeed<'de>;

    /// Reads the next element; `None` at the end.
    #[inline]
    fn next_element<T>(&mut self) -> Result<Option<T>, Self::Error>
    where
        T: Deserialize<'de>,
    {
        self.next_element_seed(PhantomData)
    }

    /// The number of remaining elements, when known.
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        None
    }
}

impl<'de, A> SeqAccess<'de> for &mut A
where
    A: ?Sized + SeqAccess<'de>,
{
    type Error = A::Error;

    #[inline]
    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>, Self::Error>
    where
        T: DeserializeSeed<'de>,
    {
        (**self).next_element_seed(seed)
    }

    #[inline]
    fn size_hint(&self) -> Option<usize> {
        (**self).size_hint()
    }
}

/// Hands the entries of a map to a visitor: each key is followed by its
/// value.
///
/// ```
/// use std::fmt;
/// use quarm::de::{Deserialize, Deserializer, MapAccess, Visitor};
///
/// /// The entries of a map in input order.
/// struct Entries(Vec<(String, i32)>);
///
/// struct EntriesVisitor;
///
/// impl<'de> Visitor<'de> for EntriesVisitor {
///     type Value = Entries;
///
///     fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str("a map of numbers")
///     }
///
///     fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Entries, A::Error> {
///         let mut entries = Vec::with_capacity(map.size_hint().unwrap_or(0));
///         while let Some((key, value)) = map.next_entry()? {
///             entries.push((key, value));
///         }
///         Ok(Entries(entries))
///     }
/// }
///
/// impl<'de> Deserialize<'de> for Entries {
///     fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Entries, D::Error> {
///         deserializer.deserialize_map(EntriesVisitor)
///     }
/// }
///
/// let entries = quarm_json::from_str::<Entries>(r#"{"b":2,"a":1}"#).unwrap();
/// assert_eq!(entries.0, [("b".to_string(), 2), ("a".to_string(), 1)]);
/// ```
pub trait MapAccess<'de> {
    /// The error the format reports.
    type Error: Error;

    /// Reads the next key through a seed; `None` at the end.
    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>, Self::Error>
    where
        K: DeserializeSeed<'de>;

    /// Reads the value of the key read last, through a seed.
    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value, Self::Error>
    where
        V: DeserializeSeed<'de>;

    /// Reads the next entry through two seeds; `None` at the end.
    #[allow(clippy::type_complexity)]
    fn next_entry_seed<K, V>(
        &mut self,
        key_seed: K,
        value_seed: V,
    ) -> Result<Option<(K::Value, V::Value)>, Self::Error>
    where
        K: DeserializeSeed<'de>,
        V: DeserializeSeed<'de>,
    {
        match self.next_key_seed(key_seed)? {
            Some(key) => Ok(Some((key, self.next_value_seed(value_seed)?))),
            None => Ok(None),
        }
    }

    /// Reads the next key; `None` at the end.
    #[inline]
    fn next_key<K>(&mut self) -> Result<Option<K>, Self::Error>
    where
        K: Deserialize<'de>,
    {
        self.next_key_seed(PhantomData)
    }

    /// Reads the value of the key read last.
    #[inline]
    fn next_value<V>(&mut self) -> Result<V, Self::Error>
    where
        V: Deserialize<'de>,
    {
        self.next_value_seed(PhantomData)
    }

    /// Reads the next entry; `None` at the end.
    #[inline]
    fn next_entry<K, V>(&mut self) -> Result<Option<(K, V)>, Self::Error>
    where
        K: Deserialize<'de>,
        V: Deserialize<'de>,
    {
        self.next_entry_seed(PhantomData, PhantomData)
    }

    /// The number of remaining entries, when known.
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        None
    }
}

impl<'de, A> MapAccess<'de> for &mut A
where
    A: ?Sized + MapAccess<'de>,
{
    type Error = A::Error;

    #[inline]
    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>, Self::Error>
    where
        K: DeserializeSeed<'de>,
    {
        (**self).next_key_seed(seed)
    }

    #[inline]
    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value, Self::Error>
    where
        V: DeserializeSeed<'de>,
    {
        (**self).next_value_seed(seed)
    }

    #[inline]
    #[allow(clippy::type_complexity)]
    fn next_entry_seed<K, V>(
        &mut self,
        key_seed: K,
        value_seed: V,
    ) -> Result<Option<(K::Value, V::Value)>, Self::Error>
    where
        K: DeserializeSeed<'de>,
        V: DeserializeSeed<'de>,
    {
        (**self).next_entry_seed(key_seed, value_seed)
    }

    #[inline]
    fn size_hint(&self) -> Option<usize> {
        (**self).size_hint()
    }
}

/// Hands an enum to a visitor: first the variant identifier, then (through
/// the [`VariantAccess`]) its payload.
///
/// A hand-written enum reads the variant name first, then the payload in the
/// shape of that variant:
///
/// ```
/// use std::fmt;
/// use quarm::de::{self, Deserialize, Deserializer, EnumAccess, VariantAccess, Visitor};
///
/// #[derive(Debug, PartialEq)]
/// enum Command {
///     Stop,
///     Move(i32),
/// }
///
/// struct CommandVisitor;
///
/// impl<'de> Visitor<'de> for CommandVisitor {
///     type Value = Command;
///
///     fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str("a command")
///     }
///
///     fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Command, A::Error> {
///         let (name, variant): (String, _) = data.variant()?;
///         match name.as_str() {
///             "Stop" => variant.unit_variant().map(|()| Command::Stop),
///             "Move" => variant.newtype_variant().map(Command::Move),
///             other => Err(de::Error::unknown_variant(other, &["Stop", "Move"])),
///         }
///     }
/// }
///
/// impl<'de> Deserialize<'de> for Command {
///     fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Command, D::Error> {
///         deserializer.deserialize_enum("Command", &["Stop", "Move"], CommandVisitor)
///     }
/// }
///
/// assert_eq!(quarm_json::from_str::<Command>(r#""Stop""#).unwrap(), Command::Stop);
/// assert_eq!(quarm_json::from_str::<Command>(r#"{"Move":-3}"#).unwrap(), Command::Move(-3));
/// ```
pub trait EnumAccess<'de>: Sized {
    /// The error the format reports.
    type Error: Error;
    /// Reads the payload of the selected variant.
    type Variant: VariantAccess<'de, Error = Self::Error>;

    /// Reads the variant identifier through a seed.
    fn variant_seed<V>(self, seed: V) -> Result<(V::Value, Self::Variant), Self::Error>
    where
        V: DeserializeSeed<'de>;

    /// Reads the variant identifier.
    #[inline]
    fn variant<V>(self) -> Result<(V, Self::Variant), Self::Error>
    where
        V: Deserialize<'de>,
    {
        self.variant_seed(PhantomData)
    }
}

/// Reads the payload of an enum variant, in the shape the data type expects.
///
/// The example on [`EnumAccess`] reads variants of two shapes. Asking for the
/// wrong shape is an error:
///
/// ```
/// use quarm::de::value::{Error, StrDeserializer};
/// use quarm::de::{EnumAccess, VariantAccess};
///
/// // A string names a unit variant.
/// let (name, variant) = StrDeserializer::<Error>::new("Stop").variant::<String>().unwrap();
/// assert_eq!(name, "Stop");
/// assert_eq!(variant.unit_variant(), Ok(()));
///
/// let (_, variant) = StrDeserializer::<Error>::new("Stop").variant::<String>().unwrap();
/// let error = variant.newtype_variant::<i32>().unwrap_err();
/// assert_eq!(error.to_string(), "invalid type: unit variant, expected newtype variant");
/// ```
pub trait VariantAccess<'de>: Sized {
    /// The error the format reports.
    type Error: Error;

    /// The variant has no payload.
    fn unit_variant(self) -> Result<(), Self::Error>;

    /// The variant holds one value, read through a seed.
    fn newtype_variant_seed<T>(self, seed: T) -> Result<T::Value, Self::Error>
    where
        T: DeserializeSeed<'de>;

    /// The variant holds one value.
    #[inline]
    fn newtype_variant<T>(self) -> Result<T, Self::Error>
    where
        T: Deserialize<'de>,
    {
        self.newtype_variant_seed(PhantomData)
    }

    /// The variant holds `len` unnamed fields, handed to `visit_seq`.
    fn tuple_variant<V>(self, len: usize, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;

    /// The variant holds named fields, handed to `visit_map` or `visit_seq`.
    fn struct_variant<V>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
}

/// Converts a value into a [`Deserializer`] that yields it, e.g. a `&str`
/// into a deserializer of that string. `E` is the error type the
/// deserializer reports.
///
/// ```
/// use quarm::de::{value, IntoDeserializer};
/// use quarm::Deserialize;
///
/// let deserializer = IntoDeserializer::<value::Error>::into_deserializer("text");
/// assert_eq!(String::deserialize(deserializer), Ok("text".to_string()));
/// let deserializer = IntoDeserializer::<value::Error>::into_deserializer(true);
/// assert!(u8::deserialize(deserializer).is_err());
/// ```
pub trait IntoDeserializer<'de, E: Error = value::Error> {
    /// The deserializer type.
    type Deserializer: Deserializer<'de, Error = E>;
    /// Converts `self` into a deserializer.
    fn into_deserializer(self) -> Self::Deserializer;
}
