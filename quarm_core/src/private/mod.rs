//! Support for the code that the derive macros generate.
//!
//! Nothing here is a stable interface for users: the items exist so that
//! generated code can name them through one path, whatever the user's crate
//! imports or shadows.

pub mod de;
pub mod ser;

pub use alloc::borrow::Cow;
pub use alloc::boxed::Box;
pub use alloc::string::{String, ToString};
pub use core::clone::Clone;
pub use core::convert::{From, Into, TryFrom};
pub use core::default::Default;
pub use core::fmt::{self, Formatter};
pub use core::marker::PhantomData;
pub use core::option::Option::{self, None, Some};
pub use core::ptr;
pub use core::result::Result::{self, Err, Ok};
pub use core::str;

/// The buffer of unclaimed entries of a struct with flattened fields. The
/// generated code spells it `Vec::<Option<(Content, Content)>>` and uses
/// only `new`, `push` and `into_iter`; the buffer also remembers which
/// entries flattened maps read, so that those are not leftovers.
pub use self::de::FlatBuffer as Vec;

/// `String::from_utf8_lossy`: the text of a byte string, with invalid
/// sequences replaced, for messages about unknown byte identifiers.
pub fn from_utf8_lossy(bytes: &[u8]) -> Cow<'_, str> {
    String::from_utf8_lossy(bytes)
}
