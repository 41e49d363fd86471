//! Data errors name the path from the root to the value that failed, and
//! every error from a parse carries line and column, whatever raised it.

use std::collections::BTreeMap;
use std::num::NonZeroU32;
use std::time::Duration;

use quarm::Deserialize;

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Order {
    id: u32,
    lines: Vec<Line>,
    #[quarm(default)]
    notes: BTreeMap<String, Vec<u8>>,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Line {
    sku: String,
    quantity: u32,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
enum External {
    Unit,
    Circle { radius: u32 },
    Pair(u8, u8),
    Wrap(u8),
}

#[derive(Deserialize, Debug)]
#[quarm(tag = "type")]
#[allow(dead_code)]
enum Internal {
    Circle { radius: u32 },
}

#[derive(Deserialize, Debug)]
#[quarm(tag = "t", content = "c")]
#[allow(dead_code)]
enum Adjacent {
    Circle { radius: u32 },
}

#[derive(Deserialize, Debug)]
#[quarm(untagged)]
#[allow(dead_code)]
enum Untagged {
    Number(u32),
    Text(String),
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Flat {
    name: String,
    #[quarm(flatten)]
    rest: Inner,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Inner {
    size: u32,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Shapes<T> {
    shapes: Vec<T>,
}

fn error<T: for<'de> Deserialize<'de> + std::fmt::Debug>(text: &str) -> quarm_json::Error {
    let from_str = quarm_json::from_str::<T>(text).unwrap_err();
    let from_reader = quarm_json::from_reader::<_, T>(text.as_bytes()).unwrap_err();
    assert_eq!(from_str.to_string(), from_reader.to_string(), "{text}");
    from_str
}

/// Each case: the input, then the error's text, whose position and path
/// must be the same from a slice and from a reader.
fn check<T: for<'de> Deserialize<'de> + std::fmt::Debug>(cases: &[(&str, &str)]) {
    for &(text, expected) in cases {
        assert_eq!(error::<T>(text).to_string(), expected, "{text}");
    }
}

#[test]
fn paths_lead_through_structs_arrays_and_maps() {
    check::<Order>(&[
        (
            "{\"id\": 1, \"lines\": [{\"sku\": \"a\", \"quantity\": 2}, {\"sku\": \"b\", \"quantity\": \"x\"}]}",
            "invalid type: string \"x\", expected u32 at line 1 column 78, at `lines[1].quantity`",
        ),
        (
            "{\"id\": 1, \"lines\": [], \"notes\": {\"a b\": [1, 300]}}",
            "invalid value: integer `300`, expected u8 at line 1 column 48, at `notes[\"a b\"][1]`",
        ),
        // A key with escapes is copied, not borrowed, and still named.
        (
            "{\"id\": 1, \"lines\": [], \"notes\": {\"q\\\"\\u00e9\": [\"x\"]}}",
            "invalid type: string \"x\", expected u8 at line 1 column 51, at `notes[\"q\\\"é\"][0]`",
        ),
        (
            "{\"lines\": [{\"sku\": \"a\"}], \"id\": 1}",
            "missing field `quantity` at line 1 column 23, at `lines[0]`",
        ),
        (
            "{\"id\": -1, \"lines\": []}",
            "invalid value: integer `-1`, expected u32 at line 1 column 10, at `id`",
        ),
        // Errors at the root have no path; syntax errors have none either.
        ("[]", "invalid length 0, expected struct Order with 3 elements at line 1 column 2"),
        (
            "{\"id\": 1, \"lines\": [{\"sku\": x}]}",
            "expected a value, found `x` at line 1 column 29",
        ),
    ]);
    let error =
        error::<Order>("{\"id\": 1,\n \"lines\": [\n  {\"sku\": \"b\", \"quantity\": true}]}");
    let segments: Vec<_> = error.path().segments().cloned().collect();
    use quarm_json::error::Segment;
    assert_eq!(
        segments,
        [
            Segment::Key("lines".into()),
            Segment::Index(0),
            Segment::Key("quantity".into())
        ]
    );
    assert_eq!((error.line(), error.column()), (3, 32));
}

#[test]
fn paths_lead_through_every_enum_representation_and_flatten() {
    check::<Shapes<External>>(&[
        (
            "{\"shapes\": [\"Unit\", {\"Circle\": {\"radius\": -1}}]}",
            "invalid value: integer `-1`, expected u32 at line 1 column 45, at `shapes[1].Circle.radius`",
        ),
        (
            "{\"shapes\": [{\"Pair\": [1, 256]}]}",
            "invalid value: integer `256`, expected u8 at line 1 column 29, at `shapes[0].Pair[1]`",
        ),
        (
            "{\"shapes\": [{\"Wrap\": 256}]}",
            "invalid value: integer `256`, expected u8 at line 1 column 25, at `shapes[0].Wrap`",
        ),
        (
            "{\"shapes\": [{\"Square\": 1}]}",
            "unknown variant `Square`, expected one of `Unit`, `Circle`, `Pair`, `Wrap` at line 1 column 22, at `shapes[0].Square`",
        ),
    ]);
    check::<Shapes<Adjacent>>(&[(
        "{\"shapes\": [{\"t\": \"Circle\", \"c\": {\"radius\": -1}}]}",
        "invalid value: integer `-1`, expected u32 at line 1 column 47, at `shapes[0].c.radius`",
    )]);
    // Internally tagged, untagged and flattened content is buffered before
    // it is read; the path leads to the buffered value.
    check::<Shapes<Internal>>(&[(
        "{\"shapes\": [{\"type\": \"Circle\", \"radius\": -1}]}",
        "invalid value: integer `-1`, expected u32 at line 1 column 45, at `shapes[0]`",
    )]);
    check::<Shapes<Untagged>>(&[(
        "{\"shapes\": [1, true]}",
        "data did not match any variant of untagged enum Untagged at line 1 column 20, at `shapes[1]`",
    )]);
    check::<Shapes<Flat>>(&[(
        "{\"shapes\": [{\"name\": \"a\", \"size\": \"x\"}]}",
        "invalid type: string \"x\", expected u32 at line 1 column 38, at `shapes[0]`",
    )]);
}

#[test]
fn errors_raised_after_reading_still_carry_a_position() {
    check::<Untagged>(&[(
        "true",
        "data did not match any variant of untagged enum Untagged at line 1 column 5",
    )]);
    check::<Internal>(&[(
        "{\"type\": \"Circle\"}",
        "missing field `radius` at line 1 column 19",
    )]);
    check::<Vec<Duration>>(&[(
        "[{\"secs\": 18446744073709551615, \"nanos\": 1000000000}]",
        "overflow deserializing Duration at line 1 column 53, at `[0]`",
    )]);
    check::<Duration>(&[(
        "{\"secs\": 18446744073709551615,\n \"nanos\": 1000000000}",
        "overflow deserializing Duration at line 2 column 22",
    )]);
    check::<Vec<NonZeroU32>>(&[(
        "[1, 0]",
        "invalid value: integer `0`, expected a nonzero u32 at line 1 column 6, at `[1]`",
    )]);
    check::<NonZeroU32>(&[(
        "0",
        "invalid value: integer `0`, expected a nonzero u32 at line 1 column 2",
    )]);
}

#[test]
fn integers_out_of_range_keep_their_digits() {
    let i128_past = "170141183460469231731687303715884105728";
    let u128_past = "340282366920938463463374607431768211456";
    check::<i128>(&[
        (i128_past, &format!("invalid value: integer `{i128_past}`, expected i128 at line 1 column 40")),
        (
            "-170141183460469231731687303715884105729",
            "invalid value: integer `-170141183460469231731687303715884105729`, expected i128 at line 1 column 41",
        ),
    ]);
    check::<u128>(&[(
        u128_past,
        &format!("invalid value: integer `{u128_past}`, expected u128 at line 1 column 40"),
    )]);
    check::<Vec<u64>>(&[(
        "[18446744073709551616]",
        "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 22, at `[0]`",
    )]);
    check::<i64>(&[(
        "-9223372036854775809",
        "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 21",
    )]);
    check::<u8>(&[(
        "100000000000000000000000000000000000000000",
        "invalid value: integer `100000000000000000000000000000000000000000`, expected u8 at line 1 column 43",
    )]);
    check::<BTreeMap<u128, u8>>(&[(
        &format!("{{\"{u128_past}\": 1}}"),
        &format!("invalid value: integer `{u128_past}`, expected u128 at line 1 column 43, at `[\"{u128_past}\"]`"),
    )]);
    check::<BTreeMap<u64, u8>>(&[(
        "{\"18446744073709551616\": 1}",
        "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 24, at `[\"18446744073709551616\"]`",
    )]);
    // Wide integers in range are read exactly and the parse goes on after
    // them, from a slice and from a reader alike.
    let wide: Vec<i128> =
        quarm_json::from_str(&format!("[-{i128_past}, 1, {}]", i128::MAX)).unwrap();
    assert_eq!(wide, [i128::MIN, 1, i128::MAX]);
    let wide: Vec<i128> =
        quarm_json::from_reader(format!("[-{i128_past}, 1, {}]", i128::MAX).as_bytes()).unwrap();
    assert_eq!(wide, [i128::MIN, 1, i128::MAX]);
    let wide: Vec<u128> =
        quarm_json::from_reader(format!("[{}, 7]", u128::MAX).as_bytes()).unwrap();
    assert_eq!(wide, [u128::MAX, 7]);
    // Within range nothing changes; non-integers stay floats.
    assert_eq!(
        quarm_json::from_str::<u128>(&(u128::MAX).to_string()).unwrap(),
        u128::MAX
    );
    assert_eq!(
        quarm_json::from_str::<i128>(&(i128::MIN).to_string()).unwrap(),
        i128::MIN
    );
    assert!(quarm_json::from_str::<u64>("1e3")
        .unwrap_err()
        .to_string()
        .starts_with("invalid type: floating point `1000.0`, expected u64"));
}
