//! The attribute reference (`quarm_derive/docs/*.md`, the rustdoc of the
//! derive macros) against the engine:
//!
//! - every keyword that a reader of the engine recognises has an entry
//!   (a `### `keyword`` heading) on the page of that reader, and the entry
//!   holds a running example that uses the keyword;
//! - every `compile_fail` example names its error in a first line
//!   `// error: MESSAGE`, and compiling the example reports exactly that
//!   message.
//!
//! The examples themselves run as doc tests of `quarm_derive`.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

mod support;

/// A reference page and the engine sources of the reader it documents.
struct Page {
    file: &'static str,
    readers: &'static [&'static str],
}

const PAGES: [Page; 3] = [
    Page {
        file: "container.md",
        readers: &["attr_container.cpp"],
    },
    Page {
        file: "variant.md",
        readers: &["attr_variant.cpp", "attr_name.cpp"],
    },
    Page {
        file: "field.md",
        readers: &["attr_field.cpp", "attr_name.cpp"],
    },
];

/// Symbols a reader compares against that are not keywords of its own:
/// the helper attribute's path and the fixed word `Self` of `remote = "Self"`.
/// `packed` is documented with `repr`.
const NOT_ENTRIES: [&str; 3] = ["quarm", "Self", "packed"];

fn workspace() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .parent()
        .unwrap()
        .to_path_buf()
}

fn read(path: &Path) -> String {
    fs::read_to_string(path).unwrap_or_else(|e| panic!("{}: {e}", path.display()))
}

/// `kName` -> keyword text, from `inline constexpr Symbol kName{"text"};`.
fn symbols(symbol_h: &str) -> Vec<(String, String)> {
    symbol_h
        .lines()
        .filter_map(|line| {
            let rest = line.trim().strip_prefix("inline constexpr Symbol ")?;
            let (name, text) = rest.split_once("{\"")?;
            let text = text.split_once('"')?.0;
            Some((name.to_string(), text.to_string()))
        })
        .collect()
}

/// Whether `source` names the symbol `name` as a whole identifier.
fn mentions(source: &str, name: &str) -> bool {
    source.match_indices(name).any(|(at, _)| {
        let before = source[..at].chars().next_back();
        let after = source[at + name.len()..].chars().next();
        let ident = |c: Option<char>| c.is_some_and(|c| c.is_alphanumeric() || c == '_');
        !ident(before) && !ident(after)
    })
}

/// A fenced code block: its info string and its lines.
struct Block {
    info: String,
    code: String,
}

/// The sections of a page by `### ` heading, each with its code blocks.
fn sections(page: &str) -> Vec<(String, Vec<Block>)> {
    let mut sections: Vec<(String, Vec<Block>)> = vec![("(introduction)".to_string(), Vec::new())];
    let mut lines = page.lines();
    while let Some(line) = lines.next() {
        if let Some(heading) = line.strip_prefix("### ") {
            sections.push((heading.to_string(), Vec::new()));
        } else if let Some(info) = line.strip_prefix("```") {
            let mut code = String::new();
            for line in lines.by_ref() {
                if line.starts_with("```") {
                    break;
                }
                code.push_str(line);
                code.push('\n');
            }
            let (_, blocks) = sections.last_mut().unwrap();
            blocks.push(Block {
                info: info.to_string(),
                code,
            });
        }
    }
    sections
}

fn is_running_example(info: &str) -> bool {
    let words: Vec<&str> = info.split(',').map(str::trim).collect();
    words.first().is_some_and(|w| *w == "rust" || w.is_empty())
        && !words.iter().any(|w| {
            matches!(
                *w,
                "ignore" | "no_run" | "compile_fail" | "text" | "should_panic"
            )
        })
}

#[test]
fn every_keyword_has_an_entry_with_a_running_example() {
    let root = workspace();
    let internals = root.join("quarm_derive/engine/internals");
    let symbols = symbols(&read(&internals.join("symbol.h")));
    assert!(symbols.len() > 30, "keyword table not found in symbol.h");
    let lib_rs = read(&root.join("quarm_derive/src/lib.rs"));

    let mut missing = Vec::new();
    for page in &PAGES {
        assert!(
            lib_rs.contains(&format!("include_str!(\"../docs/{}\")", page.file)),
            "{} is not part of the derive's rustdoc",
            page.file
        );
        let text = read(&root.join("quarm_derive/docs").join(page.file));
        let sections = sections(&text);
        let readers: Vec<String> = page
            .readers
            .iter()
            .map(|r| read(&internals.join(r)))
            .collect();
        let keywords = symbols
            .iter()
            .filter(|(name, _)| readers.iter().any(|source| mentions(source, name)))
            .map(|(_, text)| text)
            .filter(|text| !NOT_ENTRIES.contains(&text.as_str()));
        for keyword in keywords {
            let entry = sections.iter().find(|(heading, _)| {
                heading.contains(&format!("`{keyword}`"))
                    || heading.contains(&format!("`{keyword}("))
            });
            match entry {
                None => missing.push(format!("{}: no entry for `{keyword}`", page.file)),
                Some((heading, blocks)) => {
                    let example = blocks
                        .iter()
                        .any(|b| is_running_example(&b.info) && mentions(&b.code, keyword));
                    if !example {
                        missing.push(format!(
                            "{}: entry `{heading}` has no running example using `{keyword}`",
                            page.file
                        ));
                    }
                }
            }
        }
    }
    assert!(
        missing.is_empty(),
        "attribute reference incomplete:\n{}",
        missing.join("\n")
    );
}

#[test]
fn compile_fail_examples_report_the_error_they_name() {
    let root = workspace();
    let link_args = support::link_args(&root.join("tests"), &["quarm", "quarm_json", "quarm_test"]);
    let scratch = env::temp_dir().join(format!("quarm-docs-reference-{}", std::process::id()));
    fs::create_dir_all(&scratch).unwrap();

    let mut cases = Vec::new();
    for page in &PAGES {
        let text = read(&root.join("quarm_derive/docs").join(page.file));
        for (heading, blocks) in sections(&text) {
            for block in blocks
                .into_iter()
                .filter(|b| b.info.contains("compile_fail"))
            {
                cases.push((format!("{} {heading}", page.file), block.code));
            }
        }
    }
    assert!(cases.len() > 30, "compile_fail examples not found");

    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    // A few compilers at a time; each case is a small crate.
    let jobs = std::thread::available_parallelism()
        .map_or(1, usize::from)
        .min(4);
    let next = std::sync::atomic::AtomicUsize::new(0);
    let failures = std::sync::Mutex::new(Vec::new());
    std::thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| {
                while let Some(index) =
                    Some(next.fetch_add(1, std::sync::atomic::Ordering::Relaxed))
                        .filter(|&i| i < cases.len())
                {
                    let (place, code) = &cases[index];
                    if let Some(report) =
                        check_case(&rustc, &link_args, &scratch, index, place, code)
                    {
                        failures.lock().unwrap().push(report);
                    }
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// Compiles one example; `Some(report)` when it does not fail with its message.
fn check_case(
    rustc: &str,
    link_args: &[String],
    scratch: &Path,
    index: usize,
    place: &str,
    code: &str,
) -> Option<String> {
    let Some(message) = code
        .lines()
        .next()
        .and_then(|l| l.strip_prefix("// error: "))
    else {
        return Some(format!(
            "{place}: compile_fail example without a first line `// error: ...`"
        ));
    };
    let file = scratch.join(format!("case{index}.rs"));
    fs::write(&file, code).unwrap();
    let output = Command::new(rustc)
        .arg(&file)
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit",
            "metadata",
        ])
        .args(["--error-format", "short", "--color", "never", "--out-dir"])
        .arg(scratch.join(format!("out{index}")))
        .args(link_args)
        .output()
        .expect("running rustc");
    let stderr = String::from_utf8_lossy(&output.stderr);
    if output.status.success() {
        return Some(format!("{place}: compiles, but must fail with `{message}`"));
    }
    let wanted = format!("error: {message}");
    if stderr.lines().any(|line| line.ends_with(&wanted)) {
        None
    } else {
        Some(format!(
            "{place}: expected `{wanted}`, rustc said:\n{stderr}"
        ))
    }
}
