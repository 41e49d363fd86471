//! The mapping between the data model and JSON, on standard types.

use std::collections::{BTreeMap, HashMap};

use quarm::de::Deserialize;
use quarm_json::{Map, Number, Value};

fn round_trip<T>(value: &T, json: &str)
where
    T: quarm::Serialize + quarm::de::DeserializeOwned + PartialEq + std::fmt::Debug,
{
    assert_eq!(quarm_json::to_string(value).unwrap(), json);
    assert_eq!(&quarm_json::from_str::<T>(json).unwrap(), value, "{json}");
    let as_value = quarm_json::to_value(value).unwrap();
    assert_eq!(
        as_value,
        quarm_json::from_str::<Value>(json).unwrap(),
        "{json}"
    );
    assert_eq!(
        &quarm_json::from_value::<T>(as_value.clone()).unwrap(),
        value,
        "{json}"
    );
    assert_eq!(
        &T::deserialize(&as_value).unwrap(),
        value,
        "{json} from &Value"
    );
}

#[test]
fn scalars_and_compounds() {
    round_trip(&true, "true");
    round_trip(&u64::MAX, "18446744073709551615");
    round_trip(&i64::MIN, "-9223372036854775808");
    round_trip(&1.0f64, "1.0");
    round_trip(&-2.5e-7f64, "-2.5e-7");
    round_trip(&'\u{e9}', "\"\u{e9}\"");
    round_trip(
        &"tab\there \"quoted\" \\ \u{1}".to_owned(),
        r#""tab\there \"quoted\" \\ \u0001""#,
    );
    round_trip(&(), "null");
    round_trip(&None::<u8>, "null");
    round_trip(&Some(7u8), "7");
    round_trip(&(1u8, "x".to_owned(), false), r#"[1,"x",false]"#);
    round_trip(&vec![Some(1i32), None], "[1,null]");
    round_trip(&Vec::<u8>::new(), "[]");
    round_trip(&Ok::<u8, String>(3), r#"{"Ok":3}"#);
    round_trip(&Err::<u8, String>("no".to_owned()), r#"{"Err":"no"}"#);
}

#[test]
fn wide_integers_stay_exact() {
    assert_eq!(
        quarm_json::to_string(&u128::MAX).unwrap(),
        u128::MAX.to_string()
    );
    assert_eq!(
        quarm_json::from_str::<u128>(&u128::MAX.to_string()).unwrap(),
        u128::MAX
    );
    assert_eq!(
        quarm_json::from_str::<i128>(&i128::MIN.to_string()).unwrap(),
        i128::MIN
    );
    assert_eq!(quarm_json::from_str::<i128>("-5").unwrap(), -5);
    assert!(quarm_json::to_value(u128::MAX).is_err());
    assert!(quarm_json::from_str::<u64>("18446744073709551616").is_err());
    assert!(quarm_json::from_str::<u8>("1.5").is_err());
}

#[test]
fn non_finite_floats_are_written_as_null() {
    assert_eq!(
        quarm_json::to_string(&[f64::NAN, f64::INFINITY]).unwrap(),
        "[null,null]"
    );
    assert_eq!(
        quarm_json::to_value(f32::NEG_INFINITY).unwrap(),
        Value::Null
    );
}

/// Pseudo-random bit patterns (a fixed linear congruential sequence).
fn bit_patterns(count: usize) -> impl Iterator<Item = u64> {
    let mut state = 0x2545_f491_4f6c_dd1du64;
    (0..count).map(move |_| {
        state = state
            .wrapping_mul(6364136223846793005)
            .wrapping_add(1442695040888963407);
        state
    })
}

#[test]
fn floats_round_trip_bit_for_bit() {
    for bits in bit_patterns(20_000) {
        let value = f64::from_bits(bits);
        if !value.is_finite() {
            continue;
        }
        let text = quarm_json::to_string(&value).unwrap();
        let back: f64 = quarm_json::from_str(&text).unwrap();
        assert_eq!(back.to_bits(), value.to_bits(), "{text}");
        assert_eq!(
            text.len(),
            format!("{value:?}").len(),
            "{text} is not shortest"
        );

        let single = f32::from_bits(bits as u32);
        if single.is_finite() {
            let text = quarm_json::to_string(&single).unwrap();
            let back: f32 = quarm_json::from_str(&text).unwrap();
            assert_eq!(back.to_bits(), single.to_bits(), "{text}");
        }
    }
}

#[test]
fn map_keys_are_strings_and_read_back_as_their_type() {
    let mut by_int = BTreeMap::new();
    by_int.insert(-3i64, "a".to_owned());
    by_int.insert(10, "b".to_owned());
    round_trip(&by_int, r#"{"-3":"a","10":"b"}"#);

    let by_bool: BTreeMap<bool, u8> = [(false, 0), (true, 1)].into_iter().collect();
    round_trip(&by_bool, r#"{"false":0,"true":1}"#);

    let by_char: BTreeMap<char, u8> = [('x', 1)].into_iter().collect();
    round_trip(&by_char, r#"{"x":1}"#);

    let by_u128: BTreeMap<u128, u8> = [(u128::MAX, 1)].into_iter().collect();
    let text = quarm_json::to_string(&by_u128).unwrap();
    assert_eq!(
        quarm_json::from_str::<BTreeMap<u128, u8>>(&text).unwrap(),
        by_u128
    );

    let by_u32: HashMap<u32, bool> = [(7, true)].into_iter().collect();
    round_trip(&by_u32, r#"{"7":true}"#);

    let error = quarm_json::from_str::<BTreeMap<u8, u8>>(r#"{"x":1}"#).unwrap_err();
    assert!(
        error
            .to_string()
            .starts_with("invalid type: string \"x\", expected u8"),
        "{error}"
    );
    let error = quarm_json::from_str::<BTreeMap<u8, u8>>(r#"{"300":1}"#).unwrap_err();
    assert!(
        error
            .to_string()
            .starts_with("invalid value: integer `300`"),
        "{error}"
    );

    let by_seq: BTreeMap<Vec<u8>, u8> = [(vec![1], 1)].into_iter().collect();
    let error = quarm_json::to_string(&by_seq).unwrap_err();
    assert!(
        error.to_string().starts_with("map key must be a string"),
        "{error}"
    );
    assert!(quarm_json::to_value(&by_seq).is_err());
}

#[test]
fn strings_without_escapes_are_borrowed_from_the_input() {
    let input = r#"["plain", "caf\u00e9"]"#;
    let words: Vec<std::borrow::Cow<'_, str>> = quarm_json::from_str(input).unwrap();
    assert_eq!(words, ["plain", "caf\u{e9}"]);

    let borrowed: Vec<&str> = quarm_json::from_str(r#"["one", "two"]"#).unwrap();
    assert_eq!(borrowed, ["one", "two"]);
    let text = r#"["inside"]"#;
    let borrowed: Vec<&str> = quarm_json::from_slice(text.as_bytes()).unwrap();
    let range = text.as_bytes().as_ptr_range();
    assert!(
        range.contains(&borrowed[0].as_ptr()),
        "the string points into the input"
    );

    let error = quarm_json::from_str::<Vec<&str>>(r#"["a\nb"]"#).unwrap_err();
    assert!(
        error.to_string().contains("expected a borrowed string"),
        "{error}"
    );

    let value: Value = quarm_json::from_str(r#"{"k": "v"}"#).unwrap();
    let lent = <&str>::deserialize(&value["k"]).unwrap();
    assert_eq!(lent, "v");
}

#[test]
fn value_objects_are_sorted_and_keep_the_last_duplicate() {
    let value: Value = quarm_json::from_str(r#"{"b": 1, "a": 2, "b": 3}"#).unwrap();
    // With `preserve_order` the repeated key keeps its first place.
    let expected = if cfg!(feature = "preserve_order") {
        r#"{"b":3,"a":2}"#
    } else {
        r#"{"a":2,"b":3}"#
    };
    assert_eq!(value.to_string(), expected);
    assert_eq!(value["b"], Value::from(3u8));
    assert_eq!(value["missing"], Value::Null);
    assert_eq!(value["a"][0], Value::Null);

    let mut map = Map::new();
    map.insert("x".to_owned(), Value::from(vec![1.5f64]));
    let value = Value::Object(map);
    assert_eq!(value["x"][0].as_f64(), Some(1.5));
    assert_eq!(Number::from_f64(f64::NAN), None);
    assert_eq!(
        "[1, -1, 1.0]".parse::<Value>().unwrap().to_string(),
        "[1,-1,1.0]"
    );
    let numbers: Value = quarm_json::from_str("[18446744073709551615, -1, 0.5]").unwrap();
    assert_eq!(numbers[0].as_u64(), Some(u64::MAX));
    assert_eq!(numbers[1].as_i64(), Some(-1));
    assert!(numbers[2].as_number().unwrap().is_f64());
}

#[test]
fn pretty_output_indents_by_two_spaces() {
    let value: Value = quarm_json::from_str(r#"{"a":[1,{}],"b":[],"c":{"d":null}}"#).unwrap();
    let expected =
        "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": [],\n  \"c\": {\n    \"d\": null\n  }\n}";
    assert_eq!(quarm_json::to_string_pretty(&value).unwrap(), expected);
    assert_eq!(format!("{value:#}"), expected);
    assert_eq!(
        quarm_json::to_string_pretty(&Ok::<Vec<u8>, ()>(vec![])).unwrap(),
        "{\n  \"Ok\": []\n}"
    );
}

#[test]
fn writers_and_readers_report_io_errors() {
    struct Failing;
    impl std::io::Write for Failing {
        fn write(&mut self, _: &[u8]) -> std::io::Result<usize> {
            Err(std::io::Error::other("disk full"))
        }
        fn flush(&mut self) -> std::io::Result<()> {
            Ok(())
        }
    }
    let error = quarm_json::to_writer(Failing, &vec![0u8; 10_000]).unwrap_err();
    assert!(error.is_io(), "{error}");

    struct Broken;
    impl std::io::Read for Broken {
        fn read(&mut self, _: &mut [u8]) -> std::io::Result<usize> {
            Err(std::io::Error::other("cable cut"))
        }
    }
    let error = quarm_json::from_reader::<_, Value>(Broken).unwrap_err();
    assert!(
        error.is_io() && error.to_string().contains("cable cut"),
        "{error}"
    );
}
