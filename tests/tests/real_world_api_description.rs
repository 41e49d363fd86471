//! API descriptions as an OpenAPI 3 model crate reads them: `$ref` or
//! inline items, schemas built from several flattened parts, `x-`
//! extensions collected by a filtering visitor, responses keyed by status
//! code next to `default`, and integer formats at the edges of their types.

use std::collections::BTreeMap;
use std::fmt;

use quarm::de::{MapAccess, Visitor};
use quarm::{Deserialize, Deserializer, Serialize};
use quarm_json::{json, Value};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum ReferenceOr<T> {
    Reference {
        #[quarm(rename = "$ref")]
        reference: String,
    },
    Item(T),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct Schema {
    #[quarm(flatten)]
    data: SchemaData,
    #[quarm(flatten)]
    kind: SchemaKind,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
#[quarm(rename_all = "camelCase")]
struct SchemaData {
    #[quarm(default, skip_serializing_if = "std::ops::Not::not")]
    nullable: bool,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    title: Option<String>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    example: Option<Value>,
    #[quarm(flatten, deserialize_with = "extensions")]
    extensions: BTreeMap<String, Value>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum SchemaKind {
    Type(Type),
    AnyOf {
        #[quarm(rename = "anyOf")]
        any_of: Vec<ReferenceOr<Schema>>,
    },
    Any(BTreeMap<String, Value>),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "type", rename_all = "lowercase")]
enum Type {
    String {
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        format: Option<String>,
        #[quarm(default, rename = "enum", skip_serializing_if = "Vec::is_empty")]
        enumeration: Vec<Option<String>>,
    },
    Integer {
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        minimum: Option<i64>,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        maximum: Option<u64>,
    },
    Number {
        #[quarm(
            default,
            rename = "multipleOf",
            skip_serializing_if = "Option::is_none"
        )]
        multiple_of: Option<f64>,
    },
    Object {
        #[quarm(default, skip_serializing_if = "BTreeMap::is_empty")]
        properties: BTreeMap<String, ReferenceOr<Box<Schema>>>,
        #[quarm(default, skip_serializing_if = "Vec::is_empty")]
        required: Vec<String>,
    },
    Array {
        items: Option<ReferenceOr<Box<Schema>>>,
    },
    Boolean {},
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Responses {
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    default: Option<ReferenceOr<Response>>,
    #[quarm(flatten, deserialize_with = "status_codes")]
    responses: BTreeMap<u16, ReferenceOr<Response>>,
    #[quarm(flatten, deserialize_with = "extensions")]
    extensions: BTreeMap<String, Value>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Response {
    description: String,
}

/// Keeps the entries whose key starts with `x-`, skipping the others.
fn extensions<'de, D: Deserializer<'de>>(d: D) -> Result<BTreeMap<String, Value>, D::Error> {
    struct Extensions;
    impl<'de> Visitor<'de> for Extensions {
        type Value = BTreeMap<String, Value>;
        fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("extensions")
        }
        fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Self::Value, A::Error> {
            let mut out = BTreeMap::new();
            while let Some(key) = map.next_key::<String>()? {
                if key.starts_with("x-") {
                    out.insert(key, map.next_value()?);
                } else {
                    map.next_value::<quarm::de::IgnoredAny>()?;
                }
            }
            Ok(out)
        }
    }
    d.deserialize_map(Extensions)
}

/// Keeps the entries whose key is a three-digit status code.
fn status_codes<'de, D: Deserializer<'de>>(
    d: D,
) -> Result<BTreeMap<u16, ReferenceOr<Response>>, D::Error> {
    struct Codes;
    impl<'de> Visitor<'de> for Codes {
        type Value = BTreeMap<u16, ReferenceOr<Response>>;
        fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("responses")
        }
        fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Self::Value, A::Error> {
            let mut out = BTreeMap::new();
            while let Some(key) = map.next_key::<String>()? {
                match key.parse::<u16>() {
                    Ok(code) if (100..600).contains(&code) => {
                        out.insert(code, map.next_value()?);
                    }
                    _ => {
                        map.next_value::<quarm::de::IgnoredAny>()?;
                    }
                }
            }
            Ok(out)
        }
    }
    d.deserialize_map(Codes)
}

fn schema(text: &str) -> Schema {
    quarm_json::from_str(text).unwrap_or_else(|e| panic!("{text}: {e}"))
}

#[test]
fn schemas_are_read_as_the_right_kind() {
    let string = schema(r#"{"type":"string","format":"uuid","nullable":true,"x-go-type":"UUID"}"#);
    assert_eq!(
        string,
        Schema {
            data: SchemaData {
                nullable: true,
                extensions: BTreeMap::from([("x-go-type".to_owned(), json!("UUID"))]),
                ..SchemaData::default()
            },
            kind: SchemaKind::Type(Type::String {
                format: Some("uuid".to_owned()),
                enumeration: vec![],
            }),
        }
    );
    let integer = schema(
        r#"{"minimum":-9223372036854775808,"maximum":18446744073709551615,"type":"integer"}"#,
    );
    assert_eq!(
        integer.kind,
        SchemaKind::Type(Type::Integer {
            minimum: Some(i64::MIN),
            maximum: Some(u64::MAX)
        })
    );
    let number = schema(r#"{"type":"number","multipleOf":0.01,"example":1.0}"#);
    assert_eq!(
        number.kind,
        SchemaKind::Type(Type::Number {
            multiple_of: Some(0.01)
        })
    );
    assert_eq!(number.data.example, Some(json!(1.0)));
    assert_eq!(
        quarm_json::to_string(&number).unwrap(),
        r#"{"example":1.0,"type":"number","multipleOf":0.01}"#
    );

    let object = schema(
        r##"{"type":"object","required":["id"],"properties":{"id":{"$ref":"#/components/schemas/Id"},"tags":{"type":"array","items":{"type":"string","enum":["a",null]}}},"title":"Pet"}"##,
    );
    let SchemaKind::Type(Type::Object {
        properties,
        required,
    }) = &object.kind
    else {
        panic!("not an object: {object:?}");
    };
    assert_eq!(object.data.title.as_deref(), Some("Pet"));
    assert_eq!(required, &["id"]);
    assert_eq!(
        properties["id"],
        ReferenceOr::Reference {
            reference: "#/components/schemas/Id".to_owned()
        }
    );
    let ReferenceOr::Item(tags) = &properties["tags"] else {
        panic!("tags read as a reference");
    };
    let SchemaKind::Type(Type::Array {
        items: Some(ReferenceOr::Item(item)),
    }) = &tags.kind
    else {
        panic!("tags not an array: {tags:?}");
    };
    assert_eq!(
        item.kind,
        SchemaKind::Type(Type::String {
            format: None,
            enumeration: vec![Some("a".to_owned()), None]
        })
    );

    let any_of = schema(r##"{"anyOf":[{"$ref":"#/a"},{"type":"boolean"}],"x-order":2}"##);
    assert_eq!(
        any_of.kind,
        SchemaKind::AnyOf {
            any_of: vec![
                ReferenceOr::Reference {
                    reference: "#/a".to_owned()
                },
                ReferenceOr::Item(Schema {
                    data: SchemaData::default(),
                    kind: SchemaKind::Type(Type::Boolean {}),
                }),
            ]
        }
    );
    assert_eq!(any_of.data.extensions["x-order"], json!(2));

    // No type and no anyOf: every entry is kept, the extension included.
    let any = schema(r#"{"description":"free","x-a":[]}"#);
    assert_eq!(
        any.kind,
        SchemaKind::Any(BTreeMap::from([
            ("description".to_owned(), json!("free")),
            ("x-a".to_owned(), json!([])),
        ]))
    );
    assert_eq!(any.data.extensions["x-a"], json!([]));
}

#[test]
fn schemas_read_the_same_from_values() {
    let text = r#"{"type":"object","properties":{"n":{"type":"integer","maximum":7}},"nullable":true,"x-k":{"deep":[1.5]}}"#;
    let from_text = schema(text);
    let value: Value = quarm_json::from_str(text).unwrap();
    let from_value: Schema = quarm_json::from_value(value.clone()).unwrap();
    assert_eq!(from_value, from_text);
    assert_eq!(quarm_json::to_value(&from_text).unwrap(), value);
}

#[test]
fn responses_split_codes_default_and_extensions() {
    let text = r##"{"200":{"description":"ok"},"default":{"$ref":"#/r/Error"},"404":{"description":"missing"},"x-rate":"10/s","2XX":{"description":"any"}}"##;
    let responses: Responses = quarm_json::from_str(text).unwrap();
    assert_eq!(
        responses.default,
        Some(ReferenceOr::Reference {
            reference: "#/r/Error".to_owned()
        })
    );
    assert_eq!(
        responses.responses.keys().copied().collect::<Vec<_>>(),
        [200, 404]
    );
    assert_eq!(
        responses.responses[&404],
        ReferenceOr::Item(Response {
            description: "missing".to_owned()
        })
    );
    assert_eq!(
        responses.extensions,
        BTreeMap::from([("x-rate".to_owned(), json!("10/s"))])
    );
    assert_eq!(
        quarm_json::to_string(&responses).unwrap(),
        r##"{"default":{"$ref":"#/r/Error"},"200":{"description":"ok"},"404":{"description":"missing"},"x-rate":"10/s"}"##
    );
    let pretty = quarm_json::to_string_pretty(&responses.responses).unwrap();
    assert_eq!(
        pretty,
        "{\n  \"200\": {\n    \"description\": \"ok\"\n  },\n  \"404\": {\n    \"description\": \"missing\"\n  }\n}"
    );
}
