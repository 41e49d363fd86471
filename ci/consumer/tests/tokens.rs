//! The packaged harness checks a type derived against the packaged runtime.

use quarm::{Deserialize, Serialize};
use quarm_test::{assert_tokens, Token};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "kind", rename_all = "snake_case")]
enum Shape {
    Circle { radius: u32 },
    Unit,
}

#[test]
fn derived_enum_through_tokens_and_json() {
    let circle = Shape::Circle { radius: 3 };
    assert_tokens(
        &circle,
        &[
            Token::Struct { name: "Shape", len: 2 },
            Token::Str("kind"),
            Token::Str("circle"),
            Token::Str("radius"),
            Token::U32(3),
            Token::StructEnd,
        ],
    );
    let json = quarm_json::to_string(&circle).unwrap();
    assert_eq!(json, r#"{"kind":"circle","radius":3}"#);
    assert_eq!(quarm_json::from_str::<Shape>(&json).unwrap(), circle);
    assert_eq!(quarm_json::from_str::<Shape>(r#"{"kind":"unit"}"#).unwrap(), Shape::Unit);
}
