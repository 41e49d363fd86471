//! The guide: how to use the derives, and how to write a data format.
//!
//! Each chapter is a module of this one; their examples are tested.
//!
//! 1. [`getting_started`]: the crates, a first derived type, JSON out and in.
//! 2. [`data_model`]: the shapes every value is expressed in, and
//!    `Serialize` / `Deserialize` written by hand.
//! 3. [`enum_representations`]: externally, internally, adjacently tagged and
//!    untagged enums side by side.
//! 4. [`borrowing`]: zero-copy fields and the lifetime `'de`.
//! 5. [`remote`]: deriving for types of other crates, private fields through
//!    getters.
//! 6. [`with_functions`]: `serialize_with`, `deserialize_with` and `with`
//!    modules.
//! 7. [`identifiers`]: derived field and variant identifiers for hand-written
//!    impls.
//! 8. [`flatten`]: merging fields into the enclosing object, and its cost.
//! 9. [`crate_path`]: `crate = "..."` for crates that re-export `quarm`.
//! 10. [`quarm_expand`]: seeing the generated code.
//! 11. [`troubleshooting`]: the compile errors and what they mean.
//! 12. [`writing_a_format`]: what derived code asks of a `Serializer` and a
//!     `Deserializer`.
//!
//! Every attribute is described, with its JSON and its errors, in the
//! reference on the derive macros of `quarm`: [`Serialize`][derive-ser] and
//! [`Deserialize`][derive-de].
//!
//! [derive-ser]: https://docs.rs/quarm/latest/quarm/derive.Serialize.html
//! [derive-de]: https://docs.rs/quarm/latest/quarm/derive.Deserialize.html

#[doc = include_str!("../docs/guide/getting_started.md")]
pub mod getting_started {}

#[doc = include_str!("../docs/guide/data_model.md")]
pub mod data_model {}

#[doc = include_str!("../docs/guide/enum_representations.md")]
pub mod enum_representations {}

#[doc = include_str!("../docs/guide/borrowing.md")]
pub mod borrowing {}

#[doc = include_str!("../docs/guide/remote.md")]
pub mod remote {}

#[doc = include_str!("../docs/guide/with_functions.md")]
pub mod with_functions {}

#[doc = include_str!("../docs/guide/identifiers.md")]
pub mod identifiers {}

#[doc = include_str!("../docs/guide/flatten.md")]
pub mod flatten {}

#[doc = include_str!("../docs/guide/crate_path.md")]
pub mod crate_path {}

#[doc = include_str!("../docs/guide/quarm_expand.md")]
pub mod quarm_expand {}

#[doc = include_str!("../docs/guide/troubleshooting.md")]
pub mod troubleshooting {}

#[doc = include_str!("../docs/guide/writing_a_format.md")]
pub mod writing_a_format {}
