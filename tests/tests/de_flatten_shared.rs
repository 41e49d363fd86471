//! Several flattened fields reading the same unclaimed entries: every
//! flattened map sees every entry that no named field and no flattened
//! struct took, a flattened struct or enum takes exactly the entries it
//! uses, and `deny_unknown_fields` rejects only what nobody read. Each
//! input is read as JSON and as the tokens of the same document.

use std::collections::BTreeMap;
use std::fmt::{self, Debug};
use std::marker::PhantomData;

use quarm::de::{DeserializeOwned, Deserializer, IgnoredAny, MapAccess, Visitor};
use quarm::Deserialize;
use quarm_json::Value;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, ser_tokens, Token};

/// The tokens a deserializer meets when it reads `json` as a map.
fn tokens_of(json: &str) -> Vec<Token> {
    let value: Value = quarm_json::from_str(json).unwrap_or_else(|e| panic!("{json}: {e}"));
    ser_tokens(&value)
}

/// `json` reads as `expected`, from text and from tokens.
#[track_caller]
fn reads<T>(json: &str, expected: &T)
where
    T: DeserializeOwned + PartialEq + Debug,
{
    match quarm_json::from_str::<T>(json) {
        Ok(value) => assert_eq!(&value, expected, "{json}"),
        Err(error) => panic!("{json}: {error}"),
    }
    assert_de_tokens(expected, &tokens_of(json));
}

/// `json` fails with `message`, from text (followed by the position) and
/// from tokens.
#[track_caller]
fn fails<T>(json: &str, message: &str)
where
    T: DeserializeOwned + Debug,
{
    match quarm_json::from_str::<T>(json) {
        Ok(value) => panic!("{json}: read {value:?}, expected the error {message}"),
        Err(error) => assert!(
            error
                .to_string()
                .starts_with(&format!("{message} at line ")),
            "{json}: {error}"
        ),
    }
    assert_de_tokens_error::<T>(&tokens_of(json), message);
}

fn map<K: Ord, V>(entries: impl IntoIterator<Item = (K, V)>) -> BTreeMap<K, V> {
    entries.into_iter().collect()
}

fn values<const N: usize>(entries: [(&str, Value); N]) -> BTreeMap<String, Value> {
    map(entries.map(|(key, value)| (key.to_owned(), value)))
}

/// A `deserialize_with` map that keeps the entries whose key `keep`
/// accepts and skips the others: the shape of status-code and extension
/// maps in API models.
struct Filtered<K, V> {
    keep: fn(&str) -> Option<K>,
    marker: PhantomData<V>,
}

impl<'de, K: Ord, V: Deserialize<'de>> Visitor<'de> for Filtered<K, V> {
    type Value = BTreeMap<K, V>;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut access: A) -> Result<Self::Value, A::Error> {
        let mut kept = BTreeMap::new();
        while let Some(key) = access.next_key::<String>()? {
            match (self.keep)(&key) {
                Some(key) => {
                    kept.insert(key, access.next_value()?);
                }
                None => {
                    access.next_value::<IgnoredAny>()?;
                }
            }
        }
        Ok(kept)
    }
}

fn status_codes<'de, D, V>(deserializer: D) -> Result<BTreeMap<u16, V>, D::Error>
where
    D: Deserializer<'de>,
    V: Deserialize<'de>,
{
    deserializer.deserialize_map(Filtered {
        keep: |key| key.parse().ok(),
        marker: PhantomData,
    })
}

fn extensions<'de, D>(deserializer: D) -> Result<BTreeMap<String, Value>, D::Error>
where
    D: Deserializer<'de>,
{
    deserializer.deserialize_map(Filtered {
        keep: |key| key.starts_with("x-").then(|| key.to_owned()),
        marker: PhantomData,
    })
}

mod maps_and_structs {
    use super::*;

    #[derive(Deserialize, Debug, PartialEq)]
    struct TwoMaps {
        #[quarm(flatten)]
        a: BTreeMap<String, Value>,
        #[quarm(flatten)]
        b: BTreeMap<String, u8>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Ident {
        id: u32,
        #[quarm(default)]
        kind: Option<String>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct MapFirst {
        name: String,
        #[quarm(flatten)]
        extra: BTreeMap<String, Value>,
        #[quarm(flatten)]
        ident: Ident,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct StructFirst {
        #[quarm(flatten)]
        ident: Ident,
        #[quarm(flatten)]
        extra: BTreeMap<String, Value>,
        #[quarm(flatten)]
        again: BTreeMap<String, Value>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Both {
        id: u32,
        kind: String,
    }

    /// An optional flattened struct that fails takes nothing.
    #[derive(Deserialize, Debug, PartialEq)]
    struct MaybeFirst {
        #[quarm(flatten)]
        both: Option<Both>,
        #[quarm(flatten)]
        extra: BTreeMap<String, Value>,
    }

    #[test]
    fn two_maps_both_see_every_unclaimed_entry() {
        reads(
            r#"{"x":1,"y":2}"#,
            &TwoMaps {
                a: values([("x", 1.into()), ("y", 2.into())]),
                b: map([("x".to_owned(), 1), ("y".to_owned(), 2)]),
            },
        );
        reads(
            "{}",
            &TwoMaps {
                a: BTreeMap::new(),
                b: BTreeMap::new(),
            },
        );
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Lent<'a> {
        #[quarm(flatten, borrow)]
        a: BTreeMap<&'a str, &'a str>,
        #[quarm(flatten, borrow)]
        name: Name<'a>,
        #[quarm(flatten, borrow)]
        b: BTreeMap<&'a str, &'a str>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Name<'a> {
        name: &'a str,
    }

    #[test]
    fn entries_read_by_several_fields_stay_borrowed() {
        let expected = Lent {
            a: map([("name", "n"), ("k", "v")]),
            name: Name { name: "n" },
            b: map([("k", "v")]),
        };
        let json = r#"{"name":"n","k":"v"}"#;
        assert_eq!(quarm_json::from_str::<Lent>(json).unwrap(), expected);
        assert_de_tokens(
            &expected,
            &[
                Token::Map { len: None },
                Token::BorrowedStr("name"),
                Token::BorrowedStr("n"),
                Token::BorrowedStr("k"),
                Token::BorrowedStr("v"),
                Token::MapEnd,
            ],
        );
    }

    #[test]
    fn a_map_before_a_struct_leaves_the_struct_its_fields() {
        // The map is read first, so it cannot know which keys the struct
        // will take: it sees them too.
        reads(
            r#"{"name":"n","id":7,"z":true}"#,
            &MapFirst {
                name: "n".to_owned(),
                extra: values([("id", 7.into()), ("z", true.into())]),
                ident: Ident { id: 7, kind: None },
            },
        );
        fails::<MapFirst>(r#"{"name":"n","z":true}"#, "missing field `id`");
    }

    #[test]
    fn a_struct_before_maps_takes_only_its_fields() {
        let extra = values([("z", Value::Null)]);
        reads(
            r#"{"id":7,"kind":"k","z":null}"#,
            &StructFirst {
                ident: Ident {
                    id: 7,
                    kind: Some("k".to_owned()),
                },
                extra: extra.clone(),
                again: extra,
            },
        );
        // A struct that cannot be read from the entries takes none of them.
        reads(
            r#"{"id":7,"z":1}"#,
            &MaybeFirst {
                both: None,
                extra: values([("id", 7.into()), ("z", 1.into())]),
            },
        );
        reads(
            r#"{"id":7,"kind":"k","z":1}"#,
            &MaybeFirst {
                both: Some(Both {
                    id: 7,
                    kind: "k".to_owned(),
                }),
                extra: values([("z", 1.into())]),
            },
        );
    }
}

mod filtered {
    use super::*;

    /// Status-code responses and `x-` extensions: two flattened maps filled
    /// by visitors that keep only the keys they want.
    #[derive(Deserialize, Debug, PartialEq)]
    struct Responses {
        #[quarm(default)]
        summary: String,
        #[quarm(flatten, deserialize_with = "status_codes")]
        responses: BTreeMap<u16, Response>,
        #[quarm(flatten, deserialize_with = "extensions")]
        extensions: BTreeMap<String, Value>,
    }

    /// A struct inside the flattened map, with flattened fields of its own:
    /// a filtered map declared before a struct.
    #[derive(Deserialize, Debug, PartialEq)]
    struct Response {
        description: String,
        #[quarm(flatten, deserialize_with = "extensions")]
        extensions: BTreeMap<String, Value>,
        #[quarm(flatten)]
        media: Media,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Media {
        #[quarm(default)]
        schema: Option<String>,
    }

    fn response(description: &str, extensions: BTreeMap<String, Value>) -> Response {
        Response {
            description: description.to_owned(),
            extensions,
            media: Media { schema: None },
        }
    }

    #[test]
    fn filtered_maps_each_keep_their_keys() {
        reads(
            r#"{"200":{"description":"ok"},"x-a":1,"404":{"description":"gone"},"x-b":"b"}"#,
            &Responses {
                summary: String::new(),
                responses: map([
                    (200, response("ok", map([]))),
                    (404, response("gone", map([]))),
                ]),
                extensions: values([("x-a", 1.into()), ("x-b", "b".into())]),
            },
        );
        // A key that neither visitor keeps is skipped by both.
        reads(
            r#"{"other":[1,2],"x-a":null}"#,
            &Responses {
                summary: String::new(),
                responses: map([]),
                extensions: values([("x-a", Value::Null)]),
            },
        );
    }

    #[test]
    fn structs_inside_a_flattened_map_read_their_own_flattened_fields() {
        let mut with_schema = response("ok", values([("x-r", 2.into())]));
        with_schema.media.schema = Some("Pet".to_owned());
        reads(
            r#"{"summary":"s","x-top":3,"200":{"description":"d","x-d":0},
                "201":{"schema":"Pet","description":"ok","x-r":2,"extra":4}}"#,
            &Responses {
                summary: "s".to_owned(),
                responses: map([
                    (200, response("d", values([("x-d", 0.into())]))),
                    (201, with_schema),
                ]),
                extensions: values([("x-top", 3.into())]),
            },
        );
        fails::<Responses>(r#"{"200":{"x-r":2}}"#, "missing field `description`");
    }
}

mod enums {
    use super::*;

    /// A schema of an API model: common data, then the kind of schema,
    /// told apart by the entries the common data leaves.
    #[derive(Deserialize, Debug, PartialEq)]
    struct Schema {
        #[quarm(flatten)]
        schema_data: SchemaData,
        #[quarm(flatten)]
        schema_kind: SchemaKind,
    }

    #[derive(Deserialize, Debug, PartialEq, Default)]
    struct SchemaData {
        #[quarm(default)]
        nullable: bool,
        #[quarm(default)]
        title: Option<String>,
        #[quarm(flatten, deserialize_with = "extensions")]
        extensions: BTreeMap<String, Value>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum SchemaKind {
        Type(Type),
        OneOf {
            #[quarm(rename = "oneOf")]
            one_of: Vec<Schema>,
        },
        Any(AnySchema),
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(tag = "type", rename_all = "lowercase")]
    enum Type {
        String(StringType),
        Integer(IntegerType),
        Object(ObjectType),
    }

    #[derive(Deserialize, Debug, PartialEq, Default)]
    struct StringType {
        #[quarm(default, rename = "maxLength")]
        max_length: Option<usize>,
    }

    #[derive(Deserialize, Debug, PartialEq, Default)]
    struct IntegerType {
        #[quarm(default)]
        minimum: Option<i64>,
    }

    #[derive(Deserialize, Debug, PartialEq, Default)]
    struct ObjectType {
        #[quarm(default)]
        properties: BTreeMap<String, Schema>,
        #[quarm(default)]
        required: Vec<String>,
    }

    #[derive(Deserialize, Debug, PartialEq, Default)]
    struct AnySchema {
        #[quarm(default)]
        format: Option<String>,
    }

    fn schema(kind: SchemaKind) -> Schema {
        Schema {
            schema_data: SchemaData::default(),
            schema_kind: kind,
        }
    }

    #[test]
    fn a_flattened_enum_after_a_flattened_struct_sees_the_entries() {
        let mut object = ObjectType::default();
        object.properties.insert(
            "name".to_owned(),
            schema(SchemaKind::Type(Type::String(StringType {
                max_length: Some(20),
            }))),
        );
        let mut age = schema(SchemaKind::Type(Type::Integer(IntegerType {
            minimum: Some(0),
        })));
        age.schema_data.extensions = values([("x-unit", "years".into())]);
        object.properties.insert("age".to_owned(), age);
        object.required = vec!["name".to_owned()];
        reads(
            r#"{"title":"Pet","type":"object","x-tag":"pets","required":["name"],
                "properties":{"name":{"type":"string","maxLength":20},
                              "age":{"type":"integer","minimum":0,"x-unit":"years"}}}"#,
            &Schema {
                schema_data: SchemaData {
                    nullable: false,
                    title: Some("Pet".to_owned()),
                    extensions: values([("x-tag", "pets".into())]),
                },
                schema_kind: SchemaKind::Type(Type::Object(object)),
            },
        );
        reads(
            r#"{"nullable":true,"oneOf":[{"type":"string"},{"format":"f"}]}"#,
            &Schema {
                schema_data: SchemaData {
                    nullable: true,
                    ..SchemaData::default()
                },
                schema_kind: SchemaKind::OneOf {
                    one_of: vec![
                        schema(SchemaKind::Type(Type::String(StringType::default()))),
                        schema(SchemaKind::Any(AnySchema {
                            format: Some("f".to_owned()),
                        })),
                    ],
                },
            },
        );
    }

    #[derive(Deserialize, Debug, PartialEq)]
    enum Shape {
        Circle { r: u8 },
        Square { side: u8 },
    }

    /// An externally tagged enum after a struct that is read as a map.
    #[derive(Deserialize, Debug, PartialEq)]
    struct Drawing {
        #[quarm(flatten)]
        data: SchemaData,
        #[quarm(flatten)]
        shape: Shape,
        #[quarm(flatten)]
        rest: BTreeMap<String, Value>,
    }

    #[test]
    fn a_flattened_enum_takes_the_entry_of_its_variant() {
        reads(
            r#"{"title":"t","Square":{"side":2},"x-a":1}"#,
            &Drawing {
                data: SchemaData {
                    title: Some("t".to_owned()),
                    extensions: values([("x-a", 1.into())]),
                    ..SchemaData::default()
                },
                shape: Shape::Square { side: 2 },
                rest: values([("title", "t".into()), ("x-a", 1.into())]),
            },
        );
        fails::<Drawing>(
            r#"{"title":"t"}"#,
            "no variant of enum Shape found in flattened data",
        );
    }
}

mod deny {
    use super::*;

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct StrictResponses {
        #[quarm(flatten, deserialize_with = "status_codes")]
        responses: BTreeMap<u16, String>,
        #[quarm(flatten, deserialize_with = "extensions")]
        extensions: BTreeMap<String, Value>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Id {
        id: u32,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct StrictMapFirst {
        #[quarm(flatten)]
        extra: BTreeMap<String, u32>,
        #[quarm(flatten)]
        id: Id,
        #[quarm(flatten)]
        again: BTreeMap<String, u32>,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    struct Pair {
        a: u8,
        b: u8,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(deny_unknown_fields)]
    struct StrictMaybe {
        #[quarm(flatten)]
        pair: Option<Pair>,
    }

    #[test]
    fn entries_that_a_flattened_map_read_are_known() {
        reads(
            r#"{"200":"ok","x-a":1}"#,
            &StrictResponses {
                responses: map([(200, "ok".to_owned())]),
                extensions: values([("x-a", 1.into())]),
            },
        );
        reads(
            r#"{"id":1,"z":2}"#,
            &StrictMapFirst {
                extra: map([("id".to_owned(), 1), ("z".to_owned(), 2)]),
                id: Id { id: 1 },
                again: map([("z".to_owned(), 2)]),
            },
        );
    }

    #[test]
    fn entries_that_every_reader_skipped_are_unknown() {
        fails::<StrictResponses>(r#"{"200":"ok","x-a":1,"other":2}"#, "unknown field `other`");
        // The optional struct fails, so it takes nothing and its entries
        // are left over.
        reads(r#"{}"#, &StrictMaybe { pair: None });
        reads(
            r#"{"a":1,"b":2}"#,
            &StrictMaybe {
                pair: Some(Pair { a: 1, b: 2 }),
            },
        );
        fails::<StrictMaybe>(r#"{"a":1}"#, "unknown field `a`");
    }
}

mod bad_keys {
    use super::*;

    #[derive(Deserialize, Debug, PartialEq)]
    struct Codes {
        #[quarm(flatten)]
        extensions: BTreeMap<String, Value>,
        #[quarm(flatten)]
        codes: BTreeMap<u16, String>,
    }

    #[test]
    fn keys_the_key_type_rejects_are_an_error() {
        reads(
            r#"{"200":"ok"}"#,
            &Codes {
                extensions: values([("200", "ok".into())]),
                codes: map([(200, "ok".to_owned())]),
            },
        );
        fails::<Codes>(
            r#"{"200":"ok","x-a":"b"}"#,
            "invalid type: string \"x-a\", expected u16",
        );
        fails::<Codes>(
            r#"{"70000":"big"}"#,
            "invalid value: integer `70000`, expected u16",
        );
    }
}
