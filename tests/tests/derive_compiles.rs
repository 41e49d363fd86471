//! Definitions of every shape the derives meet in real code. Each one must
//! compile with both derives; that the expansion is right is checked by the
//! tests of the individual features.

// The definitions exist to be derived on; most are never constructed.
#![allow(dead_code)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;
use std::marker::PhantomData;

use quarm::{Deserialize, Serialize};

#[derive(Serialize, Deserialize)]
struct Unit;

#[derive(Serialize, Deserialize)]
struct Newtype(u64);

#[derive(Serialize, Deserialize)]
struct Tuple(i32, String, Option<bool>);

/// A point in the plane.
///
/// Doc comments reach the derive as `doc` attributes.
#[derive(Serialize, Deserialize, Debug, Clone, PartialEq)]
pub struct Point {
    /// Horizontal coordinate.
    pub x: f64,
    /** Vertical coordinate. */
    pub y: f64,
}

mod outer {
    pub mod inner {
        use quarm::{Deserialize, Serialize};

        #[derive(Serialize, Deserialize)]
        pub(crate) struct Visibilities {
            pub(crate) a: u8,
            pub(super) b: u16,
            pub(in crate::outer) c: u32,
            pub d: u64,
            e: i64,
        }
    }
}

#[derive(Serialize, Deserialize)]
struct RawIdentifiers {
    r#type: String,
    r#match: Vec<u8>,
    r#fn: char,
}

#[derive(Serialize, Deserialize)]
#[allow(non_camel_case_types)]
enum r#enum {
    r#struct,
    r#loop(u8),
}

#[derive(Serialize)]
struct Generic<T, U: Clone = String>
where
    T: Debug,
{
    first: T,
    second: Vec<U>,
}

#[derive(Deserialize)]
struct GenericOwned<K: Ord, V>
where
    V: Default + Clone,
{
    map: BTreeMap<K, V>,
    #[quarm(skip)]
    marker: PhantomData<V>,
}

#[derive(Serialize)]
struct Borrowing<'a, 'b: 'a, T: ?Sized + 'b> {
    name: &'a str,
    value: &'b T,
}

#[derive(Serialize, Deserialize)]
struct BorrowedText<'a> {
    #[quarm(borrow)]
    text: Cow<'a, str>,
    plain: &'a str,
}

#[derive(Serialize)]
struct HigherRanked<F>
where
    for<'x> F: Fn(&'x str) -> usize,
{
    #[quarm(skip)]
    f: F,
    calls: u32,
}

#[derive(Serialize, Deserialize)]
struct Arrays {
    bytes: [u8; 4],
    grid: [[i16; 2]; 3],
    nested: (u8, (u16, [u32; 1])),
}

const BASE: isize = 10;

#[derive(Serialize, Deserialize, Clone, Copy)]
#[repr(i32)]
enum Discriminants {
    Zero = 0,
    Ten = BASE as i32,
    Eleven,
    Shifted = 1 << 8,
    Negative = -3,
}

/// Every variant form.
#[derive(Serialize, Deserialize)]
enum Shapes<T> {
    /// A unit variant.
    Empty,
    Wrapped(T),
    Pair(T, T),
    Named {
        label: String,
        #[quarm(default)]
        weight: Option<u32>,
    },
}

#[derive(Serialize, Deserialize)]
#[quarm(rename_all = "snake_case", deny_unknown_fields)]
struct Configured {
    #[quarm(rename = "id")]
    identifier: u64,
    #[quarm(skip_serializing_if = "Option::is_none", default)]
    comment: Option<String>,
}

#[derive(Serialize, Deserialize)]
#[quarm(tag = "kind")]
enum Tagged {
    Circle { radius: f64 },
    Square { side: f64 },
}

#[derive(Serialize, Deserialize)]
#[non_exhaustive]
#[cfg_attr(test, derive(Debug))]
pub struct WithOtherAttributes {
    #[cfg(test)]
    only_in_tests: bool,
    always: bool,
}

macro_rules! through_a_macro {
    ($name:ident, $ty:ty) => {
        #[derive(Serialize, Deserialize)]
        struct $name {
            field: $ty,
        }
    };
}

through_a_macro!(FromMacro, Vec<Option<u8>>);

#[test]
fn derived_definitions_stay_usable() {
    let point = Point { x: 1.0, y: -2.5 };
    assert_eq!(point.clone(), Point { x: 1.0, y: -2.5 });
    assert_eq!(Discriminants::Ten as i32, 10);
    assert_eq!(Discriminants::Eleven as i32, 11);
    assert_eq!(Discriminants::Negative as i32, -3);
}
