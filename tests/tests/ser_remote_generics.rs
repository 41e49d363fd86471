//! Serialize of remote types through local mirrors (getters, generic remote
//! types, remote enums, non-exhaustive remote enums), a re-exported runtime
//! path, and generic types with inferred and explicit bounds.

use std::marker::PhantomData;

use quarm::Serialize;
use quarm_test::{assert_ser_tokens, assert_ser_tokens_error, Token};

mod other {
    pub struct Private {
        id: u8,
        pub label: &'static str,
    }

    impl Private {
        pub fn new(id: u8, label: &'static str) -> Self {
            Private { id, label }
        }
        pub fn id(&self) -> u8 {
            self.id
        }
    }

    pub struct Wrap<T> {
        pub value: T,
        pub(super) hidden: T,
    }

    impl<T: Clone> Wrap<T> {
        pub fn hidden(&self) -> T {
            self.hidden.clone()
        }
    }

    pub struct Packed(pub u8, pub u16);

    pub enum Shape {
        Dot,
        Circle(u8),
        Rect { w: u8, h: u8 },
    }

    pub enum Level {
        Low,
        High,
        Secret,
    }
}

#[derive(Serialize)]
#[quarm(remote = "other::Private")]
struct PrivateDef {
    #[quarm(getter = "other::Private::id")]
    id: u8,
    label: &'static str,
}

#[derive(Serialize)]
#[quarm(remote = "other::Wrap")]
struct WrapDef<T: Clone> {
    value: T,
    #[quarm(getter = "other::Wrap::hidden")]
    hidden: T,
}

// Tuple fields of a mirror are never read (only named fields are named in
// the pretend-used patterns).
#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(remote = "other::Packed")]
struct PackedDef(u8, u16);

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(remote = "other::Shape")]
enum ShapeDef {
    Dot,
    Circle(u8),
    Rect { w: u8, h: u8 },
}

#[derive(Serialize)]
#[quarm(remote = "other::Level")]
#[non_exhaustive]
enum LevelDef {
    Low,
    High,
}

#[derive(Serialize)]
struct Holder {
    #[quarm(with = "PrivateDef")]
    private: other::Private,
    #[quarm(serialize_with = "WrapDef::serialize")]
    wrap: other::Wrap<&'static str>,
    #[quarm(with = "PackedDef")]
    packed: other::Packed,
    #[quarm(with = "ShapeDef")]
    shape: other::Shape,
}

#[derive(Serialize)]
struct Levels(#[quarm(with = "LevelDef")] other::Level);

#[test]
fn remote_structs_and_enums_through_their_mirrors() {
    assert_ser_tokens(
        &Holder {
            private: other::Private::new(7, "seven"),
            wrap: other::Wrap {
                value: "w",
                hidden: "h",
            },
            packed: other::Packed(1, 2),
            shape: other::Shape::Rect { w: 3, h: 4 },
        },
        &[
            Token::Struct {
                name: "Holder",
                len: 4,
            },
            Token::Str("private"),
            Token::Struct {
                name: "PrivateDef",
                len: 2,
            },
            Token::Str("id"),
            Token::U8(7),
            Token::Str("label"),
            Token::Str("seven"),
            Token::StructEnd,
            Token::Str("wrap"),
            Token::Struct {
                name: "WrapDef",
                len: 2,
            },
            Token::Str("value"),
            Token::Str("w"),
            Token::Str("hidden"),
            Token::Str("h"),
            Token::StructEnd,
            Token::Str("packed"),
            Token::TupleStruct {
                name: "PackedDef",
                len: 2,
            },
            Token::U8(1),
            Token::U16(2),
            Token::TupleStructEnd,
            Token::Str("shape"),
            Token::StructVariant {
                name: "ShapeDef",
                variant: "Rect",
                len: 2,
            },
            Token::Str("w"),
            Token::U8(3),
            Token::Str("h"),
            Token::U8(4),
            Token::StructVariantEnd,
            Token::StructEnd,
        ],
    );
    let dot = [
        Token::NewtypeStruct { name: "Shapes" },
        Token::UnitVariant {
            name: "ShapeDef",
            variant: "Dot",
        },
    ];
    assert_ser_tokens(&Shapes(other::Shape::Dot), &dot);
    assert_ser_tokens(
        &Shapes(other::Shape::Circle(5)),
        &[
            Token::NewtypeStruct { name: "Shapes" },
            Token::NewtypeVariant {
                name: "ShapeDef",
                variant: "Circle",
            },
            Token::U8(5),
        ],
    );
}

#[derive(Serialize)]
struct Shapes(#[quarm(with = "ShapeDef")] other::Shape);

#[test]
fn non_exhaustive_remote_enum_rejects_unknown_variants() {
    let name = "LevelDef";
    let level = |l| Levels(l);
    assert_ser_tokens(
        &level(other::Level::Low),
        &[
            Token::NewtypeStruct { name: "Levels" },
            Token::UnitVariant {
                name,
                variant: "Low",
            },
        ],
    );
    assert_ser_tokens(
        &level(other::Level::High),
        &[
            Token::NewtypeStruct { name: "Levels" },
            Token::UnitVariant {
                name,
                variant: "High",
            },
        ],
    );
    assert_ser_tokens_error(
        &level(other::Level::Secret),
        &[Token::NewtypeStruct { name: "Levels" }],
        "enum variant cannot be serialized: it is unknown to the derived mirror type",
    );
}

mod reexport {
    pub use quarm as runtime;
}

#[derive(Serialize)]
#[quarm(crate = "reexport::runtime")]
struct ThroughReexport<T> {
    value: T,
}

#[test]
fn crate_path_through_a_reexport() {
    assert_ser_tokens(
        &ThroughReexport { value: 1u8 },
        &[
            Token::Struct {
                name: "ThroughReexport",
                len: 1,
            },
            Token::Str("value"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
}

pub trait Source {
    type Item;
}

/// Implements Source but not Serialize: only its associated type is written.
pub struct Numbers;

impl Source for Numbers {
    type Item = u32;
}

/// Not Serialize: usable only where no bound is inferred for it.
pub struct Opaque;

#[allow(dead_code)]
#[derive(Serialize)]
struct Generic<'a, T, S: Source, U, V> {
    values: Vec<T>,
    item: S::Item,
    marker: PhantomData<U>,
    #[quarm(skip)]
    skipped: V,
    borrowed: &'a str,
}

#[derive(Serialize)]
#[quarm(bound = "T: quarm::Serialize + Copy")]
struct ExplicitBound<T> {
    value: T,
}

#[derive(Serialize)]
enum GenericEnum<A, B, C> {
    First(A),
    Second {
        b: Vec<B>,
    },
    #[quarm(skip)]
    #[allow(dead_code)]
    Never(C),
}

#[test]
fn generic_types_with_inferred_and_explicit_bounds() {
    let value: Generic<'_, u8, Numbers, Opaque, Opaque> = Generic {
        values: vec![1, 2],
        item: 9,
        marker: PhantomData,
        skipped: Opaque,
        borrowed: "b",
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Generic",
                len: 4,
            },
            Token::Str("values"),
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::U8(2),
            Token::SeqEnd,
            Token::Str("item"),
            Token::U32(9),
            Token::Str("marker"),
            Token::UnitStruct {
                name: "PhantomData",
            },
            Token::Str("borrowed"),
            Token::Str("b"),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &ExplicitBound { value: 'x' },
        &[
            Token::Struct {
                name: "ExplicitBound",
                len: 1,
            },
            Token::Str("value"),
            Token::Char('x'),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &GenericEnum::<u8, u8, Opaque>::First(1),
        &[
            Token::NewtypeVariant {
                name: "GenericEnum",
                variant: "First",
            },
            Token::U8(1),
        ],
    );
    assert_ser_tokens(
        &GenericEnum::<u8, u8, Opaque>::Second { b: vec![] },
        &[
            Token::StructVariant {
                name: "GenericEnum",
                variant: "Second",
                len: 1,
            },
            Token::Str("b"),
            Token::Seq { len: Some(0) },
            Token::SeqEnd,
            Token::StructVariantEnd,
        ],
    );
}
