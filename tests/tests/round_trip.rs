//! Serialize then Deserialize gives back an equal value, through every JSON
//! entry point and through recorded tokens, for the derived types of the
//! other test files. A type that derives only one of the traits there has a
//! twin here with the same name, shape and attributes that derives both.
//!
//! Left out, because their serialized form is deliberately not readable
//! back (or they cannot be serialized at all):
//! - fields and variants with `serialize_with` but no matching
//!   `deserialize_with` (ser_structs `Skips`, `NewtypeWith`,
//!   `TransparentWith`; ser_enums `UnitWith`, `TupleWith`, `FieldWith`,
//!   `ModuleWith`, `With`) and their mirror image, `deserialize_with`
//!   without a matching `serialize_with` (de_enums `with`: `Unit`, `Pair`,
//!   `Field`, `Named`; de_with `Fields`, `Tuple`; twins with both halves
//!   stand in where the shape matters);
//! - tuple fields with `skip_serializing` but not `skip_deserializing`, and
//!   `skip_serializing_if` without `default`, when the field is left out
//!   (ser_structs `TupleSkips`, `Flattened` with `d == 0`; ser_enums
//!   `External::Tuple`, `External::SkippedField`): the reader still expects
//!   the field;
//! - variants with `skip_serializing` or `skip_deserializing` (ser_enums
//!   `Skipped`, de_enums `NotRead`) and variants unknown to a remote mirror
//!   (`other::Level::Secret`): they are an error on one of the two sides;
//! - `other` variants and deserialize-only identifiers (de_enums `Event`,
//!   `Plain`; de_identifier): they stand for input the type does not write;
//! - an untagged newtype variant whose only field is skipped (de_enums
//!   untagged `SkippedField`): it is written as unit and read as the
//!   `Unit` variant; and an untagged variant whose fields are a superset of
//!   an earlier one (ser_enums untagged `Flat` after `Struct`): it is read
//!   as the earlier variant;
//! - `&[u8]` fields (de_borrow `Borrowing::bytes`, de_enums borrowed
//!   `Struct::b`): the slice is written as a sequence of numbers and read
//!   only from bytes; references to other types (derive_compiles
//!   `Borrowing::value`) and skipped closures (`HigherRanked`) cannot be
//!   created by a reader;
//! - `&str` fields holding text that JSON escapes: JSON cannot lend it;
//! - `f64` NaN and infinities: JSON writes them as `null`.

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;
use std::marker::PhantomData;

use quarm::de::DeserializeOwned;
use quarm::{Deserialize, Serialize};
use quarm_test::{assert_borrowed_round_trip, assert_round_trip};

/// Checks the round trip of an owned value through `to_string` /
/// `from_str`, `to_string_pretty` / `from_str`, `to_vec` / `from_slice`,
/// `to_value` / `from_value` and tokens.
#[track_caller]
fn check<T>(value: &T)
where
    T: Serialize + DeserializeOwned + PartialEq + Debug,
{
    let text = quarm_json::to_string(value).expect("to_string");
    assert_eq!(
        &read(quarm_json::from_str::<T>(&text), &text),
        value,
        "{text}"
    );
    let pretty = quarm_json::to_string_pretty(value).expect("to_string_pretty");
    assert_eq!(&read(quarm_json::from_str::<T>(&pretty), &pretty), value);
    let bytes = quarm_json::to_vec(value).expect("to_vec");
    assert_eq!(&read(quarm_json::from_slice::<T>(&bytes), &text), value);
    let tree = quarm_json::to_value(value).expect("to_value");
    let shown = format!("{tree:?}");
    assert_eq!(&read(quarm_json::from_value::<T>(tree), &shown), value);
    assert_round_trip(value);
}

/// Checks the round trip of a value that may borrow from its input:
/// `from_str` and `from_slice` read the JSON from a kept buffer (leaked,
/// so that the value read back lives as long as the original), tokens
/// lend their strings. `from_value` is left out: a `Value` lends nothing.
#[track_caller]
fn check_borrowed<T>(value: &T)
where
    T: Serialize + Deserialize<'static> + PartialEq + Debug,
{
    let text: &'static str = Box::leak(quarm_json::to_string(value).expect("to_string").into());
    assert_eq!(
        &read(quarm_json::from_str::<T>(text), text),
        value,
        "{text}"
    );
    let pretty: &'static str =
        Box::leak(quarm_json::to_string_pretty(value).expect("pretty").into());
    assert_eq!(&read(quarm_json::from_str::<T>(pretty), pretty), value);
    let bytes: &'static [u8] = Box::leak(quarm_json::to_vec(value).expect("to_vec").into());
    assert_eq!(&read(quarm_json::from_slice::<T>(bytes), text), value);
    assert_borrowed_round_trip(value);
}

#[track_caller]
fn read<T>(result: quarm_json::Result<T>, input: &str) -> T {
    result.unwrap_or_else(|error| panic!("reading {input}: {error}"))
}

fn is_zero(n: &u8) -> bool {
    *n == 0
}

fn forty_two() -> u32 {
    42
}

/// Doubles the number on the way out and halves it on the way in.
mod doubled {
    use quarm::{Deserialize, Deserializer, Serializer};

    pub fn serialize<S: Serializer>(n: &u8, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_u16(u16::from(*n) * 2)
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
        Ok((u16::deserialize(deserializer)? / 2) as u8)
    }
}

/// A number written as hexadecimal text, and read back from it.
mod hex {
    use quarm::de::Error;
    use quarm::{Deserialize, Deserializer, Serializer};

    pub fn serialize<S: Serializer>(n: &u16, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&format!("{n:#x}"))
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u16, D::Error> {
        let text = String::deserialize(deserializer)?;
        let digits = text.strip_prefix("0x").unwrap_or(&text);
        u16::from_str_radix(digits, 16).map_err(D::Error::custom)
    }
}

mod structs {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Unit;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Newtype(u8);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Pair(u8, String);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Empty();

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Point {
        x: i32,
        y: i32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Tuple(i32, String, Option<bool>);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct FloatPoint {
        /// Horizontal coordinate.
        x: f64,
        /** Vertical coordinate. */
        y: f64,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Meters(f64);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Arrays {
        bytes: [u8; 4],
        grid: [[i16; 2]; 3],
        nested: (u8, (u16, [u32; 1])),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct r#Raw {
        r#type: u8,
        r#match: Option<Box<Self>>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct RawIdentifiers {
        r#type: String,
        r#match: Vec<u8>,
        r#fn: char,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
    #[repr(C, packed)]
    struct Packed {
        a: u8,
        b: u32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "kind")]
    struct Tagged {
        a: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[non_exhaustive]
    struct WithOtherAttributes {
        #[cfg(test)]
        only_in_tests: bool,
        always: bool,
    }

    #[test]
    fn structs_of_every_shape() {
        check(&Unit);
        check(&Empty());
        for value in [Newtype(0), Newtype(u8::MAX)] {
            check(&value);
        }
        for value in [
            Pair(1, String::new()),
            Pair(2, "with \"escapes\" \\ and \u{1F600}".to_owned()),
        ] {
            check(&value);
        }
        for value in [
            Point { x: 0, y: 0 },
            Point {
                x: i32::MIN,
                y: i32::MAX,
            },
        ] {
            check(&value);
        }
        for value in [
            Tuple(-1, "a".to_owned(), None),
            Tuple(1, String::new(), Some(false)),
        ] {
            check(&value);
        }
        for value in [
            FloatPoint {
                x: 0.1,
                y: -2.5e300,
            },
            FloatPoint {
                x: f64::MIN_POSITIVE,
                y: -0.0,
            },
        ] {
            check(&value);
        }
        check(&Meters(1e-7));
        check(&Arrays {
            bytes: [0, 1, 254, 255],
            grid: [[1, -1], [i16::MIN, i16::MAX], [0, 0]],
            nested: (1, (2, [3])),
        });
        check(&r#Raw {
            r#type: 1,
            r#match: Some(Box::new(r#Raw {
                r#type: 2,
                r#match: None,
            })),
        });
        check(&RawIdentifiers {
            r#type: "t".to_owned(),
            r#match: vec![1, 2],
            r#fn: '\u{e9}',
        });
        check(&Packed { a: 1, b: u32::MAX });
        check(&Tagged { a: 3 });
        check(&WithOtherAttributes {
            only_in_tests: true,
            always: false,
        });
    }
}

mod renames {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename = "P2", rename_all = "camelCase")]
    struct Renamed {
        first_name: u8,
        #[quarm(rename = "LAST", alias = "surname", alias = "family")]
        last_name: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct Strict {
        a: u8,
        #[quarm(alias = "c")]
        b: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(expecting = "a point in the plane")]
    struct Described {
        x: i32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(expecting = "a pair of bytes")]
    struct DescribedPair(u8, u8);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct EscapedNames {
        #[quarm(rename = "na\u{ef}ve \"q\" \\")]
        a: u8,
        r#type: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "snake_case", deny_unknown_fields)]
    struct Configured {
        #[quarm(rename = "id")]
        identifier: u64,
        #[quarm(skip_serializing_if = "Option::is_none", default)]
        comment: Option<String>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "snake_case", rename_all_fields = "camelCase")]
    enum Event {
        FirstOne {
            some_field: u8,
        },
        #[quarm(rename = "second", alias = "zwei", alias = "deux")]
        SecondOne,
        #[quarm(rename_all = "UPPERCASE")]
        Third {
            other_field: u8,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "kebab-case")]
    struct RoundTrip {
        first_value: Newtype2,
        #[quarm(skip_deserializing)]
        skipped: u8,
        pair: Pair2,
        unit: Unit2,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Newtype2(u8);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Pair2(u8, String);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Unit2;

    #[test]
    fn renamed_and_aliased_names() {
        check(&RoundTrip {
            first_value: Newtype2(1),
            skipped: 0,
            pair: Pair2(2, "p".to_owned()),
            unit: Unit2,
        });
        check(&Renamed {
            first_name: 1,
            last_name: 2,
        });
        check(&Strict { a: 1, b: 2 });
        check(&Described { x: -4 });
        check(&DescribedPair(5, 6));
        check(&EscapedNames { a: 7, r#type: 8 });
        for value in [
            Configured {
                identifier: u64::MAX,
                comment: None,
            },
            Configured {
                identifier: 0,
                comment: Some("c".to_owned()),
            },
        ] {
            check(&value);
        }
        for value in [
            Event::FirstOne { some_field: 1 },
            Event::SecondOne,
            Event::Third { other_field: 2 },
        ] {
            check(&value);
        }
    }
}

mod skips {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct StrictEmpty {
        #[quarm(skip)]
        hidden: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct AllSkipped {
        #[quarm(skip)]
        a: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct FieldDefaults {
        required: u8,
        #[quarm(default)]
        plain: Vec<u8>,
        #[quarm(default = "forty_two")]
        path: u32,
        #[quarm(skip)]
        skipped: String,
        #[quarm(skip_deserializing, default = "forty_two")]
        skipped_path: u32,
        optional: Option<u8>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(default)]
    struct ContainerDefault {
        a: u8,
        b: String,
    }

    impl Default for ContainerDefault {
        fn default() -> Self {
            ContainerDefault {
                a: 9,
                b: "default".to_owned(),
            }
        }
    }

    fn other_default() -> PathDefault {
        PathDefault(3, 4)
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(default = "other_default")]
    struct PathDefault(u8, u8);

    /// The readable part of ser_structs `Skips`: the attributes that have
    /// both halves.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "camelCase")]
    struct Skips {
        first_field: u8,
        #[quarm(skip)]
        skipped: u8,
        #[quarm(skip_serializing_if = "is_zero", default)]
        maybe: u8,
        #[quarm(with = "hex")]
        with_module: u16,
        #[quarm(with = "doubled", rename = "twice")]
        with_fn: u8,
    }

    /// de_with `Newtype` and `Tuple`, with functions for both directions.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Newtype(#[quarm(with = "doubled")] u8);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Tuple(u8, #[quarm(with = "hex")] u16);

    #[test]
    fn fields_written_and_read_by_functions() {
        check(&Newtype(100));
        check(&Tuple(1, 0xffff));
    }

    #[test]
    fn skipped_fields_come_back_as_their_defaults() {
        check(&StrictEmpty { hidden: 0 });
        check(&AllSkipped { a: 0 });
        for value in [
            FieldDefaults {
                required: 1,
                plain: vec![],
                path: 0,
                skipped: String::new(),
                skipped_path: 42,
                optional: None,
            },
            FieldDefaults {
                required: 2,
                plain: vec![1],
                path: 7,
                skipped: String::new(),
                skipped_path: 42,
                optional: Some(3),
            },
        ] {
            check(&value);
        }
        check(&ContainerDefault {
            a: 1,
            b: "b".to_owned(),
        });
        check(&PathDefault(1, 2));
        for maybe in [0, 5] {
            check(&Skips {
                first_field: 1,
                skipped: 0,
                maybe,
                with_module: 0xbeef,
                with_fn: 100,
            });
        }
    }
}

mod external {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Inner {
        v: u32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Extra {
        e: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum E {
        Unit,
        Newtype(u8),
        Tuple(u8, u16),
        Struct { x: u8, y: Inner },
        SkippedField(#[quarm(skip_deserializing, skip_serializing)] u8),
    }

    /// The readable variants of ser_enums `External`.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "snake_case")]
    enum External {
        Unit,
        Newtype(u8),
        Struct {
            x: u8,
            #[quarm(skip_serializing_if = "is_zero", default)]
            y: u8,
        },
        #[quarm(with = "doubled")]
        Doubled(u8),
        Field(#[quarm(with = "doubled")] u8),
        Flat {
            x: u8,
            #[quarm(flatten)]
            extra: Extra,
        },
        #[quarm(untagged)]
        Bare(u8),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[allow(non_camel_case_types)]
    enum r#enum {
        r#struct,
        r#loop(u8),
    }

    const BASE: u8 = 10;

    #[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
    #[repr(i32)]
    enum Discriminants {
        Zero = 0,
        Ten = BASE as i32,
        Eleven,
        Shifted = 1 << 8,
        Negative = -3,
    }

    #[test]
    fn externally_tagged_variants() {
        for value in [
            E::Unit,
            E::Newtype(1),
            E::Tuple(2, 3),
            E::Struct {
                x: 4,
                y: Inner { v: 5 },
            },
            E::SkippedField(0),
        ] {
            check(&value);
        }
        for value in [
            External::Unit,
            External::Newtype(1),
            External::Struct { x: 2, y: 0 },
            External::Struct { x: 2, y: 3 },
            External::Doubled(200),
            External::Field(7),
            External::Flat {
                x: 4,
                extra: Extra { e: 5 },
            },
            External::Bare(6),
        ] {
            check(&value);
        }
        for value in [r#enum::r#struct, r#enum::r#loop(1)] {
            check(&value);
        }
        for value in [
            Discriminants::Zero,
            Discriminants::Ten,
            Discriminants::Eleven,
            Discriminants::Shifted,
            Discriminants::Negative,
        ] {
            check(&value);
        }
    }
}

mod internal {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Inner {
        v: u32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Extra {
        e: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "type")]
    enum E {
        Unit,
        Newtype(Inner),
        NewtypeMap(BTreeMap<String, u8>),
        Struct {
            x: u8,
            #[quarm(default)]
            y: Option<String>,
        },
        SkippedField(#[quarm(skip_deserializing, skip_serializing)] u8),
        #[quarm(rename = "renamed")]
        Renamed,
    }

    /// The readable variants of ser_enums `Internal`.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "type")]
    enum Internal {
        Unit,
        Newtype(Extra),
        Struct {
            x: u8,
            #[quarm(skip)]
            y: u8,
        },
        Flat {
            x: u8,
            #[quarm(flatten)]
            extra: Extra,
        },
        #[quarm(untagged)]
        Bare {
            z: u8,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "kind")]
    enum Tagged {
        Circle { radius: f64 },
        Square { side: f64 },
    }

    #[test]
    fn internally_tagged_variants() {
        for value in [
            E::Unit,
            E::Newtype(Inner { v: 1 }),
            E::NewtypeMap(BTreeMap::new()),
            E::NewtypeMap(BTreeMap::from([("a".to_owned(), 1), ("b".to_owned(), 2)])),
            E::Struct { x: 2, y: None },
            E::Struct {
                x: 3,
                y: Some("y".to_owned()),
            },
            E::SkippedField(0),
            E::Renamed,
        ] {
            check(&value);
        }
        for value in [
            Internal::Unit,
            Internal::Newtype(Extra { e: 1 }),
            Internal::Struct { x: 2, y: 0 },
            Internal::Flat {
                x: 3,
                extra: Extra { e: 4 },
            },
            Internal::Bare { z: 5 },
        ] {
            check(&value);
        }
        for value in [Tagged::Circle { radius: 1.5 }, Tagged::Square { side: 2.0 }] {
            check(&value);
        }
    }
}

mod adjacent {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Extra {
        e: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c")]
    enum E {
        Unit,
        Newtype(u8),
        Optional(Option<u8>),
        Tuple(u8, u8),
        Struct { x: u8 },
    }

    /// The readable variants of ser_enums `Adjacent`.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c")]
    enum Adjacent {
        Unit,
        Newtype(u8),
        Tuple(u8, u16),
        #[quarm(rename = "renamed")]
        Struct {
            x: u8,
        },
        Flat {
            x: u8,
            #[quarm(flatten)]
            extra: Extra,
        },
    }

    #[test]
    fn adjacently_tagged_variants() {
        for value in [
            E::Unit,
            E::Newtype(1),
            E::Optional(None),
            E::Optional(Some(2)),
            E::Tuple(3, 4),
            E::Struct { x: 5 },
        ] {
            check(&value);
        }
        for value in [
            Adjacent::Unit,
            Adjacent::Newtype(1),
            Adjacent::Tuple(2, 3),
            Adjacent::Struct { x: 4 },
            Adjacent::Flat {
                x: 5,
                extra: Extra { e: 6 },
            },
        ] {
            check(&value);
        }
    }
}

mod untagged {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum E {
        Unit,
        Newtype(bool),
        Tuple(u8, String),
        Struct { x: u8 },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum Untagged {
        Unit,
        Newtype(u8),
        Tuple(u8, u16),
        Struct { x: u8 },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(untagged, expecting = "a number or a word")]
    enum NumberOrWord {
        N(u64),
        W(String),
    }

    #[test]
    fn untagged_variants() {
        for value in [
            E::Unit,
            E::Newtype(true),
            E::Tuple(1, "a".to_owned()),
            E::Struct { x: 2 },
        ] {
            check(&value);
        }
        for value in [
            Untagged::Unit,
            Untagged::Newtype(1),
            Untagged::Tuple(2, 3),
            Untagged::Struct { x: 4 },
        ] {
            check(&value);
        }
        for value in [NumberOrWord::N(u64::MAX), NumberOrWord::W("w".to_owned())] {
            check(&value);
        }
    }
}

mod mixed {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum External {
        A(u8),
        B {
            x: u8,
        },
        #[quarm(untagged)]
        Fallback(String),
        #[quarm(untagged)]
        Number(i64),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "type")]
    enum Internal {
        A {
            x: u8,
        },
        #[quarm(untagged)]
        Raw(BTreeMap<String, u8>),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c")]
    enum Adjacent {
        A(u8),
        #[quarm(untagged)]
        Other(Vec<u8>),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum AllUntagged {
        #[quarm(untagged)]
        A(u8),
        #[quarm(untagged)]
        B(String),
    }

    #[test]
    fn tagged_variants_followed_by_untagged_ones() {
        for value in [
            External::A(1),
            External::B { x: 2 },
            External::Fallback("f".to_owned()),
            External::Number(-3),
        ] {
            check(&value);
        }
        for value in [
            Internal::A { x: 1 },
            Internal::Raw(BTreeMap::from([("k".to_owned(), 2)])),
        ] {
            check(&value);
        }
        for value in [Adjacent::A(1), Adjacent::Other(vec![2, 3])] {
            check(&value);
        }
        for value in [AllUntagged::A(1), AllUntagged::B("b".to_owned())] {
            check(&value);
        }
    }
}

mod flatten {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Inner {
        x: u8,
        #[quarm(default)]
        y: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Outer {
        id: u8,
        #[quarm(flatten)]
        inner: Inner,
        #[quarm(flatten)]
        rest: BTreeMap<String, u8>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct StrictOuter {
        id: u8,
        #[quarm(flatten)]
        inner: Inner,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct Nested {
        flag: bool,
        #[quarm(flatten)]
        rest: BTreeMap<String, i64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Pair {
        b: u8,
        c: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "kind")]
    struct Flattened {
        a: u8,
        #[quarm(flatten)]
        inner: Pair,
        #[quarm(skip_serializing_if = "is_zero")]
        d: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Extra {
        e: u8,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum External {
        V {
            a: u8,
            #[quarm(flatten)]
            extra: Extra,
            #[quarm(flatten)]
            rest: BTreeMap<String, u32>,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t")]
    enum Internal {
        V {
            a: u8,
            #[quarm(flatten)]
            rest: BTreeMap<u32, String>,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c")]
    enum Adjacent {
        V {
            #[quarm(flatten)]
            extra: Extra,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum Untagged {
        V {
            a: u8,
            #[quarm(flatten)]
            extra: Extra,
        },
    }

    #[test]
    fn flattened_structs_and_maps() {
        for value in [
            Outer {
                id: 1,
                inner: Inner { x: 2, y: 0 },
                rest: BTreeMap::new(),
            },
            Outer {
                id: 1,
                inner: Inner { x: 2, y: 3 },
                rest: BTreeMap::from([("k".to_owned(), 4), ("z".to_owned(), 5)]),
            },
        ] {
            check(&value);
        }
        check(&StrictOuter {
            id: 1,
            inner: Inner { x: 2, y: 3 },
        });
        for value in [
            Nested {
                flag: true,
                rest: BTreeMap::new(),
            },
            Nested {
                flag: false,
                rest: BTreeMap::from([("n".to_owned(), i64::MIN)]),
            },
        ] {
            check(&value);
        }
        check(&Flattened {
            a: 1,
            inner: Pair { b: 2, c: 3 },
            d: 4,
        });
    }

    #[test]
    fn flattened_fields_in_struct_variants() {
        for rest in [
            BTreeMap::new(),
            BTreeMap::from([("k".to_owned(), u32::MAX)]),
        ] {
            check(&External::V {
                a: 1,
                extra: Extra { e: 2 },
                rest,
            });
        }
        for rest in [
            BTreeMap::new(),
            BTreeMap::from([(0, "zero".to_owned()), (u32::MAX, "max".to_owned())]),
        ] {
            check(&Internal::V { a: 1, rest });
        }
        check(&Adjacent::V {
            extra: Extra { e: 1 },
        });
        check(&Untagged::V {
            a: 1,
            extra: Extra { e: 2 },
        });
    }
}

mod borrowed {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Borrowing<'a> {
        text: &'a str,
        maybe: Option<&'a str>,
        #[quarm(borrow)]
        cow: Cow<'a, str>,
        owned_cow: Cow<'a, str>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct OnlyCow<'a> {
        #[quarm(borrow)]
        cow: Cow<'a, str>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Static {
        name: &'static str,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Newtype<'a>(&'a str);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct OwnDe<'de> {
        name: &'static str,
        other: PhantomData<&'de ()>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct GenericBorrow<'a, T> {
        #[quarm(borrow)]
        text: Cow<'a, str>,
        value: T,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct BorrowedText<'a> {
        #[quarm(borrow)]
        text: Cow<'a, str>,
        plain: &'a str,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum E<'a> {
        Str(&'a str),
        #[quarm(borrow)]
        Cow(Cow<'a, str>),
        Struct {
            s: &'a str,
        },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Person<'a> {
        name: &'a str,
        #[quarm(borrow)]
        nick: Cow<'a, str>,
        #[quarm(default)]
        age: Option<u8>,
        tags: Vec<String>,
        #[quarm(flatten)]
        extra: BTreeMap<String, u32>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Record<'a> {
        id: u32,
        name: &'a str,
        tags: Vec<String>,
        #[quarm(default)]
        score: Option<f64>,
        pair: (u8, u8),
    }

    #[test]
    fn borrowed_fields_from_a_kept_buffer() {
        check_borrowed(&Borrowing {
            text: "t",
            maybe: Some("m"),
            cow: Cow::Borrowed("c"),
            owned_cow: Cow::Owned("o".to_owned()),
        });
        check_borrowed(&Borrowing {
            text: "",
            maybe: None,
            cow: Cow::Borrowed(""),
            owned_cow: Cow::Borrowed("with \"escapes\""),
        });
        for text in ["plain", "with \"escapes\" \n"] {
            check_borrowed(&OnlyCow {
                cow: Cow::Borrowed(text),
            });
        }
        check_borrowed(&Static { name: "s" });
        check_borrowed(&Newtype("n"));
        check_borrowed(&OwnDe {
            name: "o",
            other: PhantomData,
        });
        check_borrowed(&GenericBorrow {
            text: Cow::Borrowed("g"),
            value: vec![1u8],
        });
        check_borrowed(&BorrowedText {
            text: Cow::Borrowed("\u{e9}"),
            plain: "p",
        });
        for value in [
            E::Str("s"),
            E::Cow(Cow::Borrowed("c")),
            E::Struct { s: "t" },
        ] {
            check_borrowed(&value);
        }
        check_borrowed(&Person {
            name: "n",
            nick: Cow::Borrowed("k"),
            age: Some(3),
            tags: vec!["a".to_owned()],
            extra: BTreeMap::from([("x".to_owned(), 1)]),
        });
        check_borrowed(&Record {
            id: 1,
            name: "r",
            tags: vec![],
            score: Some(0.5),
            pair: (1, 2),
        });
    }
}

mod generics {
    use super::*;

    pub trait Source {
        type Item;
    }

    pub struct Numbers;

    impl Source for Numbers {
        type Item = u32;
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Generic<'a, T, S: Source, U, V> {
        values: Vec<T>,
        item: S::Item,
        marker: PhantomData<U>,
        #[quarm(skip)]
        skipped: V,
        borrowed: &'a str,
    }

    impl Debug for Numbers {
        fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
            f.write_str("Numbers")
        }
    }

    impl PartialEq for Numbers {
        fn eq(&self, _: &Self) -> bool {
            true
        }
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(bound(
        serialize = "T: quarm::Serialize + Copy",
        deserialize = "T: quarm::Deserialize<'de> + Copy"
    ))]
    struct ExplicitBound<T> {
        value: T,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum GenericEnum<A, B, C> {
        First(A),
        Second {
            b: Vec<B>,
        },
        #[quarm(skip)]
        #[allow(dead_code)]
        Never(C),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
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

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Defaults<T, U> {
        #[quarm(default)]
        t: T,
        u: U,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
    #[quarm(default)]
    struct GenericContainerDefault<T> {
        t: T,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct WithDefaultParam<T, U: Clone = String>
    where
        T: Debug,
    {
        first: T,
        second: Vec<U>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct GenericOwned<K: Ord, V>
    where
        V: Default + Clone,
    {
        map: BTreeMap<K, V>,
        #[quarm(skip)]
        marker: PhantomData<V>,
    }

    mod reexport {
        pub use quarm as runtime;
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(crate = "reexport::runtime")]
    struct ThroughReexport<T> {
        value: T,
    }

    #[test]
    fn generic_types() {
        check_borrowed(&Generic::<u8, Numbers, Numbers, u8> {
            values: vec![1, 2],
            item: 3,
            marker: PhantomData,
            skipped: 0,
            borrowed: "b",
        });
        check(&ExplicitBound { value: 1u8 });
        for value in [
            GenericEnum::<u8, String, Numbers>::First(1),
            GenericEnum::Second {
                b: vec!["b".to_owned()],
            },
        ] {
            check(&value);
        }
        for value in [
            Shapes::Empty,
            Shapes::Wrapped(1i8),
            Shapes::Pair(2, 3),
            Shapes::Named {
                label: "l".to_owned(),
                weight: None,
            },
            Shapes::Named {
                label: String::new(),
                weight: Some(4),
            },
        ] {
            check(&value);
        }
        check(&Defaults { t: 1u8, u: 'u' });
        check(&GenericContainerDefault { t: vec![1u8] });
        check(&WithDefaultParam::<u8> {
            first: 1,
            second: vec!["s".to_owned()],
        });
        check(&GenericOwned {
            map: BTreeMap::from([(1u8, 2u8)]),
            marker: PhantomData,
        });
        check(&ThroughReexport { value: 1u8 });
    }
}

mod remote {
    use super::*;

    mod other {
        #[derive(Debug, PartialEq)]
        pub struct Point {
            pub x: i32,
            pub y: i32,
        }

        #[derive(Debug, PartialEq)]
        pub struct Sealed<T> {
            value: T,
        }

        impl<T> Sealed<T> {
            pub fn new(value: T) -> Self {
                Sealed { value }
            }
            pub fn value(&self) -> &T {
                &self.value
            }
        }

        impl<T> From<super::SealedDef<T>> for Sealed<T> {
            fn from(def: super::SealedDef<T>) -> Self {
                Sealed::new(def.value)
            }
        }

        #[derive(Debug, PartialEq)]
        pub struct Pair(pub u8, pub u16);

        #[derive(Debug, PartialEq)]
        pub enum Shape {
            Dot,
            Circle(u8),
            Rect { w: u8, h: u8 },
        }
    }

    #[derive(Serialize, Deserialize)]
    #[quarm(remote = "other::Point")]
    struct PointDef {
        x: i32,
        y: i32,
    }

    #[derive(Serialize, Deserialize)]
    #[quarm(remote = "other::Sealed")]
    struct SealedDef<T> {
        #[quarm(getter = "other::Sealed::value")]
        value: T,
    }

    // Pretend-used code covers named fields only, so the tuple fields of a
    // mirror count as unread.
    #[allow(dead_code)]
    #[derive(Serialize, Deserialize)]
    #[quarm(remote = "other::Pair")]
    struct PairDef(u8, u16);

    #[allow(dead_code)]
    #[derive(Serialize, Deserialize)]
    #[quarm(remote = "other::Shape")]
    enum ShapeDef {
        Dot,
        Circle(u8),
        Rect { w: u8, h: u8 },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Holder {
        #[quarm(with = "PointDef")]
        point: other::Point,
        #[quarm(with = "SealedDef")]
        sealed: other::Sealed<String>,
        #[quarm(with = "PairDef")]
        pair: other::Pair,
        #[quarm(with = "ShapeDef")]
        shape: other::Shape,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Shapes(#[quarm(with = "ShapeDef")] other::Shape);

    #[test]
    fn remote_types_through_their_mirrors() {
        check(&Holder {
            point: other::Point { x: 1, y: -1 },
            sealed: other::Sealed::new("s".to_owned()),
            pair: other::Pair(2, 3),
            shape: other::Shape::Dot,
        });
        for shape in [
            other::Shape::Dot,
            other::Shape::Circle(1),
            other::Shape::Rect { w: 2, h: 3 },
        ] {
            check(&Shapes(shape));
        }
    }
}

mod container {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(transparent)]
    struct Transparent<T> {
        value: u32,
        #[quarm(skip)]
        note: String,
        marker: PhantomData<T>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(transparent)]
    struct TransparentGeneric<T> {
        #[quarm(skip)]
        note: u8,
        value: T,
        marker: PhantomData<T>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(transparent)]
    struct TransparentNewtype(Vec<u8>);

    #[derive(Serialize, Deserialize, Clone)]
    struct Wire {
        celsius: i16,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
    #[quarm(from = "Wire", into = "Wire")]
    struct Kelvin(i32);

    impl From<Wire> for Kelvin {
        fn from(wire: Wire) -> Self {
            Kelvin(i32::from(wire.celsius) + 273)
        }
    }

    impl From<Kelvin> for Wire {
        fn from(kelvin: Kelvin) -> Self {
            Wire {
                celsius: (kelvin.0 - 273) as i16,
            }
        }
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
    #[quarm(try_from = "i64", into = "i64")]
    struct Even(i64);

    impl TryFrom<i64> for Even {
        type Error = String;
        fn try_from(value: i64) -> Result<Self, String> {
            if value % 2 == 0 {
                Ok(Even(value))
            } else {
                Err(format!("{} is odd", value))
            }
        }
    }

    impl From<Even> for i64 {
        fn from(even: Even) -> Self {
            even.0
        }
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
    #[quarm(into = "u32", try_from = "u32")]
    struct Into32 {
        value: u16,
    }

    impl From<Into32> for u32 {
        fn from(v: Into32) -> Self {
            u32::from(v.value)
        }
    }

    impl TryFrom<u32> for Into32 {
        type Error = std::num::TryFromIntError;
        fn try_from(v: u32) -> Result<Self, Self::Error> {
            u16::try_from(v).map(|value| Into32 { value })
        }
    }

    #[test]
    fn transparent_types() {
        check(&Transparent::<u8> {
            value: 7,
            note: String::new(),
            marker: PhantomData,
        });
        check(&TransparentGeneric {
            note: 0,
            value: "v".to_owned(),
            marker: PhantomData,
        });
        check(&TransparentNewtype(vec![1, 2]));
    }

    #[test]
    fn types_converted_on_the_way_in_and_out() {
        for value in [Kelvin(0), Kelvin(300)] {
            check(&value);
        }
        for value in [Even(-2), Even(i64::MAX - 1)] {
            check(&value);
        }
        check(&Into32 { value: u16::MAX });
    }
}

mod map_keys {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq, PartialOrd, Ord, Eq)]
    enum Color {
        Red,
        Green,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq, PartialOrd, Ord, Eq)]
    struct Id(u32);

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Keys {
        by_u8: BTreeMap<u8, String>,
        by_i64: BTreeMap<i64, bool>,
        by_u128: BTreeMap<u128, u8>,
        by_i128: BTreeMap<i128, u8>,
        by_char: BTreeMap<char, u8>,
        by_bool: BTreeMap<bool, u8>,
        by_variant: BTreeMap<Color, u8>,
        by_newtype: BTreeMap<Id, u8>,
    }

    #[test]
    fn integer_and_other_scalar_keys() {
        check(&Keys {
            by_u8: BTreeMap::from([(0, "zero".to_owned()), (u8::MAX, "max".to_owned())]),
            by_i64: BTreeMap::from([(i64::MIN, true), (-1, false), (i64::MAX, true)]),
            by_u128: BTreeMap::from([(u128::MAX, 1)]),
            by_i128: BTreeMap::from([(i128::MIN, 1)]),
            by_char: BTreeMap::from([('a', 1), ('"', 2)]),
            by_bool: BTreeMap::from([(false, 0), (true, 1)]),
            by_variant: BTreeMap::from([(Color::Red, 1), (Color::Green, 2)]),
            by_newtype: BTreeMap::from([(Id(7), 1)]),
        });
        check(&BTreeMap::from([(1u16, Id(2))]));
    }
}

/// Enums held inside input that is buffered before it is read: the
/// payload of untagged and internally tagged enums and flattened fields.
mod buffered {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum Shape {
        Dot,
        Circle(u8),
        Line(u8, u8),
        Rect { w: u8, h: u8 },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum Untagged {
        Shape(Shape),
        Shapes { all: Vec<Shape> },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "type")]
    enum Internal {
        Drawn { shape: Shape },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Inner {
        shape: Shape,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Flattened {
        #[quarm(flatten)]
        inner: Inner,
    }

    fn shapes() -> [Shape; 4] {
        [
            Shape::Dot,
            Shape::Circle(1),
            Shape::Line(2, 3),
            Shape::Rect { w: 4, h: 5 },
        ]
    }

    #[test]
    fn enums_of_every_variant_shape_inside_buffered_content() {
        for shape in shapes() {
            check(&Untagged::Shape(shape));
        }
        check(&Untagged::Shapes {
            all: shapes().into(),
        });
        for shape in shapes() {
            check(&Internal::Drawn { shape });
        }
        for shape in shapes() {
            check(&Flattened {
                inner: Inner { shape },
            });
        }
    }
}
