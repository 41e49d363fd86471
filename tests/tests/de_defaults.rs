//! Missing fields: an error, or a field default, a default path, the
//! container default, and skipped fields; with the bounds that defaults
//! need on generic types.

use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

fn forty_two() -> u32 {
    42
}

#[derive(Deserialize, Debug, PartialEq)]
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

#[test]
fn missing_fields_take_their_defaults() {
    let expected = FieldDefaults {
        required: 1,
        plain: Vec::new(),
        path: 42,
        skipped: String::new(),
        skipped_path: 42,
        optional: None,
    };
    assert_de_tokens(
        &expected,
        &[
            Token::Struct {
                name: "FieldDefaults",
                len: 1,
            },
            Token::Str("required"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
    // A skipped field's key is unknown to the identifier and ignored.
    assert_de_tokens(
        &expected,
        &[
            Token::Map { len: Some(2) },
            Token::Str("skipped"),
            Token::Str("ignored"),
            Token::Str("required"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
    // From a sequence, a short sequence gives defaulted elements their
    // default and fails at the first element without one (index 3 counts
    // the elements before it, defaulted ones included).
    assert_de_tokens_error::<FieldDefaults>(
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
        "invalid length 3, expected struct FieldDefaults with 4 elements",
    );
    assert_de_tokens(
        &expected,
        &[
            Token::Seq { len: Some(4) },
            Token::U8(1),
            Token::Seq { len: Some(0) },
            Token::SeqEnd,
            Token::U32(42),
            Token::None,
            Token::SeqEnd,
        ],
    );
    assert_de_tokens_error::<FieldDefaults>(
        &[
            Token::Struct {
                name: "FieldDefaults",
                len: 0,
            },
            Token::StructEnd,
        ],
        "missing field `required`",
    );
    assert_de_tokens_error::<FieldDefaults>(
        &[Token::Seq { len: Some(0) }, Token::SeqEnd],
        "invalid length 0, expected struct FieldDefaults with 4 elements",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(default)]
struct ContainerDefault {
    a: u8,
    b: String,
}

impl Default for ContainerDefault {
    fn default() -> Self {
        ContainerDefault {
            a: 7,
            b: "seven".to_owned(),
        }
    }
}

fn other_default() -> PathDefault {
    PathDefault(1, 2)
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(default = "other_default")]
struct PathDefault(u8, u8);

#[test]
fn the_container_default_fills_every_missing_field() {
    assert_de_tokens(
        &ContainerDefault {
            a: 7,
            b: "given".to_owned(),
        },
        &[
            Token::Struct {
                name: "ContainerDefault",
                len: 1,
            },
            Token::Str("b"),
            Token::Str("given"),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &ContainerDefault {
            a: 1,
            b: "seven".to_owned(),
        },
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
    );
    assert_de_tokens(
        &PathDefault(9, 2),
        &[
            Token::TupleStruct {
                name: "PathDefault",
                len: 1,
            },
            Token::U8(9),
            Token::TupleStructEnd,
        ],
    );
    assert_de_tokens(
        &PathDefault(1, 2),
        &[Token::Seq { len: Some(0) }, Token::SeqEnd],
    );
}

#[derive(Debug, PartialEq)]
struct NotDefault;

#[derive(Deserialize, Debug, PartialEq)]
struct Generic<T, U> {
    #[quarm(default)]
    t: T,
    u: U,
    #[quarm(skip)]
    skipped: Option<NotDefaultHolder>,
}

#[derive(Debug, PartialEq)]
struct NotDefaultHolder(NotDefault);

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(default)]
struct GenericContainerDefault<T> {
    t: T,
}

impl<T: From<u8>> Default for GenericContainerDefault<T> {
    fn default() -> Self {
        GenericContainerDefault { t: T::from(5) }
    }
}

#[test]
fn generic_types_get_deserialize_and_default_bounds() {
    assert_de_tokens(
        &Generic::<Vec<u8>, char> {
            t: Vec::new(),
            u: 'x',
            skipped: None,
        },
        &[
            Token::Struct {
                name: "Generic",
                len: 1,
            },
            Token::Str("u"),
            Token::Char('x'),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &GenericContainerDefault::<u64> { t: 5 },
        &[
            Token::Struct {
                name: "GenericContainerDefault",
                len: 0,
            },
            Token::StructEnd,
        ],
    );
}
