//! Serialization support for derived code.

mod content_ser;
mod flat_map;
mod tagged;

use core::fmt;

pub use self::flat_map::{
    FlatMapSerializeMap, FlatMapSerializeStruct, FlatMapSerializeStructVariantAsMapValue,
    FlatMapSerializeTupleVariantAsMapValue, FlatMapSerializer,
};
pub use self::tagged::{serialize_tagged_newtype, TaggedSerializer};

use crate::ser::{Serialize, Serializer};

/// Returns its argument: pins the type of a field read through a remote
/// derive's getter, so that a getter returning the wrong type is a type
/// error at the field.
#[inline]
pub fn constrain<T: ?Sized>(t: &T) -> &T {
    t
}

/// The error message for a value of a remote non-exhaustive enum that
/// matches none of the variants the local mirror knows.
pub struct CannotSerializeVariant<T>(pub T);

impl<T> fmt::Display for CannotSerializeVariant<T> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(
            "enum variant cannot be serialized: it is unknown to the derived mirror type",
        )
    }
}

/// The tag value of an adjacently tagged enum: written as the unit variant
/// `variant_name` of the enum `enum_name`.
pub struct AdjacentlyTaggedEnumVariant {
    /// The enum's serialize name.
    pub enum_name: &'static str,
    /// The variant's position in the enum.
    pub variant_index: u32,
    /// The variant's serialize name.
    pub variant_name: &'static str,
}

impl Serialize for AdjacentlyTaggedEnumVariant {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_unit_variant(self.enum_name, self.variant_index, self.variant_name)
    }
}
