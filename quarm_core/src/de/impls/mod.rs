//! `Deserialize` for the types of `core`, `alloc` and `std`.

mod collections;
mod pointers;
mod primitives;
#[cfg(feature = "std")]
mod std_types;
mod strings;
pub(crate) mod structs;
mod tuples;
mod variant_name;
