//! Definitions far larger than everyday code, at the sizes where rustc
//! itself gives out on the most direct form of the derived code: a struct of
//! 6,000 fields (a length written as one sum of that many terms overflows
//! rustc's stack) and field and variant names of 100 KB (a byte-string
//! pattern of that length takes rustc gigabytes). Each program is written
//! out here, compiled by rustc against the workspace crates under a memory
//! cap, and run: its `main` checks the values through JSON and tokens.

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

mod support;

/// Address space a compile may use; far above what these programs need
/// (about 3.2 GB at most), far below what the pattern form needs.
const MEMORY_CAP_KB: u64 = 8 * 1024 * 1024;

#[test]
fn six_thousand_fields_round_trip() {
    compile_and_run("wide", &wide_program(6000));
}

#[test]
fn names_of_a_hundred_kilobytes_round_trip() {
    compile_and_run("long_names", &long_names_program(100 * 1024));
}

/// A struct of `n` fields, written and read, and a tuple struct of `n`
/// fields, written. Two fields of the struct are skipped when zero, so its
/// length has terms of both kinds. Beside them, a struct of 300 fields that
/// are all skipped when zero: its length is a sum of sums.
fn wide_program(n: usize) -> String {
    let mut fields = String::new();
    let mut elements = String::new();
    let mut sevens = String::new();
    let mut sparse_fields = String::new();
    let mut sparse_values = String::new();
    for i in 0..300 {
        writeln!(
            sparse_fields,
            "    #[quarm(skip_serializing_if = \"is_zero\")]\n    s{i}: u16,"
        )
        .unwrap();
        write!(sparse_values, "s{i}: {i}, ").unwrap();
    }
    for i in 0..n {
        if i == 0 || i == n / 2 {
            fields.push_str("    #[quarm(default, skip_serializing_if = \"is_zero\")]\n");
        }
        writeln!(fields, "    f{i}: u16,").unwrap();
        elements.push_str("u8, ");
        sevens.push_str("7, ");
    }
    format!(
        r##"
use quarm::{{Deserialize, Serialize}};
use quarm_test::{{assert_ser_tokens, Token}};

const N: usize = {n};

fn is_zero(v: &u16) -> bool {{
    *v == 0
}}

// Not `PartialEq`: its derive writes one `&&` chain of all the fields,
// which rustc cannot compile at this length.
#[derive(Serialize, Deserialize)]
struct Wide {{
{fields}}}

#[derive(Serialize)]
struct WideTuple({elements});

#[derive(Serialize)]
struct Sparse {{
{sparse_fields}}}

fn leak(text: String) -> &'static str {{
    Box::leak(text.into_boxed_str())
}}

fn main() {{
    // f0 is zero and skipped; every other field holds its own number.
    let json = format!(
        "{{{{{{}}}}}}",
        (1..N).map(|i| format!("\"f{{i}}\":{{i}}")).collect::<Vec<_>>().join(",")
    );
    let wide: Wide = quarm_json::from_str(&json).unwrap();
    assert_eq!((wide.f0, wide.f1, wide.f{half}, wide.f{last}), (0, 1, {half}, {last}));
    assert_eq!(quarm_json::to_string(&wide).unwrap(), json);

    let mut tokens = vec![Token::Struct {{ name: "Wide", len: N - 1 }}];
    for i in 1..N {{
        tokens.push(Token::Str(leak(format!("f{{i}}"))));
        tokens.push(Token::U16(i as u16));
    }}
    tokens.push(Token::StructEnd);
    assert_ser_tokens(&wide, &tokens);

    let tuple = WideTuple({sevens});
    assert_eq!(quarm_json::to_string(&tuple).unwrap(), format!("[{{}}]", vec!["7"; N].join(",")));
    let mut tokens = vec![Token::TupleStruct {{ name: "WideTuple", len: N }}];
    tokens.extend(std::iter::repeat(Token::U8(7)).take(N));
    tokens.push(Token::TupleStructEnd);
    assert_ser_tokens(&tuple, &tokens);

    // s0 is zero and skipped.
    let sparse = Sparse {{ {sparse_values} }};
    let mut tokens = vec![Token::Struct {{ name: "Sparse", len: 299 }}];
    for i in 1..300 {{
        tokens.push(Token::Str(leak(format!("s{{i}}"))));
        tokens.push(Token::U16(i as u16));
    }}
    tokens.push(Token::StructEnd);
    assert_ser_tokens(&sparse, &tokens);

    println!("ok");
}}
"##,
        half = n / 2,
        last = n - 1,
    )
}

/// Field and variant names of `len` bytes, with an alias beside them, in
/// every form of identifier: unknown names ignored, rejected, collected by a
/// flattened map, an `other` variant of an internally tagged enum, and a
/// custom identifier with a catch-all. `NEAR` differs from `LONG` only in
/// its last byte.
fn long_names_program(len: usize) -> String {
    // Non-ASCII, so that the byte form carries escapes.
    let stem = format!("ключ-{}", "k".repeat(len - "ключ-".len() - 1));
    let long = format!("{stem}1");
    let near = format!("{stem}2");
    let program = r##"
use std::collections::BTreeMap;

use quarm::{Deserialize, Serialize};
use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};

const LONG: &str = "@LONG@";
const NEAR: &str = "@NEAR@";

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Keyed {
    #[quarm(rename = "@LONG@", alias = "short")]
    long: u8,
    other: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(deny_unknown_fields)]
struct Strict {
    #[quarm(rename = "@LONG@")]
    long: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Flat {
    #[quarm(rename = "@LONG@")]
    long: u8,
    #[quarm(flatten)]
    rest: BTreeMap<String, u8>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Choice {
    #[quarm(rename = "@LONG@", alias = "short")]
    Long(u8),
    Other,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "t")]
enum Tagged {
    #[quarm(rename = "@LONG@")]
    Long { v: u8 },
    #[quarm(other)]
    Unknown,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(field_identifier)]
enum Key {
    #[quarm(rename = "@LONG@", alias = "short")]
    Long,
    Other(String),
}

fn json<T: for<'de> Deserialize<'de>>(text: &str) -> Result<T, String> {
    quarm_json::from_str(text).map_err(|e| e.to_string())
}

fn main() {
    let object = format!(r#"{{"{LONG}":1,"other":2}}"#);
    let keyed = Keyed { long: 1, other: 2 };
    assert_eq!(json::<Keyed>(&object), Ok(Keyed { long: 1, other: 2 }));
    assert_eq!(quarm_json::to_string(&keyed).unwrap(), object);
    assert_eq!(json(r#"{"short":1,"other":2}"#), Ok(Keyed { long: 1, other: 2 }));
    let near_first = format!(r#"{{"{NEAR}":9,"{LONG}":1,"other":2}}"#);
    assert_eq!(json(&near_first), Ok(Keyed { long: 1, other: 2 }));
    let keyed_tokens = |key: Token| {
        vec![Token::Struct { name: "Keyed", len: 2 }, key, Token::U8(1), Token::Str("other"), Token::U8(2), Token::StructEnd]
    };
    for key in [Token::Bytes(LONG.as_bytes()), Token::Bytes(b"short"), Token::BorrowedBytes(LONG.as_bytes())] {
        assert_de_tokens(&keyed, &keyed_tokens(key));
    }
    assert_tokens(&keyed, &keyed_tokens(Token::Str(LONG)));
    assert_de_tokens(
        &keyed,
        &[Token::Struct { name: "Keyed", len: 2 }, Token::Bytes(NEAR.as_bytes()), Token::U8(9), Token::Bytes(LONG.as_bytes()), Token::U8(1), Token::Str("other"), Token::U8(2), Token::StructEnd],
    );

    let unknown = format!("unknown field `{NEAR}`, expected `{LONG}`");
    assert_eq!(json::<Strict>(&format!(r#"{{"{LONG}":1}}"#)), Ok(Strict { long: 1 }));
    let error = json::<Strict>(&format!(r#"{{"{NEAR}":1}}"#)).unwrap_err();
    assert!(error.starts_with(&unknown), "{}", &error[..80]);
    assert_de_tokens_error::<Strict>(&[Token::Struct { name: "Strict", len: 1 }, Token::Bytes(NEAR.as_bytes())], &unknown);

    let flat = Flat { long: 1, rest: BTreeMap::from([(NEAR.to_string(), 2)]) };
    let flat_json = format!(r#"{{"{LONG}":1,"{NEAR}":2}}"#);
    assert_eq!(json::<Flat>(&flat_json), Ok(Flat { long: 1, rest: BTreeMap::from([(NEAR.to_string(), 2)]) }));
    assert_eq!(quarm_json::to_string(&flat).unwrap(), flat_json);
    for key in [Token::Bytes(LONG.as_bytes()), Token::BorrowedBytes(LONG.as_bytes())] {
        assert_de_tokens(&flat, &[Token::Map { len: None }, key, Token::U8(1), Token::BorrowedStr(NEAR), Token::U8(2), Token::MapEnd]);
    }

    let choice_json = format!(r#"{{"{LONG}":5}}"#);
    assert_eq!(json::<Choice>(&choice_json), Ok(Choice::Long(5)));
    assert_eq!(quarm_json::to_string(&Choice::Long(5)).unwrap(), choice_json);
    assert_eq!(json(r#"{"short":5}"#), Ok(Choice::Long(5)));
    let error = json::<Choice>(&format!(r#"{{"{NEAR}":5}}"#)).unwrap_err();
    assert!(error.starts_with(&format!("unknown variant `{NEAR}`, expected one of `{LONG}`")), "{}", &error[..80]);
    for variant in [Token::Bytes(LONG.as_bytes()), Token::Bytes(b"short")] {
        assert_de_tokens(&Choice::Long(5), &[Token::Enum { name: "Choice" }, variant, Token::U8(5)]);
    }

    let tagged_json = format!(r#"{{"t":"{LONG}","v":3}}"#);
    assert_eq!(json::<Tagged>(&tagged_json), Ok(Tagged::Long { v: 3 }));
    assert_eq!(quarm_json::to_string(&Tagged::Long { v: 3 }).unwrap(), tagged_json);
    assert_eq!(json::<Tagged>(&format!(r#"{{"t":"{NEAR}"}}"#)), Ok(Tagged::Unknown));
    for tag in [Token::Bytes(LONG.as_bytes()), Token::BorrowedBytes(LONG.as_bytes())] {
        assert_de_tokens(&Tagged::Long { v: 3 }, &[Token::Map { len: None }, Token::Str("t"), tag, Token::Str("v"), Token::U8(3), Token::MapEnd]);
    }

    assert_eq!(json::<Key>(&format!(r#""{LONG}""#)), Ok(Key::Long));
    assert_eq!(json::<Key>(&format!(r#""{NEAR}""#)), Ok(Key::Other(NEAR.to_string())));
    for key in [Token::Bytes(LONG.as_bytes()), Token::BorrowedBytes(LONG.as_bytes()), Token::Bytes(b"short")] {
        assert_de_tokens(&Key::Long, &[key]);
    }
    println!("ok");
}
"##;
    program.replace("@LONG@", &long).replace("@NEAR@", &near)
}

/// Writes `source` as the binary crate `name`, compiles it and runs it.
fn compile_and_run(name: &str, source: &str) {
    let manifest_dir = PathBuf::from(env!("CARGO_MANIFEST_DIR"));
    let link_args = support::link_args(&manifest_dir, &["quarm", "quarm_json", "quarm_test"]);
    let dir = env::temp_dir().join(format!("quarm-rustc-limits-{}-{name}", std::process::id()));
    fs::create_dir_all(&dir).unwrap();
    let file = dir.join(format!("{name}.rs"));
    fs::write(&file, source).unwrap();
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let output = capped(&rustc)
        .arg(&file)
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "bin",
            "--crate-name",
            name,
        ])
        .args(["--error-format", "short", "-o"])
        .arg(dir.join(name))
        .args(&link_args)
        .output()
        .expect("running rustc");
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(
        output.status.success(),
        "rustc failed on {name} ({}):\n{}",
        output.status,
        tail(&stderr)
    );
    let run = Command::new(dir.join(name))
        .output()
        .expect("running the program");
    let _ = fs::remove_dir_all(&dir);
    assert!(
        run.status.success() && run.stdout == b"ok\n",
        "{name} failed ({}):\n{}",
        run.status,
        tail(&String::from_utf8_lossy(&run.stderr))
    );
}

/// `program` limited to MEMORY_CAP_KB of address space where a shell can set
/// the limit, so that a runaway compile fails instead of exhausting the
/// machine.
fn capped(program: &str) -> Command {
    if cfg!(unix) && Path::new("/bin/sh").exists() {
        let mut command = Command::new("/bin/sh");
        command
            .arg("-c")
            .arg(format!("ulimit -v {MEMORY_CAP_KB} && exec \"$0\" \"$@\""))
            .arg(program);
        command
    } else {
        Command::new(program)
    }
}

/// The last lines of a long output, each cut to a readable width (the
/// programs' names are 100 KB long).
fn tail(text: &str) -> String {
    let lines: Vec<&str> = text.lines().collect();
    let start = lines.len().saturating_sub(20);
    lines[start..]
        .iter()
        .map(|line| line.chars().take(300).collect::<String>())
        .collect::<Vec<_>>()
        .join("\n")
}
