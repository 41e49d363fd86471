//! Deserialization support for derived code: buffered content, the
//! deserializers over it, and the visitors of the enum representations.

#[macro_use]
mod content_methods;

mod content;
mod content_de;
mod content_deep;
mod content_ref_de;
mod flat_access;
mod flat_buffer;
mod flat_enum;
mod flat_map;
mod flat_value;
mod helpers;
mod identifier;
mod key_text;
mod tagged;
mod untagged_attempts;

pub use self::content::{Content, MAX_DEPTH};
pub use self::content_de::ContentDeserializer;
pub use self::content_ref_de::ContentRefDeserializer;
pub use self::flat_buffer::{FlatBuffer, FlatEntries, Leftovers};
pub use self::flat_map::FlatMapDeserializer;
pub use self::helpers::{borrow_cow_bytes, borrow_cow_str, missing_field};
pub use self::identifier::{Borrowed, IdentifierDeserializer};
pub use self::tagged::{
    AdjacentlyTaggedEnumVariantSeed, InternallyTaggedUnitVisitor, TagContentOtherField,
    TagContentOtherFieldVisitor, TagOrContentField, TagOrContentFieldVisitor, TaggedContentVisitor,
    UntaggedUnitVisitor,
};
pub use self::untagged_attempts::UntaggedAttempts;
