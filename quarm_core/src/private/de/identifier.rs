//! Deserializers over the identifier that a custom identifier enum did not
//! recognise, handed to its catch-all newtype variant.

use crate::de::value::{
    BorrowedBytesDeserializer, BorrowedStrDeserializer, BytesDeserializer, StrDeserializer,
    U64Deserializer,
};
use crate::de::{Deserializer, Error};

/// A value borrowed from the input for the lifetime `'de`, as opposed to a
/// plain reference that lives only during a visit.
#[derive(Copy, Clone, Debug)]
pub struct Borrowed<'de, T: 'de + ?Sized>(pub &'de T);

/// Turns an identifier into a deserializer of it (strings and bytes, plain
/// or [`Borrowed`], and indexes); generated code calls
/// `IdentifierDeserializer::from`.
pub trait IdentifierDeserializer<'de, E: Error> {
    /// The deserializer of the identifier.
    type Deserializer: Deserializer<'de, Error = E>;

    /// The deserializer of `self`.
    fn from(self) -> Self::Deserializer;
}

impl<'de, 'a, E: Error> IdentifierDeserializer<'de, E> for &'a str {
    type Deserializer = StrDeserializer<'a, E>;

    fn from(self) -> Self::Deserializer {
        StrDeserializer::new(self)
    }
}

impl<'de, E: Error> IdentifierDeserializer<'de, E> for Borrowed<'de, str> {
    type Deserializer = BorrowedStrDeserializer<'de, E>;

    fn from(self) -> Self::Deserializer {
        BorrowedStrDeserializer::new(self.0)
    }
}

impl<'de, 'a, E: Error> IdentifierDeserializer<'de, E> for &'a [u8] {
    type Deserializer = BytesDeserializer<'a, E>;

    fn from(self) -> Self::Deserializer {
        BytesDeserializer::new(self)
    }
}

impl<'de, E: Error> IdentifierDeserializer<'de, E> for Borrowed<'de, [u8]> {
    type Deserializer = BorrowedBytesDeserializer<'de, E>;

    fn from(self) -> Self::Deserializer {
        BorrowedBytesDeserializer::new(self.0)
    }
}

/// An index that names no known variant (`visit_u64` of a custom identifier).
impl<'de, E: Error> IdentifierDeserializer<'de, E> for u64 {
    type Deserializer = U64Deserializer<E>;

    fn from(self) -> Self::Deserializer {
        U64Deserializer::new(self)
    }
}
