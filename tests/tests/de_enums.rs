//! Deserialize of enums in every representation with every variant shape,
//! through the token harness and through JSON: externally, internally and
//! adjacently tagged and untagged enums, trailing untagged variants, `other`,
//! skipped variants, renames and aliases, variant-level `deserialize_with`,
//! borrowed fields, flattened struct variants and enums without variants.

use quarm::{Deserialize, Deserializer, Serialize};
use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use std::collections::BTreeMap;
use std::fmt::Debug;

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Inner {
    v: u32,
}

/// Serializes, parses back and compares, through JSON.
fn json_round_trip<T>(value: &T) -> String
where
    T: Serialize + for<'de> Deserialize<'de> + PartialEq + Debug,
{
    let text = quarm_json::to_string(value).unwrap();
    let back: T = quarm_json::from_str(&text).unwrap();
    assert_eq!(&back, value, "round trip through {text}");
    text
}

fn json_error<T: for<'de> Deserialize<'de> + Debug>(text: &str) -> String {
    quarm_json::from_str::<T>(text).unwrap_err().to_string()
}

mod external {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum E {
        Unit,
        Newtype(u8),
        Tuple(u8, u16),
        Struct {
            x: u8,
            y: Inner,
        },
        SkippedField(#[quarm(skip_deserializing, skip_serializing)] u8),
        #[allow(dead_code)]
        #[quarm(skip_deserializing)]
        NotRead,
    }

    #[test]
    fn every_shape_round_trips_through_tokens() {
        assert_tokens(
            &E::Unit,
            &[Token::UnitVariant {
                name: "E",
                variant: "Unit",
            }],
        );
        assert_tokens(
            &E::Newtype(7),
            &[
                Token::NewtypeVariant {
                    name: "E",
                    variant: "Newtype",
                },
                Token::U8(7),
            ],
        );
        assert_tokens(
            &E::Tuple(1, 2),
            &[
                Token::TupleVariant {
                    name: "E",
                    variant: "Tuple",
                    len: 2,
                },
                Token::U8(1),
                Token::U16(2),
                Token::TupleVariantEnd,
            ],
        );
        assert_tokens(
            &E::Struct {
                x: 1,
                y: Inner { v: 2 },
            },
            &[
                Token::StructVariant {
                    name: "E",
                    variant: "Struct",
                    len: 2,
                },
                Token::Str("x"),
                Token::U8(1),
                Token::Str("y"),
                Token::Struct {
                    name: "Inner",
                    len: 1,
                },
                Token::Str("v"),
                Token::U32(2),
                Token::StructEnd,
                Token::StructVariantEnd,
            ],
        );
    }

    #[test]
    fn newtype_with_skipped_field_reads_a_unit_variant_and_defaults() {
        assert_de_tokens(
            &E::SkippedField(0),
            &[Token::UnitVariant {
                name: "E",
                variant: "SkippedField",
            }],
        );
        assert_eq!(
            quarm_json::from_str::<E>(r#""SkippedField""#).unwrap(),
            E::SkippedField(0)
        );
    }

    #[test]
    fn json_forms() {
        assert_eq!(json_round_trip(&E::Unit), r#""Unit""#);
        assert_eq!(json_round_trip(&E::Newtype(3)), r#"{"Newtype":3}"#);
        assert_eq!(json_round_trip(&E::Tuple(1, 2)), r#"{"Tuple":[1,2]}"#);
        assert_eq!(
            json_round_trip(&E::Struct {
                x: 1,
                y: Inner { v: 2 }
            }),
            r#"{"Struct":{"x":1,"y":{"v":2}}}"#
        );
    }

    #[test]
    fn bad_input_is_an_error() {
        assert!(json_error::<E>(r#""Nope""#).starts_with(
            "unknown variant `Nope`, expected one of `Unit`, `Newtype`, `Tuple`, `Struct`, `SkippedField` at line 1"
        ));
        // A skipped variant is not accepted either.
        assert!(json_error::<E>(r#""NotRead""#).starts_with("unknown variant `NotRead`"));
        assert!(json_error::<E>(r#"{"Unit":1}"#).contains("invalid type"));
        assert!(json_error::<E>(r#"{"Tuple":[1]}"#)
            .starts_with("invalid length 1, expected tuple variant E::Tuple with 2 elements"));
        assert!(json_error::<E>(r#"{"Struct":{"x":1}}"#).starts_with("missing field `y`"));
        assert!(json_error::<E>("5").contains("expected enum E"));
    }
}

mod renames {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(rename_all = "snake_case", rename_all_fields = "camelCase")]
    enum E {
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

    #[test]
    fn rename_rules_and_aliases() {
        assert_eq!(
            json_round_trip(&E::FirstOne { some_field: 1 }),
            r#"{"first_one":{"someField":1}}"#
        );
        assert_eq!(json_round_trip(&E::SecondOne), r#""second""#);
        for alias in ["zwei", "deux"] {
            let text = format!("\"{alias}\"");
            assert_eq!(quarm_json::from_str::<E>(&text).unwrap(), E::SecondOne);
        }
        assert_eq!(
            json_round_trip(&E::Third { other_field: 3 }),
            r#"{"third":{"OTHER_FIELD":3}}"#
        );
        assert!(json_error::<E>(r#""SecondOne""#).starts_with("unknown variant `SecondOne`"));
    }
}

mod other {
    use super::*;

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(tag = "kind")]
    enum Event {
        Click {
            x: i32,
        },
        #[quarm(other)]
        Unknown,
    }

    #[derive(Deserialize, Debug, PartialEq)]
    enum Plain {
        A,
        #[quarm(other)]
        Other,
    }

    #[test]
    fn unknown_names_go_to_the_other_variant() {
        assert_eq!(
            quarm_json::from_str::<Event>(r#"{"kind":"Click","x":3}"#).unwrap(),
            Event::Click { x: 3 }
        );
        assert_eq!(
            quarm_json::from_str::<Event>(r#"{"kind":"Scroll","dy":3}"#).unwrap(),
            Event::Unknown
        );
        assert_eq!(
            quarm_json::from_str::<Plain>(r#""B""#).unwrap(),
            Plain::Other
        );
        assert_de_tokens(
            &Plain::Other,
            &[Token::UnitVariant {
                name: "Plain",
                variant: "Zzz",
            }],
        );
    }
}

mod with {
    use super::*;

    fn unit_from_str<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(), D::Error> {
        let text = String::deserialize(deserializer)?;
        if text == "unit" {
            Ok(())
        } else {
            Err(quarm::de::Error::custom("expected \"unit\""))
        }
    }

    fn pair_from_sum<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(u8, u16), D::Error> {
        let sum = u16::deserialize(deserializer)?;
        Ok(((sum % 10) as u8, sum / 10))
    }

    mod doubled {
        use quarm::{Deserialize, Deserializer, Serializer};

        pub fn serialize<S: Serializer>(n: &u8, serializer: S) -> Result<S::Ok, S::Error> {
            serializer.serialize_u16(u16::from(*n) * 2)
        }

        pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
            Ok((u16::deserialize(deserializer)? / 2) as u8)
        }
    }

    fn struct_from_pair<'de, D: Deserializer<'de>>(
        deserializer: D,
    ) -> Result<(u8, String), D::Error> {
        <(u8, String)>::deserialize(deserializer)
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    enum External {
        #[quarm(deserialize_with = "unit_from_str")]
        Unit,
        #[quarm(deserialize_with = "pair_from_sum")]
        Pair(u8, u16),
        #[quarm(with = "doubled")]
        Doubled(u8),
        Field(#[quarm(deserialize_with = "doubled::deserialize")] u8),
        #[quarm(deserialize_with = "struct_from_pair")]
        Named {
            n: u8,
            s: String,
        },
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(untagged)]
    enum Untagged {
        #[quarm(deserialize_with = "struct_from_pair")]
        Named {
            n: u8,
            s: String,
        },
        Field(#[quarm(deserialize_with = "doubled::deserialize")] u8),
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t")]
    enum Internal {
        #[quarm(deserialize_with = "inner_v")]
        V { v: u32 },
    }

    // One field: the function produces the field's value itself.
    fn inner_v<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u32, D::Error> {
        Ok(Inner::deserialize(deserializer)?.v)
    }

    #[test]
    fn variant_level_functions_read_the_whole_payload() {
        assert_eq!(
            quarm_json::from_str::<External>(r#"{"Unit":"unit"}"#).unwrap(),
            External::Unit
        );
        assert_eq!(
            quarm_json::from_str::<External>(r#"{"Pair":123}"#).unwrap(),
            External::Pair(3, 12)
        );
        assert_eq!(json_round_trip(&External::Doubled(7)), r#"{"Doubled":14}"#);
        assert_eq!(
            quarm_json::from_str::<External>(r#"{"Field":14}"#).unwrap(),
            External::Field(7)
        );
        assert_eq!(
            quarm_json::from_str::<External>(r#"{"Named":[1,"a"]}"#).unwrap(),
            External::Named {
                n: 1,
                s: "a".into()
            }
        );
        assert!(json_error::<External>(r#"{"Unit":"x"}"#).starts_with("expected \"unit\""));
        assert_eq!(
            quarm_json::from_str::<Untagged>(r#"[2,"b"]"#).unwrap(),
            Untagged::Named {
                n: 2,
                s: "b".into()
            }
        );
        assert_eq!(
            quarm_json::from_str::<Untagged>("8").unwrap(),
            Untagged::Field(4)
        );
        assert_eq!(
            quarm_json::from_str::<Internal>(r#"{"v":5,"t":"V"}"#).unwrap(),
            Internal::V { v: 5 }
        );
    }
}

mod internal {
    use super::*;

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

    #[test]
    fn every_shape_round_trips_through_json() {
        assert_eq!(json_round_trip(&E::Unit), r#"{"type":"Unit"}"#);
        assert_eq!(
            json_round_trip(&E::Newtype(Inner { v: 1 })),
            r#"{"type":"Newtype","v":1}"#
        );
        let map: BTreeMap<String, u8> = [("a".to_string(), 1)].into();
        assert_eq!(
            json_round_trip(&E::NewtypeMap(map)),
            r#"{"type":"NewtypeMap","a":1}"#
        );
        assert_eq!(
            json_round_trip(&E::Struct {
                x: 1,
                y: Some("s".into())
            }),
            r#"{"type":"Struct","x":1,"y":"s"}"#
        );
        assert_eq!(json_round_trip(&E::Renamed), r#"{"type":"renamed"}"#);
        assert_eq!(
            quarm_json::from_str::<E>(r#"{"type":"SkippedField"}"#).unwrap(),
            E::SkippedField(0)
        );
    }

    #[test]
    fn the_tag_may_come_anywhere() {
        assert_eq!(
            quarm_json::from_str::<E>(r#"{"x":1,"type":"Struct"}"#).unwrap(),
            E::Struct { x: 1, y: None }
        );
        assert_eq!(
            quarm_json::from_str::<E>(r#"{"v":9,"other":[1,2],"type":"Newtype"}"#).unwrap(),
            E::Newtype(Inner { v: 9 })
        );
    }

    #[test]
    fn through_tokens_with_the_tag_last() {
        assert_de_tokens(
            &E::Struct { x: 1, y: None },
            &[
                Token::Map { len: Some(2) },
                Token::Str("x"),
                Token::U8(1),
                Token::Str("type"),
                Token::Str("Struct"),
                Token::MapEnd,
            ],
        );
        assert_de_tokens(
            &E::Unit,
            &[
                Token::Struct { name: "E", len: 1 },
                Token::Str("type"),
                Token::Str("Unit"),
                Token::StructEnd,
            ],
        );
    }

    #[test]
    fn bad_input_is_an_error() {
        assert!(json_error::<E>(r#"{"x":1}"#).starts_with("missing field `type`"));
        assert!(json_error::<E>(r#"{"type":"Nope"}"#).starts_with("unknown variant `Nope`"));
        assert!(json_error::<E>(r#"{"type":true}"#).contains("invalid type"));
        // Variant indexes are accepted as tags; out-of-range ones are not.
        assert_eq!(
            quarm_json::from_str::<E>(r#"{"type":5}"#).unwrap(),
            E::Renamed
        );
        assert!(json_error::<E>(r#"{"type":9}"#)
            .starts_with("invalid value: integer `9`, expected variant index 0 <= i < 6"));
        assert!(json_error::<E>(r#"{"type":"Struct"}"#).starts_with("missing field `x`"));
        assert!(json_error::<E>(r#""Unit""#).contains("internally tagged enum E"));
    }
}

mod adjacent {
    use super::*;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c")]
    enum E {
        Unit,
        Newtype(u8),
        Optional(Option<u8>),
        Tuple(u8, u8),
        Struct { x: u8 },
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(tag = "t", content = "c", deny_unknown_fields)]
    enum Strict {
        Unit,
        Newtype(u8),
    }

    #[test]
    fn every_shape_round_trips_through_json() {
        assert_eq!(json_round_trip(&E::Unit), r#"{"t":"Unit"}"#);
        assert_eq!(json_round_trip(&E::Newtype(1)), r#"{"t":"Newtype","c":1}"#);
        assert_eq!(
            json_round_trip(&E::Tuple(1, 2)),
            r#"{"t":"Tuple","c":[1,2]}"#
        );
        assert_eq!(
            json_round_trip(&E::Struct { x: 3 }),
            r#"{"t":"Struct","c":{"x":3}}"#
        );
    }

    // The key state machine, row by row.
    #[test]
    fn keys_in_every_order() {
        let ok = [
            (r#"{"t":"Newtype","c":1}"#, E::Newtype(1)),
            (r#"{"c":1,"t":"Newtype"}"#, E::Newtype(1)),
            (r#"{"c":{"x":2},"t":"Struct"}"#, E::Struct { x: 2 }),
            (r#"{"t":"Unit"}"#, E::Unit),
            (r#"{"t":"Unit","c":null}"#, E::Unit),
            (
                r#"{"z":0,"t":"Newtype","y":[1],"c":5,"w":{}}"#,
                E::Newtype(5),
            ),
            // Tag alone: a newtype of an option reads the missing content as None.
            (r#"{"t":"Optional"}"#, E::Optional(None)),
            (r#"["Tuple",[1,2]]"#, E::Tuple(1, 2)),
        ];
        for (text, expected) in ok {
            assert_eq!(quarm_json::from_str::<E>(text).unwrap(), expected, "{text}");
        }
        let errors = [
            (r#"{}"#, "missing field `t`"),
            (r#"{"c":1}"#, "missing field `t`"),
            (r#"{"t":"Struct"}"#, "missing field `c`"),
            (r#"{"t":"Tuple"}"#, "missing field `c`"),
            (r#"{"t":"Newtype"}"#, "missing field `c`"),
            (r#"{"t":"Unit","t":"Unit"}"#, "duplicate field `t`"),
            (r#"{"c":1,"c":2}"#, "duplicate field `c`"),
            (r#"{"t":"Newtype","c":1,"c":1}"#, "duplicate field `c`"),
            (
                r#"{"c":1,"t":"Newtype","t":"Newtype"}"#,
                "duplicate field `t`",
            ),
            (r#"{"t":"Nope","c":1}"#, "unknown variant `Nope`"),
            (r#"{"t":"Newtype","c":"x"}"#, "invalid type"),
            (
                r#"[]"#,
                "invalid length 0, expected adjacently tagged enum E",
            ),
            (
                r#"["Newtype"]"#,
                "invalid length 1, expected adjacently tagged enum E",
            ),
        ];
        for (text, message) in errors {
            let error = json_error::<E>(text);
            assert!(error.starts_with(message), "{text}: {error}");
        }
    }

    #[test]
    fn deny_unknown_fields_rejects_other_keys() {
        assert_eq!(
            quarm_json::from_str::<Strict>(r#"{"c":1,"t":"Newtype"}"#).unwrap(),
            Strict::Newtype(1)
        );
        let error = json_error::<Strict>(r#"{"t":"Unit","x":1}"#);
        assert!(
            error.starts_with("unknown field `x`, expected `t` or `c`"),
            "{error}"
        );
    }

    #[test]
    fn through_tokens() {
        assert_tokens(
            &E::Newtype(4),
            &[
                Token::Struct { name: "E", len: 2 },
                Token::Str("t"),
                Token::UnitVariant {
                    name: "E",
                    variant: "Newtype",
                },
                Token::Str("c"),
                Token::U8(4),
                Token::StructEnd,
            ],
        );
        assert_de_tokens(
            &E::Struct { x: 1 },
            &[
                Token::Map { len: None },
                Token::Str("c"),
                Token::Map { len: None },
                Token::Str("x"),
                Token::U8(1),
                Token::MapEnd,
                Token::Str("t"),
                Token::Str("Struct"),
                Token::MapEnd,
            ],
        );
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
        SkippedField(#[quarm(skip_deserializing, skip_serializing)] u8),
    }

    #[derive(Deserialize, Debug, PartialEq)]
    #[quarm(untagged, expecting = "a number or a word")]
    enum NumberOrWord {
        N(u64),
        W(String),
    }

    #[test]
    fn the_first_matching_variant_wins() {
        assert_eq!(json_round_trip(&E::Unit), "null");
        assert_eq!(json_round_trip(&E::Newtype(true)), "true");
        assert_eq!(json_round_trip(&E::Tuple(1, "a".into())), r#"[1,"a"]"#);
        assert_eq!(json_round_trip(&E::Struct { x: 1 }), r#"{"x":1}"#);
        assert_eq!(
            quarm_json::from_str::<NumberOrWord>("12").unwrap(),
            NumberOrWord::N(12)
        );
        assert_eq!(
            quarm_json::from_str::<NumberOrWord>(r#""12""#).unwrap(),
            NumberOrWord::W("12".into())
        );
    }

    #[test]
    fn no_match_reports_the_enum() {
        assert!(json_error::<E>(r#""s""#)
            .starts_with("data did not match any variant of untagged enum E"));
        assert!(json_error::<NumberOrWord>("[1]").starts_with("a number or a word"));
    }

    #[test]
    fn deeply_nested_input_is_an_error_not_a_crash() {
        let deep = "[".repeat(100_000);
        assert!(quarm_json::from_str::<E>(&deep).is_err());
        let nested = format!("{}1{}", "[".repeat(120), "]".repeat(120));
        assert!(quarm_json::from_str::<E>(&nested).is_err());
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

    #[derive(Deserialize, Debug, PartialEq)]
    enum AllUntagged {
        #[quarm(untagged)]
        A(u8),
        #[quarm(untagged)]
        B(String),
    }

    #[test]
    fn tagged_variants_are_tried_first() {
        assert_eq!(json_round_trip(&External::A(1)), r#"{"A":1}"#);
        assert_eq!(json_round_trip(&External::B { x: 2 }), r#"{"B":{"x":2}}"#);
        assert_eq!(json_round_trip(&External::Fallback("A".into())), r#""A""#);
        assert_eq!(json_round_trip(&External::Number(-3)), "-3");
        assert_eq!(
            json_round_trip(&Internal::A { x: 1 }),
            r#"{"type":"A","x":1}"#
        );
        let map: BTreeMap<String, u8> = [("y".to_string(), 2)].into();
        assert_eq!(json_round_trip(&Internal::Raw(map)), r#"{"y":2}"#);
        assert_eq!(json_round_trip(&Adjacent::A(1)), r#"{"t":"A","c":1}"#);
        assert_eq!(json_round_trip(&Adjacent::Other(vec![1, 2])), "[1,2]");
        assert_eq!(
            quarm_json::from_str::<AllUntagged>("1").unwrap(),
            AllUntagged::A(1)
        );
        assert_eq!(
            quarm_json::from_str::<AllUntagged>(r#""x""#).unwrap(),
            AllUntagged::B("x".into())
        );
        assert!(json_error::<External>("[]")
            .starts_with("data did not match any variant of untagged enum External"));
    }
}

mod borrowed {
    use super::*;
    use std::borrow::Cow;

    #[derive(Deserialize, Debug, PartialEq)]
    enum E<'a> {
        Str(&'a str),
        #[quarm(borrow)]
        Cow(Cow<'a, str>),
        Struct {
            s: &'a str,
            b: &'a [u8],
        },
    }

    #[test]
    fn fields_borrow_from_the_input() {
        let text = String::from(r#"{"Str":"hello"}"#);
        assert_eq!(quarm_json::from_str::<E>(&text).unwrap(), E::Str("hello"));
        match quarm_json::from_str::<E>(r#"{"Cow":"plain"}"#).unwrap() {
            E::Cow(Cow::Borrowed(s)) => assert_eq!(s, "plain"),
            other => panic!("not borrowed: {other:?}"),
        }
        assert_de_tokens(
            &E::Struct { s: "a", b: b"b" },
            &[
                Token::StructVariant {
                    name: "E",
                    variant: "Struct",
                    len: 2,
                },
                Token::Str("s"),
                Token::BorrowedStr("a"),
                Token::Str("b"),
                Token::BorrowedBytes(b"b"),
                Token::StructVariantEnd,
            ],
        );
    }
}

mod flatten {
    use super::*;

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
    fn flattened_fields_in_struct_variants() {
        let rest: BTreeMap<String, u32> = [("z".to_string(), 9)].into();
        assert_eq!(
            json_round_trip(&External::V {
                a: 1,
                extra: Extra { e: 2 },
                rest
            }),
            r#"{"V":{"a":1,"e":2,"z":9}}"#
        );
        let rest: BTreeMap<u32, String> = [(7, "seven".to_string())].into();
        assert_eq!(
            json_round_trip(&Internal::V { a: 1, rest }),
            r#"{"t":"V","a":1,"7":"seven"}"#
        );
        assert_eq!(
            json_round_trip(&Adjacent::V {
                extra: Extra { e: 3 }
            }),
            r#"{"t":"V","c":{"e":3}}"#
        );
        assert_eq!(
            json_round_trip(&Untagged::V {
                a: 1,
                extra: Extra { e: 4 }
            }),
            r#"{"a":1,"e":4}"#
        );
    }
}

mod no_variants {
    use super::*;

    #[derive(Deserialize, Debug)]
    enum Never {}

    #[derive(Deserialize, Debug)]
    #[quarm(tag = "t")]
    enum InternalNever {}

    #[derive(Deserialize, Debug)]
    #[quarm(tag = "t", content = "c")]
    enum AdjacentNever {}

    #[derive(Deserialize, Debug)]
    #[quarm(untagged)]
    enum UntaggedNever {}

    #[test]
    fn every_input_is_an_error() {
        assert!(
            json_error::<Never>(r#""A""#).starts_with("unknown variant `A`, there are no variants")
        );
        assert!(json_error::<InternalNever>(r#"{"t":"A"}"#).starts_with("unknown variant `A`"));
        assert!(
            json_error::<AdjacentNever>(r#"{"t":"A","c":1}"#).starts_with("unknown variant `A`")
        );
        assert!(json_error::<UntaggedNever>("1")
            .starts_with("data did not match any variant of untagged enum UntaggedNever"));
        assert_de_tokens_error::<Never>(
            &[Token::UnitVariant {
                name: "Never",
                variant: "A",
            }],
            "unknown variant `A`, there are no variants",
        );
    }
}
