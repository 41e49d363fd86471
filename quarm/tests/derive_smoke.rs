//! The re-exported derives work against this runtime (feature `derive`).
#![cfg(feature = "derive")]

use std::collections::HashMap;

use quarm::{Deserialize, Serialize};
use quarm_test::{assert_de_tokens, assert_tokens, Token};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Point {
    x: i32,
    y: Option<String>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "kind")]
enum Shape {
    Dot,
    Circle { r: u8 },
    Named(HashMap<u32, String>),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "t", content = "c")]
enum Adjacent {
    A,
    B(u8),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum Loose {
    Num(u8),
    Text(String),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Outer {
    a: u8,
    #[quarm(flatten)]
    rest: HashMap<u32, u8>,
}

#[test]
fn derived_types_round_trip() {
    assert_tokens(
        &Point { x: 1, y: None },
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("y"),
            Token::None,
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &Point { x: 1, y: None },
        &[
            Token::Map { len: None },
            Token::Str("x"),
            Token::I32(1),
            Token::MapEnd,
        ],
    );
    assert_tokens(
        &Shape::Circle { r: 2 },
        &[
            Token::Struct {
                name: "Shape",
                len: 2,
            },
            Token::Str("kind"),
            Token::Str("Circle"),
            Token::Str("r"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &Shape::Named(HashMap::from([(3, "c".to_owned())])),
        &[
            Token::Map { len: None },
            Token::Str("3"),
            Token::Str("c"),
            Token::Str("kind"),
            Token::Str("Named"),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &Shape::Dot,
        &[
            Token::Map { len: None },
            Token::Str("kind"),
            Token::Str("Dot"),
            Token::MapEnd,
        ],
    );
    assert_tokens(
        &Adjacent::B(4),
        &[
            Token::Struct {
                name: "Adjacent",
                len: 2,
            },
            Token::Str("t"),
            Token::UnitVariant {
                name: "Adjacent",
                variant: "B",
            },
            Token::Str("c"),
            Token::U8(4),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(&Loose::Text("x".into()), &[Token::Str("x")]);
    assert_de_tokens(&Loose::Num(1), &[Token::U8(1)]);
    assert_de_tokens(
        &Outer {
            a: 1,
            rest: HashMap::from([(9, 2)]),
        },
        &[
            Token::Map { len: None },
            Token::Str("a"),
            Token::U8(1),
            Token::Str("9"),
            Token::U8(2),
            Token::MapEnd,
        ],
    );
}
