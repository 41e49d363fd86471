//! Serialize of unit, newtype, tuple and named structs, with field skipping,
//! skip tests, serialize_with / with, flatten, internal tags, packed structs,
//! `into`, `transparent`, raw identifiers and `Self` in field types.

use quarm::{Serialize, Serializer};
use quarm_test::{assert_ser_tokens, Token};

#[derive(Serialize)]
struct Unit;

#[derive(Serialize)]
struct Newtype(u8);

#[derive(Serialize)]
struct Pair(u8, &'static str);

#[derive(Serialize)]
struct Empty();

#[derive(Serialize)]
struct Point {
    x: i32,
    y: i32,
}

#[test]
fn structs_in_their_native_forms() {
    assert_ser_tokens(&Unit, &[Token::UnitStruct { name: "Unit" }]);
    assert_ser_tokens(
        &Newtype(7),
        &[Token::NewtypeStruct { name: "Newtype" }, Token::U8(7)],
    );
    assert_ser_tokens(
        &Pair(1, "a"),
        &[
            Token::TupleStruct {
                name: "Pair",
                len: 2,
            },
            Token::U8(1),
            Token::Str("a"),
            Token::TupleStructEnd,
        ],
    );
    assert_ser_tokens(
        &Empty(),
        &[
            Token::TupleStruct {
                name: "Empty",
                len: 0,
            },
            Token::TupleStructEnd,
        ],
    );
    assert_ser_tokens(
        &Point { x: 1, y: -2 },
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("y"),
            Token::I32(-2),
            Token::StructEnd,
        ],
    );
}

fn is_zero(n: &u8) -> bool {
    *n == 0
}

fn as_string<S: Serializer>(n: &u8, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str(&format!("n={n}"))
}

mod hex {
    use quarm::Serializer;

    pub fn serialize<S: Serializer>(n: &u16, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&format!("{n:#x}"))
    }
}

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(rename_all = "camelCase")]
struct Skips {
    first_field: u8,
    #[quarm(skip)]
    skipped: u8,
    #[quarm(skip_serializing_if = "is_zero")]
    maybe: u8,
    #[quarm(serialize_with = "as_string", rename = "text")]
    with_fn: u8,
    #[quarm(with = "hex")]
    with_module: u16,
    #[quarm(skip_serializing_if = "is_zero", serialize_with = "as_string")]
    both: u8,
}

#[test]
fn skipped_fields_skip_tests_and_serialize_with() {
    let value = Skips {
        first_field: 1,
        skipped: 2,
        maybe: 3,
        with_fn: 4,
        with_module: 255,
        both: 5,
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Skips",
                len: 5,
            },
            Token::Str("firstField"),
            Token::U8(1),
            Token::Str("maybe"),
            Token::U8(3),
            Token::Str("text"),
            Token::Str("n=4"),
            Token::Str("withModule"),
            Token::Str("0xff"),
            Token::Str("both"),
            Token::Str("n=5"),
            Token::StructEnd,
        ],
    );
    // The skip tests read the field itself: zero drops the entry and the
    // length counts only what is written.
    let value = Skips {
        maybe: 0,
        both: 0,
        ..value
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Skips",
                len: 3,
            },
            Token::Str("firstField"),
            Token::U8(1),
            Token::Str("text"),
            Token::Str("n=4"),
            Token::Str("withModule"),
            Token::Str("0xff"),
            Token::StructEnd,
        ],
    );
}

#[allow(dead_code)]
#[derive(Serialize)]
struct TupleSkips(
    u8,
    #[quarm(skip_serializing)] u8,
    #[quarm(skip_serializing_if = "is_zero")] u8,
);

#[derive(Serialize)]
struct NewtypeWith(#[quarm(serialize_with = "as_string")] u8);

#[test]
fn tuple_and_newtype_fields() {
    assert_ser_tokens(
        &TupleSkips(1, 2, 3),
        &[
            Token::TupleStruct {
                name: "TupleSkips",
                len: 2,
            },
            Token::U8(1),
            Token::U8(3),
            Token::TupleStructEnd,
        ],
    );
    assert_ser_tokens(
        &TupleSkips(1, 2, 0),
        &[
            Token::TupleStruct {
                name: "TupleSkips",
                len: 1,
            },
            Token::U8(1),
            Token::TupleStructEnd,
        ],
    );
    assert_ser_tokens(
        &NewtypeWith(9),
        &[
            Token::NewtypeStruct {
                name: "NewtypeWith",
            },
            Token::Str("n=9"),
        ],
    );
}

#[derive(Serialize)]
struct AllSkipped {
    #[quarm(skip)]
    _a: u8,
}

#[derive(Serialize)]
#[quarm(tag = "kind")]
struct Tagged {
    a: u8,
}

#[test]
fn all_skipped_and_internally_tagged_structs() {
    assert_ser_tokens(
        &AllSkipped { _a: 1 },
        &[
            Token::Struct {
                name: "AllSkipped",
                len: 0,
            },
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &Tagged { a: 1 },
        &[
            Token::Struct {
                name: "Tagged",
                len: 2,
            },
            Token::Str("kind"),
            Token::Str("Tagged"),
            Token::Str("a"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
}

#[derive(Serialize)]
struct Inner {
    b: u8,
    c: u8,
}

#[derive(Serialize)]
#[quarm(tag = "kind")]
struct Flattened {
    a: u8,
    #[quarm(flatten)]
    inner: Inner,
    #[quarm(skip_serializing_if = "is_zero")]
    d: u8,
}

#[test]
fn flattened_fields_make_a_map() {
    assert_ser_tokens(
        &Flattened {
            a: 1,
            inner: Inner { b: 2, c: 3 },
            d: 0,
        },
        &[
            Token::Map { len: None },
            Token::Str("kind"),
            Token::Str("Flattened"),
            Token::Str("a"),
            Token::U8(1),
            Token::Str("b"),
            Token::U8(2),
            Token::Str("c"),
            Token::U8(3),
            Token::MapEnd,
        ],
    );
}

#[derive(Serialize)]
#[repr(C, packed)]
struct Packed {
    a: u8,
    b: u32,
}

#[derive(Clone, Serialize)]
#[quarm(into = "u32")]
struct Into32 {
    value: u16,
}

impl From<Into32> for u32 {
    fn from(value: Into32) -> u32 {
        u32::from(value.value) * 2
    }
}

#[derive(Serialize)]
#[quarm(transparent)]
struct Transparent<T> {
    #[quarm(skip)]
    _note: u8,
    value: T,
    _marker: std::marker::PhantomData<T>,
}

#[derive(Serialize)]
#[quarm(transparent)]
struct TransparentWith(#[quarm(serialize_with = "as_string")] u8);

#[test]
fn packed_into_and_transparent() {
    assert_ser_tokens(
        &Packed { a: 1, b: 2 },
        &[
            Token::Struct {
                name: "Packed",
                len: 2,
            },
            Token::Str("a"),
            Token::U8(1),
            Token::Str("b"),
            Token::U32(2),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(&Into32 { value: 21 }, &[Token::U32(42)]);
    assert_ser_tokens(
        &Transparent {
            _note: 1,
            value: "x",
            _marker: std::marker::PhantomData,
        },
        &[Token::Str("x")],
    );
    assert_ser_tokens(&TransparentWith(3), &[Token::Str("n=3")]);
}

#[allow(non_camel_case_types)]
#[derive(Serialize)]
struct r#Raw {
    r#type: u8,
    r#match: Option<Box<Self>>,
}

#[test]
fn raw_identifiers_and_self_types() {
    assert_ser_tokens(
        &Raw {
            r#type: 1,
            r#match: Some(Box::new(Raw {
                r#type: 2,
                r#match: None,
            })),
        },
        &[
            Token::Struct {
                name: "Raw",
                len: 2,
            },
            Token::Str("type"),
            Token::U8(1),
            Token::Str("match"),
            Token::Some,
            Token::Struct {
                name: "Raw",
                len: 2,
            },
            Token::Str("type"),
            Token::U8(2),
            Token::Str("match"),
            Token::None,
            Token::StructEnd,
            Token::StructEnd,
        ],
    );
}
