//! The compile-fail runner: every `compile_fail/<area>/<case>.rs` must fail
//! to compile with exactly the compiler output stored beside it in
//! `<case>.stderr`. `QUARM_BLESS=1` rewrites the stored output instead.
//! Layout and conventions: tests/README.md.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

mod support;

/// Width the compiler formats diagnostics for, whatever the terminal.
const DIAGNOSTIC_WIDTH: &str = "100";

/// Workspace crates a case may name.
const CRATES: [&str; 3] = ["quarm", "quarm_json", "quarm_test"];

#[test]
fn compile_fail_cases() {
    let manifest_dir = PathBuf::from(env!("CARGO_MANIFEST_DIR"));
    let cases = find_cases(&manifest_dir.join("compile_fail"));
    assert!(!cases.is_empty(), "no compile-fail cases found");
    let context = Context::new(&manifest_dir);
    let bless = env::var_os("QUARM_BLESS").is_some_and(|v| v == "1");

    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    let jobs = thread::available_parallelism()
        .map_or(1, usize::from)
        .min(cases.len());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| {
                while let Some(case) = cases.get(next.fetch_add(1, Ordering::Relaxed)) {
                    if let Err(report) = context.check(case, bless) {
                        failures.lock().unwrap().push(report);
                    }
                }
            });
        }
    });
    let mut failures = failures.into_inner().unwrap();
    failures.sort();
    if !failures.is_empty() {
        panic!(
            "{} of {} compile-fail case(s) failed (QUARM_BLESS=1 stores the current output):\n\n{}",
            failures.len(),
            cases.len(),
            failures.join("\n")
        );
    }
}

/// Every `.rs` file one directory level below `root`, sorted.
fn find_cases(root: &Path) -> Vec<PathBuf> {
    let mut cases = Vec::new();
    for area in fs::read_dir(root).expect("compile_fail directory") {
        let area = area.unwrap().path();
        if !area.is_dir() {
            continue;
        }
        for file in fs::read_dir(&area).unwrap() {
            let file = file.unwrap().path();
            if file.extension().is_some_and(|e| e == "rs") {
                cases.push(file);
            }
        }
    }
    cases.sort();
    cases
}

struct Context {
    manifest_dir: PathBuf,
    rustc: String,
    /// `--extern` and `-L` arguments for the workspace crates.
    link_args: Vec<String>,
    /// Path prefixes replaced in the output, longest first.
    replacements: Vec<(String, &'static str)>,
    scratch: PathBuf,
}

impl Context {
    fn new(manifest_dir: &Path) -> Self {
        let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
        let link_args = support::link_args(manifest_dir, &CRATES);

        let workspace = manifest_dir.parent().unwrap().display().to_string();
        let mut replacements = vec![(workspace, "$WORKSPACE")];
        if let Some(sysroot) = command_output(Command::new(&rustc).args(["--print", "sysroot"])) {
            replacements.push((sysroot.trim().to_string(), "$RUST"));
        }
        replacements.sort_by_key(|(prefix, _)| std::cmp::Reverse(prefix.len()));

        let scratch = env::temp_dir().join(format!("quarm-compile-fail-{}", std::process::id()));
        fs::create_dir_all(&scratch).expect("scratch directory");
        Context {
            manifest_dir: manifest_dir.to_path_buf(),
            rustc,
            link_args,
            replacements,
            scratch,
        }
    }

    /// Compiles one case and compares (or blesses) its output.
    fn check(&self, case: &Path, bless: bool) -> Result<(), String> {
        let relative = case.strip_prefix(&self.manifest_dir).unwrap();
        let relative_text = relative.display().to_string();
        let file_name = case.file_name().unwrap().to_string_lossy().to_string();
        let source = fs::read_to_string(case).map_err(|e| format!("{relative_text}: {e}"))?;
        let crate_type = if source.contains("fn main()") {
            "bin"
        } else {
            "lib"
        };
        let crate_name = file_name.trim_end_matches(".rs").replace('-', "_");
        let out_dir = self.scratch.join(relative.with_extension(""));
        fs::create_dir_all(&out_dir).unwrap();

        let output = Command::new(&self.rustc)
            .current_dir(&self.manifest_dir)
            .arg(relative)
            .args([
                "--edition",
                "2021",
                "--crate-type",
                crate_type,
                "--crate-name",
                &crate_name,
            ])
            .args([
                "--emit",
                "metadata",
                "--error-format",
                "human",
                "--color",
                "never",
            ])
            .arg(format!("--diagnostic-width={DIAGNOSTIC_WIDTH}"))
            .arg("--out-dir")
            .arg(&out_dir)
            .args(&self.link_args)
            .env_remove("RUST_BACKTRACE")
            .output()
            .map_err(|e| format!("{relative_text}: cannot run {}: {e}", self.rustc))?;
        let stderr = String::from_utf8_lossy(&output.stderr);
        let actual = self.normalize(&stderr, &relative_text, &file_name);
        if output.status.success() {
            return Err(format!(
                "{relative_text}: compiled, but must fail\n{actual}"
            ));
        }

        let expected_path = case.with_extension("stderr");
        if bless {
            fs::write(&expected_path, &actual).map_err(|e| format!("{relative_text}: {e}"))?;
            return Ok(());
        }
        let expected = fs::read_to_string(&expected_path).unwrap_or_default();
        if expected == actual {
            Ok(())
        } else {
            Err(format!(
                "{relative_text}: output differs from {} (- expected, + actual)\n{}",
                expected_path.file_name().unwrap().to_string_lossy(),
                line_diff(&expected, &actual)
            ))
        }
    }

    fn normalize(&self, stderr: &str, relative: &str, file_name: &str) -> String {
        let mut text = stderr.replace(relative, &format!("$DIR/{file_name}"));
        for (prefix, name) in &self.replacements {
            text = text.replace(prefix.as_str(), name);
        }
        // Long type names are written to a scratch file whose name changes
        // from run to run; the note saying so carries no information.
        let lines: Vec<&str> = text
            .lines()
            .map(str::trim_end)
            .filter(|line| {
                !line.contains("= note: the full name for the type has been written to")
                    && !line.contains("= note: consider using `--verbose` to print the full type")
            })
            .collect();
        let owned: Vec<String> = lines
            .iter()
            .map(|line| mask_unstable_details(line))
            .collect();
        let mut lines: Vec<&str> = owned.iter().map(String::as_str).collect();
        while lines.last().is_some_and(|l| l.is_empty()) {
            lines.pop();
        }
        let mut out = lines.join("\n");
        out.push('\n');
        out
    }
}

/// Masks what changes whenever the runtime library or the toolchain changes
/// although the diagnostic does not: line and column of locations inside the
/// workspace's own crates (`--> quarm_core/src/de/mod.rs:424:4` becomes
/// `--> quarm_core/src/de/mod.rs:LL:CC`) and the count of rustc's "and 83 others".
fn mask_unstable_details(line: &str) -> String {
    let trimmed = line.trim_start();
    if let Some(location) = trimmed.strip_prefix("--> ") {
        if !location.starts_with("$DIR") {
            let mut parts = location.rsplitn(3, ':');
            let (column, row, path) = (parts.next(), parts.next(), parts.next());
            if let (Some(column), Some(row), Some(path)) = (column, row, path) {
                let numeric = |s: &str| !s.is_empty() && s.bytes().all(|b| b.is_ascii_digit());
                if numeric(column) && numeric(row) {
                    let indent = &line[..line.len() - trimmed.len()];
                    return format!("{indent}--> {path}:LL:CC");
                }
            }
        }
    }
    if let Some(rest) = trimmed.strip_prefix("and ") {
        if let Some(count) = rest.strip_suffix(" others") {
            if count.bytes().all(|b| b.is_ascii_digit()) {
                let indent = &line[..line.len() - trimmed.len()];
                return format!("{indent}and N others");
            }
        }
    }
    line.to_string()
}

fn command_output(command: &mut Command) -> Option<String> {
    let output = command.output().ok()?;
    output
        .status
        .success()
        .then(|| String::from_utf8_lossy(&output.stdout).into_owned())
}

/// A line diff through the longest common subsequence: `-` lines only in
/// `expected`, `+` lines only in `actual`, two lines of context.
fn line_diff(expected: &str, actual: &str) -> String {
    let a: Vec<&str> = expected.lines().collect();
    let b: Vec<&str> = actual.lines().collect();
    let mut lcs = vec![vec![0usize; b.len() + 1]; a.len() + 1];
    for i in (0..a.len()).rev() {
        for j in (0..b.len()).rev() {
            lcs[i][j] = if a[i] == b[j] {
                lcs[i + 1][j + 1] + 1
            } else {
                lcs[i + 1][j].max(lcs[i][j + 1])
            };
        }
    }
    let mut lines = Vec::new();
    let (mut i, mut j) = (0, 0);
    while i < a.len() || j < b.len() {
        if i < a.len() && j < b.len() && a[i] == b[j] {
            lines.push((' ', a[i]));
            i += 1;
            j += 1;
        } else if i < a.len() && (j == b.len() || lcs[i + 1][j] >= lcs[i][j + 1]) {
            lines.push(('-', a[i]));
            i += 1;
        } else {
            lines.push(('+', b[j]));
            j += 1;
        }
    }
    let near_change = |k: usize| {
        let from = k.saturating_sub(2);
        let to = (k + 3).min(lines.len());
        lines[from..to].iter().any(|(tag, _)| *tag != ' ')
    };
    let mut out = String::new();
    let mut skipped = false;
    for (k, (tag, line)) in lines.iter().enumerate() {
        if near_change(k) {
            if skipped {
                out.push_str("  ...\n");
                skipped = false;
            }
            out.push_str(&format!("{tag} {line}\n"));
        } else {
            skipped = true;
        }
    }
    out
}
