//! Deserializers that yield one value given in memory, and the
//! [`IntoDeserializer`] conversions that build them.
//!
//! ```
//! use quarm::de::{value, Deserialize, IntoDeserializer};
//!
//! let deserializer: value::U32Deserializer<value::Error> = 7u32.into_deserializer();
//! assert_eq!(u64::deserialize(deserializer), Ok(7));
//! ```

use alloc::borrow::Cow;
use alloc::collections::BTreeMap;
use alloc::string::{String, ToString};
use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use crate::de::{
    forward_to_any, DeserializeSeed, Deserializer, EnumAccess, Expected, IntoDeserializer,
    MapAccess, SeqAccess, Unexpected, VariantAccess, Visitor,
};

/// A simple error holding a message; the default error of the
/// deserializers in this module.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Error {
    message: String,
}

impl Error {
    /// The message of the error.
    pub fn message(&self) -> &str {
        &self.message
    }
}

impl crate::de::Error for Error {
    fn custom<T: fmt::Display>(msg: T) -> Self {
        Error {
            message: msg.to_string(),
        }
    }
}

impl crate::ser::Error for Error {
    fn custom<T: fmt::Display>(msg: T) -> Self {
        Error {
            message: msg.to_string(),
        }
    }
}

impl fmt::Display for Error {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(&self.message)
    }
}

impl core::error::Error for Error {}

/// The methods that every deserializer of one value forwards to
/// `deserialize_any`, except the ones it implements itself.
macro_rules! forward_all_but_enum {
    () => {
        forward_to_any! {
            deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
            deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64
            deserialize_u128 deserialize_f32 deserialize_f64 deserialize_char deserialize_str
            deserialize_string deserialize_bytes deserialize_byte_buf deserialize_option
            deserialize_unit deserialize_unit_struct deserialize_newtype_struct deserialize_seq
            deserialize_tuple deserialize_tuple_struct deserialize_map deserialize_struct
            deserialize_identifier deserialize_ignored_any
        }
    };
}

/// A deserializer of one primitive value.
macro_rules! primitive_deserializer {
    ($($ty:ty => $name:ident . $visit:ident, $doc:literal;)*) => {$(
        #[doc = $doc]
        pub struct $name<E> {
            value: $ty,
            marker: PhantomData<E>,
        }

        impl<E> $name<E> {
            /// A deserializer that yields `value`.
            pub fn new(value: $ty) -> Self {
                $name { value, marker: PhantomData }
            }
        }

        impl<E> Clone for $name<E> {
            fn clone(&self) -> Self {
                $name::new(self.value)
            }
        }

        impl<E> fmt::Debug for $name<E> {
            fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter.debug_tuple(stringify!($name)).field(&self.value).finish()
            }
        }

        impl<'de, E: crate::de::Error> Deserializer<'de> for $name<E> {
            type Error = E;

            fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                visitor.$visit(self.value)
            }

            fn deserialize_enum<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _variants: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                self.deserialize_any(visitor)
            }

            forward_all_but_enum!();
        }

        impl<'de, E: crate::de::Error> IntoDeserializer<'de, E> for $ty {
            type Deserializer = $name<E>;

            fn into_deserializer(self) -> $name<E> {
                $name::new(self)
            }
        }
    )*};
}

primitive_deserializer! {
    bool => BoolDeserializer.visit_bool, "A deserializer of a `bool`.";
    i8 => I8Deserializer.visit_i8, "A deserializer of an `i8`.";
    i16 => I16Deserializer.visit_i16, "A deserializer of an `i16`.";
    i32 => I32Deserializer.visit_i32, "A deserializer of an `i32`.";
    i64 => I64Deserializer.visit_i64, "A deserializer of an `i64`.";
    i128 => I128Deserializer.visit_i128, "A deserializer of an `i128`.";
    u8 => U8Deserializer.visit_u8, "A deserializer of a `u8`.";
    u16 => U16Deserializer.visit_u16, "A deserializer of a `u16`.";
    u64 => U64Deserializer.visit_u64, "A deserializer of a `u64`.";
    u128 => U128Deserializer.visit_u128, "A deserializer of a `u128`.";
    f32 => F32Deserializer.visit_f32, "A deserializer of an `f32`.";
    f64 => F64Deserializer.visit_f64, "A deserializer of an `f64`.";
    char => CharDeserializer.visit_char, "A deserializer of a `char`.";
}

/// A deserializer of a `u32`. As an enum it selects the variant with that
/// index.
pub struct U32Deserializer<E> {
    value: u32,
    marker: PhantomData<E>,
}

impl<E> U32Deserializer<E> {
    /// A deserializer that yields `value`.
    pub fn new(value: u32) -> Self {
        U32Deserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<E> Clone for U32Deserializer<E> {
    fn clone(&self) -> Self {
        U32Deserializer::new(self.value)
    }
}

impl<E> fmt::Debug for U32Deserializer<E> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter
            .debug_tuple("U32Deserializer")
            .field(&self.value)
            .finish()
    }
}

impl<'de, E: crate::de::Error> Deserializer<'de> for U32Deserializer<E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_u32(self.value)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }

    forward_all_but_enum!();
}

impl<'de, E: crate::de::Error> IntoDeserializer<'de, E> for u32 {
    type Deserializer = U32Deserializer<E>;

    fn into_deserializer(self) -> U32Deserializer<E> {
        U32Deserializer::new(self)
    }
}

impl<'de, E: crate::de::Error> EnumAccess<'de> for U32Deserializer<E> {
    type Error = E;
    type Variant = UnitOnly<E>;

    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(unit_only)
    }
}

/// A deserializer of the unit value.
pub struct UnitDeserializer<E> {
    marker: PhantomData<E>,
}

impl<E> UnitDeserializer<E> {
    /// A deserializer that yields `()`.
    pub fn new() -> Self {
        UnitDeserializer {
            marker: PhantomData,
        }
    }
}

impl<E> Default for UnitDeserializer<E> {
    fn default() -> Self {
        Self::new()
    }
}

impl<E> Clone for UnitDeserializer<E> {
    fn clone(&self) -> Self {
        Self::new()
    }
}

impl<E> fmt::Debug for UnitDeserializer<E> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("UnitDeserializer")
    }
}

impl<'de, E: crate::de::Error> Deserializer<'de> for UnitDeserializer<E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.deserialize_any(visitor)
    }

    forward_all_but_enum!();
}

impl<'de, E: crate::de::Error> IntoDeserializer<'de, E> for () {
    type Deserializer = UnitDeserializer<E>;

    fn into_deserializer(self) -> UnitDeserializer<E> {
        UnitDeserializer::new()
    }
}

/// The variant access of a deserializer that names a variant by a bare
/// identifier: only unit variants can be read from it.
pub struct UnitOnly<E> {
    marker: PhantomData<E>,
}

fn unit_only<T, E>(value: T) -> (T, UnitOnly<E>) {
    (
        value,
        UnitOnly {
            marker: PhantomData,
        },
    )
}

impl<'de, E: crate::de::Error> VariantAccess<'de> for UnitOnly<E> {
    type Error = E;

    fn unit_variant(self) -> Result<(), E> {
        Ok(())
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, _seed: T) -> Result<T::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"newtype variant"))
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, _visitor: V) -> Result<V::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"tuple variant"))
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        _visitor: V,
    ) -> Result<V::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"struct variant"))
    }
}

/// A string deserializer: `$visit` hands the value to the visitor. As an
/// enum, the string names a unit variant.
macro_rules! string_deserializer {
    ($name:ident <$($lt:lifetime,)? E>, $ty:ty, [$($bound:tt)*], $doc:literal,
     |$self_:ident, $visitor:ident| $visit:expr) => {
        #[doc = $doc]
        pub struct $name<$($lt,)? E> {
            value: $ty,
            marker: PhantomData<E>,
        }

        impl<$($lt,)? E> $name<$($lt,)? E> {
            /// A deserializer that yields `value`.
            pub fn new(value: $ty) -> Self {
                $name { value, marker: PhantomData }
            }
        }

        impl<$($lt,)? E> Clone for $name<$($lt,)? E> {
            fn clone(&self) -> Self {
                $name::new(self.value.clone())
            }
        }

        impl<$($lt,)? E> fmt::Debug for $name<$($lt,)? E> {
            fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter.debug_tuple(stringify!($name)).field(&self.value).finish()
            }
        }

        impl<'de, $($lt,)? E: crate::de::Error> Deserializer<'de> for $name<$($lt,)? E>
        where $($bound)*
        {
            type Error = E;

            fn deserialize_any<V: Visitor<'de>>($self_, $visitor: V) -> Result<V::Value, E> {
                $visit
            }

            fn deserialize_enum<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _variants: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                visitor.visit_enum(self)
            }

            forward_all_but_enum!();
        }

        impl<'de, $($lt,)? E: crate::de::Error> EnumAccess<'de> for $name<$($lt,)? E>
        where $($bound)*
        {
            type Error = E;
            type Variant = UnitOnly<E>;

            fn variant_seed<T: DeserializeSeed<'de>>(
                self,
                seed: T,
            ) -> Result<(T::Value, UnitOnly<E>), E> {
                seed.deserialize(self).map(unit_only)
            }
        }
    };
}

string_deserializer!(
    StrDeserializer<'a, E>,
    &'a str,
    [],
    "A deserializer of a string that lives shorter than the input (`visit_str`).",
    |self, visitor| visitor.visit_str(self.value)
);
string_deserializer!(BorrowedStrDeserializer<'a, E>, &'a str, ['a: 'de],
    "A deserializer of a string borrowed from the input (`visit_borrowed_str`).",
    |self, visitor| visitor.visit_borrowed_str(self.value));
string_deserializer!(
    StringDeserializer<E>,
    String,
    [],
    "A deserializer of an owned string (`visit_string`).",
    |self, visitor| visitor.visit_string(self.value)
);
string_deserializer!(
    CowStrDeserializer<'a, E>,
    Cow<'a, str>,
    [],
    "A deserializer of a `Cow<str>` (`visit_str` or `visit_string`).",
    |self, visitor| match self.value {
        Cow::Borrowed(value) => visitor.visit_str(value),
        Cow::Owned(value) => visitor.visit_string(value),
    }
);

impl<'de, 'a, E: crate::de::Error> IntoDeserializer<'de, E> for &'a str
where
    'de: 'a,
{
    type Deserializer = StrDeserializer<'a, E>;

    fn into_deserializer(self) -> StrDeserializer<'a, E> {
        StrDeserializer::new(self)
    }
}

impl<'de, E: crate::de::Error> IntoDeserializer<'de, E> for String {
    type Deserializer = StringDeserializer<E>;

    fn into_deserializer(self) -> StringDeserializer<E> {
        StringDeserializer::new(self)
    }
}

impl<'de, 'a, E: crate::de::Error> IntoDeserializer<'de, E> for Cow<'a, str>
where
    'de: 'a,
{
    type Deserializer = CowStrDeserializer<'a, E>;

    fn into_deserializer(self) -> CowStrDeserializer<'a, E> {
        CowStrDeserializer::new(self)
    }
}

/// A byte-array deserializer.
macro_rules! bytes_deserializer {
    ($name:ident, [$($bound:tt)*], $doc:literal, $visit:ident) => {
        #[doc = $doc]
        pub struct $name<'a, E> {
            value: &'a [u8],
            marker: PhantomData<E>,
        }

        impl<'a, E> $name<'a, E> {
            /// A deserializer that yields `value`.
            pub fn new(value: &'a [u8]) -> Self {
                $name {
                    value,
                    marker: PhantomData,
                }
            }
        }

        impl<E> Clone for $name<'_, E> {
            fn clone(&self) -> Self {
                $name::new(self.value)
            }
        }

        impl<E> fmt::Debug for $name<'_, E> {
            fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter
                    .debug_tuple(stringify!($name))
                    .field(&self.value)
                    .finish()
            }
        }

        impl<'de, 'a, E: crate::de::Error> Deserializer<'de> for $name<'a, E>
        where $($bound)*
        {
            type Error = E;

            fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                visitor.$visit(self.value)
            }

            fn deserialize_enum<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _variants: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                self.deserialize_any(visitor)
            }

            forward_all_but_enum!();
        }
    };
}

bytes_deserializer!(
    BytesDeserializer,
    [],
    "A deserializer of bytes that live shorter than the input (`visit_bytes`).",
    visit_bytes
);
bytes_deserializer!(
    BorrowedBytesDeserializer,
    ['a: 'de],
    "A deserializer of bytes borrowed from the input (`visit_borrowed_bytes`).",
    visit_borrowed_bytes
);

impl<'de, 'a, E: crate::de::Error> IntoDeserializer<'de, E> for &'a [u8]
where
    'de: 'a,
{
    type Deserializer = BytesDeserializer<'a, E>;

    fn into_deserializer(self) -> BytesDeserializer<'a, E> {
        BytesDeserializer::new(self)
    }
}

/// A deserializer of a sequence whose elements come from an iterator of
/// values that convert into deserializers.
///
/// After the visitor returns, remaining elements are an error
/// ("invalid length").
pub struct SeqDeserializer<I, E> {
    iter: core::iter::Fuse<I>,
    count: usize,
    marker: PhantomData<E>,
}

impl<I: Iterator, E> SeqDeserializer<I, E> {
    /// A deserializer of the elements of `iter`.
    pub fn new(iter: I) -> Self {
        SeqDeserializer {
            iter: iter.fuse(),
            count: 0,
            marker: PhantomData,
        }
    }
}

impl<I: Iterator, E: crate::de::Error> SeqDeserializer<I, E> {
    /// Checks that the visitor took every element.
    pub fn end(self) -> Result<(), E> {
        let remaining = self.iter.count();
        if remaining == 0 {
            Ok(())
        } else {
            Err(E::invalid_length(
                self.count + remaining,
                &ExpectedInSeq(self.count),
            ))
        }
    }
}

impl<'de, I, T, E> Deserializer<'de> for SeqDeserializer<I, E>
where
    I: Iterator<Item = T>,
    T: IntoDeserializer<'de, E>,
    E: crate::de::Error,
{
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(mut self, visitor: V) -> Result<V::Value, E> {
        let value = visitor.visit_seq(&mut self)?;
        self.end()?;
        Ok(value)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.deserialize_any(visitor)
    }

    forward_all_but_enum!();
}

impl<'de, I, T, E> SeqAccess<'de> for SeqDeserializer<I, E>
where
    I: Iterator<Item = T>,
    T: IntoDeserializer<'de, E>,
    E: crate::de::Error,
{
    type Error = E;

    fn next_element_seed<S: DeserializeSeed<'de>>(
        &mut self,
        seed: S,
    ) -> Result<Option<S::Value>, E> {
        match self.iter.next() {
            Some(value) => {
                self.count += 1;
                seed.deserialize(value.into_deserializer()).map(Some)
            }
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        match self.iter.size_hint() {
            (lower, Some(upper)) if lower == upper => Some(lower),
            _ => None,
        }
    }
}

impl<'de, T: IntoDeserializer<'de, E>, E: crate::de::Error> IntoDeserializer<'de, E> for Vec<T> {
    type Deserializer = SeqDeserializer<alloc::vec::IntoIter<T>, E>;

    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

impl<'de, T, E> IntoDeserializer<'de, E> for alloc::collections::BTreeSet<T>
where
    T: IntoDeserializer<'de, E> + Eq + Ord,
    E: crate::de::Error,
{
    type Deserializer = SeqDeserializer<alloc::collections::btree_set::IntoIter<T>, E>;

    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

/// The elements in the set's iteration order.
#[cfg(feature = "std")]
impl<'de, T, S, E> IntoDeserializer<'de, E> for std::collections::HashSet<T, S>
where
    T: IntoDeserializer<'de, E> + Eq + core::hash::Hash,
    S: core::hash::BuildHasher,
    E: crate::de::Error,
{
    type Deserializer = SeqDeserializer<std::collections::hash_set::IntoIter<T>, E>;

    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

/// "N elements in sequence", the expected length of a sequence that had
/// elements left over.
pub(crate) struct ExpectedInSeq(pub(crate) usize);

impl Expected for ExpectedInSeq {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        if self.0 == 1 {
            formatter.write_str("1 element in sequence")
        } else {
            write!(formatter, "{} elements in sequence", self.0)
        }
    }
}

/// A deserializer of a map whose entries come from an iterator of pairs of
/// values that convert into deserializers.
///
/// After the visitor returns, remaining entries are an error.
pub struct MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: private::Pair,
{
    iter: core::iter::Fuse<I>,
    value: Option<<I::Item as private::Pair>::Second>,
    count: usize,
    lifetime: PhantomData<&'de ()>,
    error: PhantomData<E>,
}

mod private {
    /// A two-element tuple, split into its elements.
    pub trait Pair {
        type First;
        type Second;
        fn split(self) -> (Self::First, Self::Second);
    }

    impl<A, B> Pair for (A, B) {
        type First = A;
        type Second = B;
        fn split(self) -> (A, B) {
            self
        }
    }
}

impl<'de, I, E> MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: private::Pair,
{
    /// A deserializer of the pairs of `iter`.
    pub fn new(iter: I) -> Self {
        MapDeserializer {
            iter: iter.fuse(),
            value: None,
            count: 0,
            lifetime: PhantomData,
            error: PhantomData,
        }
    }
}

impl<'de, I, E> MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: private::Pair,
    E: crate::de::Error,
{
    /// Checks that the visitor took every entry.
    pub fn end(self) -> Result<(), E> {
        let remaining = self.iter.count();
        if remaining == 0 {
            Ok(())
        } else {
            Err(E::invalid_length(
                self.count + remaining,
                &ExpectedInMap(self.count),
            ))
        }
    }
}

impl<'de, I, Key, Val, E> Deserializer<'de> for MapDeserializer<'de, I, E>
where
    I: Iterator<Item = (Key, Val)>,
    Key: IntoDeserializer<'de, E>,
    Val: IntoDeserializer<'de, E>,
    E: crate::de::Error,
{
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(mut self, visitor: V) -> Result<V::Value, E> {
        let value = visitor.visit_map(&mut self)?;
        self.end()?;
        Ok(value)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        self.deserialize_any(visitor)
    }

    forward_all_but_enum!();
}

impl<'de, I, Key, Val, E> MapAccess<'de> for MapDeserializer<'de, I, E>
where
    I: Iterator<Item = (Key, Val)>,
    Key: IntoDeserializer<'de, E>,
    Val: IntoDeserializer<'de, E>,
    E: crate::de::Error,
{
    type Error = E;

    fn next_key_seed<S: DeserializeSeed<'de>>(&mut self, seed: S) -> Result<Option<S::Value>, E> {
        match self.iter.next() {
            Some((key, value)) => {
                self.count += 1;
                self.value = Some(value);
                seed.deserialize(key.into_deserializer()).map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<S: DeserializeSeed<'de>>(&mut self, seed: S) -> Result<S::Value, E> {
        match self.value.take() {
            Some(value) => seed.deserialize(value.into_deserializer()),
            None => Err(E::custom("value is missing")),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        match self.iter.size_hint() {
            (lower, Some(upper)) if lower == upper => Some(lower),
            _ => None,
        }
    }
}

impl<'de, K, V, E> IntoDeserializer<'de, E> for BTreeMap<K, V>
where
    K: IntoDeserializer<'de, E> + Eq + Ord,
    V: IntoDeserializer<'de, E>,
    E: crate::de::Error,
{
    type Deserializer = MapDeserializer<'de, alloc::collections::btree_map::IntoIter<K, V>, E>;

    fn into_deserializer(self) -> Self::Deserializer {
        MapDeserializer::new(self.into_iter())
    }
}

/// The entries in the map's iteration order.
#[cfg(feature = "std")]
impl<'de, K, V, S, E> IntoDeserializer<'de, E> for std::collections::HashMap<K, V, S>
where
    K: IntoDeserializer<'de, E> + Eq + core::hash::Hash,
    V: IntoDeserializer<'de, E>,
    S: core::hash::BuildHasher,
    E: crate::de::Error,
{
    type Deserializer = MapDeserializer<'de, std::collections::hash_map::IntoIter<K, V>, E>;

    fn into_deserializer(self) -> Self::Deserializer {
        MapDeserializer::new(self.into_iter())
    }
}

/// "N elements in map", the expected length of a map that had entries
/// left over.
pub(crate) struct ExpectedInMap(pub(crate) usize);

impl Expected for ExpectedInMap {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        if self.0 == 1 {
            formatter.write_str("1 element in map")
        } else {
            write!(formatter, "{} elements in map", self.0)
        }
    }
}
