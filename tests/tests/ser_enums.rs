//! Serialize of enums in every representation with every variant shape:
//! externally, internally and adjacently tagged and untagged, untagged
//! variants, skipped variants with their run-time error, variant-level and
//! field-level serialize_with, and flattened struct variants.

use quarm::{Serialize, Serializer};
use quarm_test::{assert_ser_tokens, assert_ser_tokens_error, Token};

fn as_string<S: Serializer>(n: &u8, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str(&format!("n={n}"))
}

fn as_map<S: Serializer>(n: &u8, serializer: S) -> Result<S::Ok, S::Error> {
    use quarm::ser::SerializeMap;
    let mut map = serializer.serialize_map(Some(1))?;
    map.serialize_entry("n", n)?;
    map.end()
}

fn unit_as_str<S: Serializer>(serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str("unit")
}

fn pair_as_sum<S: Serializer>(a: &u8, b: &u16, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_u16(u16::from(*a) + *b)
}

mod pair {
    use quarm::Serializer;

    pub fn serialize<S: Serializer>(a: &u8, b: &u8, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&format!("{a}/{b}"))
    }
}

fn is_zero(n: &u8) -> bool {
    *n == 0
}

#[derive(Serialize)]
struct Extra {
    e: u8,
}

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(rename_all = "snake_case")]
enum External {
    Unit,
    Newtype(u8),
    Tuple(
        u8,
        #[quarm(skip_serializing)] u8,
        #[quarm(skip_serializing_if = "is_zero")] u8,
    ),
    Struct {
        x: u8,
        #[quarm(skip_serializing_if = "is_zero")]
        y: u8,
    },
    SkippedField(#[quarm(skip_serializing)] u8),
    #[quarm(serialize_with = "unit_as_str")]
    UnitWith,
    #[quarm(serialize_with = "pair_as_sum")]
    TupleWith(u8, u16),
    FieldWith(#[quarm(serialize_with = "as_string")] u8),
    #[quarm(with = "pair")]
    ModuleWith(u8, u8),
    Flat {
        x: u8,
        #[quarm(flatten)]
        extra: Extra,
    },
    #[quarm(untagged)]
    Bare(u8),
}

#[test]
fn externally_tagged() {
    let name = "External";
    assert_ser_tokens(
        &External::Unit,
        &[Token::UnitVariant {
            name,
            variant: "unit",
        }],
    );
    assert_ser_tokens(
        &External::Newtype(1),
        &[
            Token::NewtypeVariant {
                name,
                variant: "newtype",
            },
            Token::U8(1),
        ],
    );
    assert_ser_tokens(
        &External::Tuple(1, 2, 3),
        &[
            Token::TupleVariant {
                name,
                variant: "tuple",
                len: 2,
            },
            Token::U8(1),
            Token::U8(3),
            Token::TupleVariantEnd,
        ],
    );
    assert_ser_tokens(
        &External::Tuple(1, 2, 0),
        &[
            Token::TupleVariant {
                name,
                variant: "tuple",
                len: 1,
            },
            Token::U8(1),
            Token::TupleVariantEnd,
        ],
    );
    assert_ser_tokens(
        &External::Struct { x: 1, y: 0 },
        &[
            Token::StructVariant {
                name,
                variant: "struct",
                len: 1,
            },
            Token::Str("x"),
            Token::U8(1),
            Token::StructVariantEnd,
        ],
    );
    assert_ser_tokens(
        &External::SkippedField(1),
        &[Token::UnitVariant {
            name,
            variant: "skipped_field",
        }],
    );
    assert_ser_tokens(
        &External::UnitWith,
        &[
            Token::NewtypeVariant {
                name,
                variant: "unit_with",
            },
            Token::Str("unit"),
        ],
    );
    assert_ser_tokens(
        &External::TupleWith(1, 2),
        &[
            Token::NewtypeVariant {
                name,
                variant: "tuple_with",
            },
            Token::U16(3),
        ],
    );
    assert_ser_tokens(
        &External::FieldWith(4),
        &[
            Token::NewtypeVariant {
                name,
                variant: "field_with",
            },
            Token::Str("n=4"),
        ],
    );
    assert_ser_tokens(
        &External::ModuleWith(1, 2),
        &[
            Token::NewtypeVariant {
                name,
                variant: "module_with",
            },
            Token::Str("1/2"),
        ],
    );
    assert_ser_tokens(
        &External::Flat {
            x: 1,
            extra: Extra { e: 2 },
        },
        &[
            Token::NewtypeVariant {
                name,
                variant: "flat",
            },
            Token::Map { len: None },
            Token::Str("x"),
            Token::U8(1),
            Token::Str("e"),
            Token::U8(2),
            Token::MapEnd,
        ],
    );
    assert_ser_tokens(&External::Bare(5), &[Token::U8(5)]);
}

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(tag = "type")]
enum Internal {
    Unit,
    Newtype(Extra),
    Struct {
        x: u8,
        #[quarm(skip)]
        y: u8,
    },
    #[quarm(serialize_with = "as_map")]
    With(u8),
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

#[test]
fn internally_tagged() {
    assert_ser_tokens(
        &Internal::Unit,
        &[
            Token::Struct {
                name: "Internal",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Unit"),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &Internal::Newtype(Extra { e: 1 }),
        &[
            Token::Struct {
                name: "Extra",
                len: 2,
            },
            Token::Str("type"),
            Token::Str("Newtype"),
            Token::Str("e"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &Internal::Struct { x: 1, y: 2 },
        &[
            Token::Struct {
                name: "Internal",
                len: 2,
            },
            Token::Str("type"),
            Token::Str("Struct"),
            Token::Str("x"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &Internal::Flat {
            x: 1,
            extra: Extra { e: 2 },
        },
        &[
            Token::Map { len: None },
            Token::Str("type"),
            Token::Str("Flat"),
            Token::Str("x"),
            Token::U8(1),
            Token::Str("e"),
            Token::U8(2),
            Token::MapEnd,
        ],
    );
    assert_ser_tokens(
        &Internal::Bare { z: 3 },
        &[
            Token::Struct {
                name: "Internal",
                len: 1,
            },
            Token::Str("z"),
            Token::U8(3),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &Internal::With(1),
        &[
            Token::Map { len: Some(2) },
            Token::Str("type"),
            Token::Str("With"),
            Token::Str("n"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
}

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(tag = "t", content = "c")]
enum Adjacent {
    Unit,
    Newtype(u8),
    Tuple(u8, u16),
    #[quarm(rename = "renamed")]
    Struct {
        x: u8,
    },
    #[quarm(serialize_with = "unit_as_str")]
    UnitWith,
    FieldWith(#[quarm(serialize_with = "as_string")] u8),
    Flat {
        x: u8,
        #[quarm(flatten)]
        extra: Extra,
    },
}

fn adjacent_head(variant: &'static str, len: usize) -> [Token; 3] {
    [
        Token::Struct {
            name: "Adjacent",
            len,
        },
        Token::Str("t"),
        Token::UnitVariant {
            name: "Adjacent",
            variant,
        },
    ]
}

#[test]
fn adjacently_tagged() {
    let cases: Vec<(Adjacent, &str, Vec<Token>)> = vec![
        (Adjacent::Newtype(1), "Newtype", vec![Token::U8(1)]),
        (
            Adjacent::Tuple(1, 2),
            "Tuple",
            vec![
                Token::Tuple { len: 2 },
                Token::U8(1),
                Token::U16(2),
                Token::TupleEnd,
            ],
        ),
        (
            Adjacent::Struct { x: 1 },
            "renamed",
            vec![
                Token::Struct {
                    name: "renamed",
                    len: 1,
                },
                Token::Str("x"),
                Token::U8(1),
                Token::StructEnd,
            ],
        ),
        (Adjacent::UnitWith, "UnitWith", vec![Token::Str("unit")]),
        (Adjacent::FieldWith(2), "FieldWith", vec![Token::Str("n=2")]),
        (
            Adjacent::Flat {
                x: 1,
                extra: Extra { e: 2 },
            },
            "Flat",
            vec![
                Token::Map { len: None },
                Token::Str("x"),
                Token::U8(1),
                Token::Str("e"),
                Token::U8(2),
                Token::MapEnd,
            ],
        ),
    ];
    for (value, variant, content) in cases {
        let mut tokens = adjacent_head(variant, 2).to_vec();
        tokens.push(Token::Str("c"));
        tokens.extend(content);
        tokens.push(Token::StructEnd);
        assert_ser_tokens(&value, &tokens);
    }
    let mut unit = adjacent_head("Unit", 1).to_vec();
    unit.push(Token::StructEnd);
    assert_ser_tokens(&Adjacent::Unit, &unit);
}

#[allow(dead_code)]
#[derive(Serialize)]
#[quarm(untagged)]
enum Untagged {
    Unit,
    Newtype(u8),
    Tuple(u8, u16),
    Struct {
        x: u8,
    },
    #[quarm(serialize_with = "unit_as_str")]
    UnitWith,
    Flat {
        x: u8,
        #[quarm(flatten)]
        extra: Extra,
    },
}

#[test]
fn untagged() {
    assert_ser_tokens(&Untagged::Unit, &[Token::Unit]);
    assert_ser_tokens(&Untagged::Newtype(1), &[Token::U8(1)]);
    assert_ser_tokens(
        &Untagged::Tuple(1, 2),
        &[
            Token::Tuple { len: 2 },
            Token::U8(1),
            Token::U16(2),
            Token::TupleEnd,
        ],
    );
    assert_ser_tokens(
        &Untagged::Struct { x: 1 },
        &[
            Token::Struct {
                name: "Untagged",
                len: 1,
            },
            Token::Str("x"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(&Untagged::UnitWith, &[Token::Str("unit")]);
    assert_ser_tokens(
        &Untagged::Flat {
            x: 1,
            extra: Extra { e: 2 },
        },
        &[
            Token::Map { len: None },
            Token::Str("x"),
            Token::U8(1),
            Token::Str("e"),
            Token::U8(2),
            Token::MapEnd,
        ],
    );
}

#[allow(dead_code)]
#[derive(Serialize)]
enum Skipped {
    #[quarm(skip_serializing)]
    Unit,
    #[quarm(skip)]
    Tuple(u8, u8),
    #[quarm(skip_serializing)]
    Struct {
        x: u8,
    },
    Kept,
}

#[test]
fn skipped_variants_fail_at_run_time_and_keep_indexes() {
    let cases = [
        (
            Skipped::Unit,
            "the enum variant Skipped::Unit cannot be serialized",
        ),
        (
            Skipped::Tuple(1, 2),
            "the enum variant Skipped::Tuple cannot be serialized",
        ),
        (
            Skipped::Struct { x: 1 },
            "the enum variant Skipped::Struct cannot be serialized",
        ),
    ];
    for (value, message) in cases {
        assert_ser_tokens_error(&value, &[], message);
    }
    assert_ser_tokens(
        &Skipped::Kept,
        &[Token::UnitVariant {
            name: "Skipped",
            variant: "Kept",
        }],
    );
}
