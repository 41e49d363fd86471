//! Bad input: every error names what was expected and where, the same
//! from every kind of input, and nothing panics or overflows the stack.

use quarm_json::{Category, Error, Value};

/// Parses `input` from a slice and from a reader (and from a `str` when it
/// is UTF-8), checks that all agree, and returns the error.
fn parse_error(input: &[u8]) -> Error {
    let from_slice = quarm_json::from_slice::<Value>(input).expect_err("input must be rejected");
    let from_reader = quarm_json::from_reader::<_, Value>(input).expect_err("reader must reject");
    assert_eq!(from_slice.to_string(), from_reader.to_string());
    if let Ok(text) = std::str::from_utf8(input) {
        let from_str = quarm_json::from_str::<Value>(text).expect_err("str must reject");
        assert_eq!(from_slice.to_string(), from_str.to_string());
    }
    from_slice
}

#[test]
fn syntax_errors_say_what_was_expected_and_where() {
    let cases: &[(&[u8], usize, usize, &str)] = &[
        // At the end of the input, the error stands at the last character
        // read (column 0 when the line has none).
        (b"", 1, 0, "expected a value, found end of input"),
        (b"  ", 1, 2, "expected a value, found end of input"),
        (b"[1,", 1, 3, "expected a value, found end of input"),
        (b"[1,\n", 2, 0, "expected a value, found end of input"),
        ("[\"\u{e9}\u{e9}".as_bytes(), 1, 4, "to end the string, found end of input"),
        (b"{\"a\"", 1, 4, "expected `:` after an object key, found end of input"),
        (b"{\"a\":1", 1, 6, "expected `,` or `}` in an object, found end of input"),
        (b"\"\\u12", 1, 5, "expected four hex digits after `\\u`, found end of input"),
        (b"[1,]", 1, 4, "expected a value after `,`, found `]` (trailing comma)"),
        (b"{\"a\":1,}", 1, 8, "expected a string key after `,`, found `}` (trailing comma)"),
        (b"[1 2]", 1, 4, "expected `,` or `]` in an array, found `2`"),
        (b"{\"a\" 1}", 1, 6, "expected `:` after an object key, found `1`"),
        (b"{1:2}", 1, 2, "expected a string key in an object, found `1`"),
        (b"{\"a\":1 \"b\":2}", 1, 8, "expected `,` or `}` in an object, found `\"`"),
        (b"nul", 1, 3, "expected `null`, found end of input"),
        (b"tru e", 1, 4, "expected `true`, found ` `"),
        (b"\"abc", 1, 4, "expected `\"` to end the string, found end of input"),
        (b"\"a\x01\"", 1, 3, "found control character U+0001"),
        (b"\"a\nb\"", 1, 3, "found control character U+000A"),
        (b"\"\\x\"", 1, 3, "expected one of `\"\\/bfnrtu` after `\\` in a string, found `x`"),
        (b"\"\\u12G4\"", 1, 6, "expected four hex digits after `\\u`, found `G`"),
        (b"\"\\uD800\"", 1, 8, "expected a low surrogate escape (`\\uDC00` to `\\uDFFF`) after `\\uD800` in a string, found `\"`"),
        (b"\"\\uD800\\n\"", 1, 9, "after `\\uD800` in a string, found `n`"),
        (b"\"\\uDC00\"", 1, 8, "lone surrogate `\\uDC00`"),
        (b"\"\\uD800\\u0041\"", 1, 14, "lone surrogate `\\uD800`"),
        (b"\"ab\xff\"", 1, 4, "invalid UTF-8 in a string"),
        (b"\"\\n\xc3\"", 1, 4, "invalid UTF-8 in a string"),
        (b"\xef\xbb\xbf{}", 1, 1, "expected a value, found byte 0xEF"),
        (b"\x00", 1, 1, "expected a value, found control character U+0000"),
        (b"[1]x", 1, 4, "expected end of input after the value, found `x`"),
        (b"[1] [2]", 1, 5, "expected end of input after the value, found `[`"),
        (b"01", 1, 2, "invalid number: expected no digit after a leading zero"),
        (b"-", 1, 1, "invalid number: expected a digit, found end of input"),
        (b"[1.", 1, 3, "invalid number: expected a digit, found end of input"),
        (b"[-]", 1, 3, "invalid number: expected a digit, found `]`"),
        (b"1.e3", 1, 3, "invalid number: expected a digit, found `e`"),
        (b"[1.2.3]", 1, 5, "invalid number: expected the end of the number, found `.`"),
        (b"[1e400]", 1, 2, "number out of range of f64"),
        (b"+1", 1, 1, "expected a value, found `+`"),
        (b"[NaN]", 1, 2, "expected a value, found `N`"),
        (b"{\n  \"a\": [1,\n    2,,\n  ]\n}", 3, 7, "expected a value, found `,`"),
        ("[\"\u{e9}\u{e9}\", x]".as_bytes(), 1, 8, "expected a value, found `x`"),
        (b"// comment\n1", 1, 1, "expected a value, found `/`"),
    ];
    for &(input, line, column, message) in cases {
        let error = parse_error(input);
        let shown = String::from_utf8_lossy(input);
        assert!(error.to_string().contains(message), "{shown:?}: {error}");
        assert_eq!(
            (error.line(), error.column()),
            (line, column),
            "{shown:?}: {error}"
        );
        let place = if error.path().is_empty() {
            format!(" at line {line} column {column}")
        } else {
            format!(" at line {line} column {column}, at `{}`", error.path())
        };
        assert!(error.to_string().ends_with(&place), "{error}");
    }
}

#[test]
fn nesting_is_limited_to_128_levels() {
    let nested =
        |depth: usize, open: &str, close: &str| open.repeat(depth) + "0" + &close.repeat(depth);
    for (open, close) in [("[", "]"), ("{\"k\":", "}"), ("[{\"k\":", "}]")] {
        let levels_per_unit = open.matches(['[', '{']).count();
        let units = 128 / levels_per_unit;
        let deepest_allowed = nested(units, open, close);
        quarm_json::from_str::<Value>(&deepest_allowed).unwrap();
        quarm_json::from_str::<quarm::de::IgnoredAny>(&deepest_allowed).unwrap();

        let too_deep = nested(units + 1, open, close);
        for error in [
            quarm_json::from_str::<Value>(&too_deep).unwrap_err(),
            quarm_json::from_str::<quarm::de::IgnoredAny>(&too_deep).unwrap_err(),
        ] {
            assert!(
                error.to_string().starts_with(
                    "recursion limit exceeded: arrays and objects nested deeper than 128 levels"
                ),
                "{error}"
            );
        }
    }
}

#[test]
fn a_million_open_brackets_is_an_error_not_a_crash() {
    for open in ["[", "{\"a\":", "[{\"\":"] {
        let input = open.repeat(1_000_000);
        let error = parse_error(input.as_bytes());
        assert!(
            error.to_string().starts_with("recursion limit exceeded"),
            "{error}"
        );
        assert_eq!(error.line(), 1);
    }
}

#[test]
fn every_truncation_is_an_end_of_input_error() {
    let document = "{\"name\": \"caf\u{e9} \\u00e9\\ud83d\\ude00\", \"list\": [1, -2.5e-3, true, false, null, {}],\n \"empty\": [], \"n\": 1234}";
    let bytes = document.as_bytes();
    for len in 0..bytes.len() {
        let prefix = &bytes[..len];
        let error = parse_error(prefix);
        assert_eq!(error.classify(), Category::Eof, "prefix {len}: {error}");
        assert!(error.is_eof());
        // At the last character read: its line, and its column in
        // characters (0 on a line that has none yet).
        let line_start = prefix
            .iter()
            .rposition(|&b| b == b'\n')
            .map_or(0, |at| at + 1);
        let last_line = &prefix[line_start..];
        let column = last_line.iter().filter(|&&b| b & 0xC0 != 0x80).count();
        let line = 1 + prefix.iter().filter(|&&b| b == b'\n').count();
        assert_eq!(
            (error.line(), error.column()),
            (line, column),
            "prefix {len}: {error}"
        );
    }
    quarm_json::from_str::<Value>(document).unwrap();
}

#[test]
fn huge_and_long_numbers_are_handled() {
    let long_integer = "9".repeat(10_000);
    assert_eq!(
        quarm_json::from_str::<Value>(&long_integer)
            .unwrap_err()
            .to_string(),
        "number out of range of f64 at line 1 column 1"
    );
    let tiny = format!("0.{}1", "0".repeat(100_000));
    assert_eq!(quarm_json::from_str::<f64>(&tiny).unwrap(), 0.0);
    let precise = format!("1.{}1", "0".repeat(1_000));
    assert_eq!(quarm_json::from_str::<f64>(&precise).unwrap(), 1.0);
    let beyond_u64 = "123456789012345678901234567890";
    assert_eq!(
        quarm_json::from_str::<f64>(beyond_u64).unwrap(),
        1.2345678901234568e29
    );
    let exponent = "1e99999999999999999999999";
    assert!(quarm_json::from_str::<Value>(exponent).is_err());
    assert_eq!(
        quarm_json::from_str::<f64>("1e-99999999999999999999999").unwrap(),
        0.0
    );
}

#[test]
fn type_errors_carry_the_position_after_the_value() {
    let error = quarm_json::from_str::<Vec<u8>>("[1,\n 300]").unwrap_err();
    assert_eq!(
        error.to_string(),
        "invalid value: integer `300`, expected u8 at line 2 column 5, at `[1]`"
    );
    assert_eq!(error.classify(), Category::Data);

    let error = quarm_json::from_str::<(u8, u8)>("[1, 2, 3]").unwrap_err();
    assert_eq!(
        error.to_string(),
        "expected `]`, found more array elements than the target type takes at line 1 column 6"
    );
    let error = quarm_json::from_str::<String>("[\"a\"]").unwrap_err();
    assert!(
        error
            .to_string()
            .starts_with("invalid type: sequence, expected"),
        "{error}"
    );
}
