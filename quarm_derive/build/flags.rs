//! The flags of an engine compile, decided from the plan, the compiler's
//! family and the user's flags. Pure, so the tests can check each rule.

use super::words;

/// The compiler family, as its predefined macros name it.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub enum Family {
    Gcc,
    Clang,
    Other,
}

impl Family {
    pub fn name(self) -> &'static str {
        match self {
            Family::Gcc => "gcc",
            Family::Clang => "clang",
            Family::Other => "other",
        }
    }
}

/// What the identifying preprocessor run printed: a line
/// `quarm-compiler <family> <major version>` (see `IDENTIFY` in
/// compiler.rs). The version is kept for the manifest.
pub fn read_identity(preprocessed: &str) -> (Family, String) {
    let mut at = 0;
    while let Some(line) = words::next_line(preprocessed, &mut at) {
        let Ok(fields) = words::split(line) else {
            continue;
        };
        if fields.len() < 2 || fields[0] != "quarm-compiler" {
            continue;
        }
        let family = match fields[1].as_str() {
            "gcc" => Family::Gcc,
            "clang" => Family::Clang,
            _ => Family::Other,
        };
        let version = if fields.len() > 2 { &fields[2] } else { "?" };
        return (family, version.to_string());
    }
    (Family::Other, "?".to_string())
}

/// Whether `flag` chooses an optimisation level (`-O`, `-O2`, `-Os`,
/// `-Og`, `-Ofast`, ...).
pub fn is_opt_level(flag: &str) -> bool {
    let bytes = flag.as_bytes();
    if bytes.len() < 2 || bytes[0] != b'-' || bytes[1] != b'O' {
        return false;
    }
    let rest = &flag[2..];
    let mut digits = true;
    for b in rest.bytes() {
        digits &= b.is_ascii_digit();
    }
    digits || matches!(rest, "s" | "z" | "g" | "fast")
}

/// Whether the user's flags choose an optimisation level.
fn has_opt_level(user_flags: &[String]) -> bool {
    for flag in user_flags {
        if is_opt_level(flag) {
            return true;
        }
    }
    false
}

/// The tuning flags to try: the plan's GCC flags for GCC when the user
/// leaves the level to the plan, else none. They were measured on GCC and
/// tune the built-in levels only.
pub fn tuning_candidates(
    family: Family,
    user_flags: &[String],
    gcc_tuning: &[String],
) -> Vec<String> {
    if family == Family::Gcc && !has_opt_level(user_flags) {
        gcc_tuning.to_vec()
    } else {
        Vec::new()
    }
}

/// The flags of a unit's compile before its files: the level and tuning
/// flags, then the user's flags, then the required ones, which win. A level
/// among the user's flags replaces the built-in level (and `tuning` is then
/// empty, see `tuning_candidates`).
pub fn unit_flags(
    level: &str,
    tuning: &[String],
    user_flags: &[String],
    required: &[String],
) -> Vec<String> {
    let mut flags = Vec::new();
    if !has_opt_level(user_flags) {
        flags.push(level.to_string());
    }
    flags.extend_from_slice(tuning);
    flags.extend_from_slice(user_flags);
    flags.extend_from_slice(required);
    flags
}

/// The flags of `tried` that the compiler's complaint names: GCC quotes an
/// unknown option whole (`'-fno-tree-foo'`, in ASCII or typographic
/// quotes) and a `--param` it knows but refuses by its name.
pub fn named_in(diagnostics: &str, tried: &[String]) -> Vec<String> {
    let mut named = Vec::new();
    for flag in tried {
        let mut found = quotes(diagnostics, flag);
        if !found && flag.starts_with("--param=") {
            let param = &flag.as_bytes()[8..];
            found = quotes(diagnostics, &flag[8..8 + words::find(param, 0, b'=')]);
        }
        if found {
            named.push(flag.clone());
        }
    }
    named
}

/// Whether `text` stands in `haystack` between quotes (`'` or `‘`...`’`).
/// A plain loop: this runs once per build, and the library's substring
/// search costs the build script more compile time than it could save.
fn quotes(haystack: &str, text: &str) -> bool {
    let (bytes, text) = (haystack.as_bytes(), text.as_bytes());
    let mut at = 0;
    while at + text.len() <= bytes.len() {
        if &bytes[at..at + text.len()] == text {
            let before = &bytes[..at];
            let after = &bytes[at + text.len()..];
            if (before.ends_with(b"'") && after.starts_with(b"'"))
                || (before.ends_with("\u{2018}".as_bytes())
                    && after.starts_with("\u{2019}".as_bytes()))
            {
                return true;
            }
        }
        at += 1;
    }
    false
}
