//! Derived enums through JSON: a unit variant is a string, every other
//! variant a one-entry object.

use quarm::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Shape {
    Empty,
    Circle(f64),
    Line(i32, i32),
    Rect { w: u32, h: u32 },
}

#[test]
fn enum_variants_map_to_strings_and_single_entry_objects() {
    let cases = [
        (Shape::Empty, r#""Empty""#),
        (Shape::Circle(1.5), r#"{"Circle":1.5}"#),
        (Shape::Line(-1, 2), r#"{"Line":[-1,2]}"#),
        (Shape::Rect { w: 3, h: 4 }, r#"{"Rect":{"w":3,"h":4}}"#),
    ];
    for (shape, json) in cases {
        assert_eq!(quarm_json::to_string(&shape).unwrap(), json);
        assert_eq!(
            quarm_json::from_str::<Shape>(json).unwrap(),
            shape,
            "{json}"
        );
        let value = quarm_json::to_value(&shape).unwrap();
        assert_eq!(
            quarm_json::from_value::<Shape>(value).unwrap(),
            shape,
            "{json}"
        );
    }
    let forms = [r#"{"Empty": null}"#, r#"{"Rect": [3, 4]}"#];
    assert_eq!(
        quarm_json::from_str::<Shape>(forms[0]).unwrap(),
        Shape::Empty
    );
    assert_eq!(
        quarm_json::from_str::<Shape>(forms[1]).unwrap(),
        Shape::Rect { w: 3, h: 4 }
    );
    let errors = [
        (
            r#""Circle""#,
            "invalid type: unit variant, expected newtype variant",
        ),
        (r#"{"Nope": 1}"#, "unknown variant `Nope`"),
        (
            r#"{"Circle": 1.0, "Empty": null}"#,
            "expected `}` after the content of an enum variant",
        ),
        ("7", "invalid type: integer `7`"),
    ];
    for (input, message) in errors {
        let error = quarm_json::from_str::<Shape>(input).unwrap_err();
        assert!(error.to_string().contains(message), "{input}: {error}");
    }
}
