//! The flags of an engine compile, decided from the plan, the compiler's
//! family and the user's flags. Pure, so the tests can check each rule.

/// The compiler family, as its predefined macros name it.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub enum Family {
    Gcc,
    Clang,
    Other,
}

/// What the identifying preprocessor run printed: a line
/// `quarm-compiler <family> <major version>` (see `IDENTIFY` in
/// compiler.rs). The version is kept for the manifest.
pub fn read_identity(preprocessed: &str) -> (Family, String) {
    for line in preprocessed.split('\n') {
        let mut words = line.split(' ').filter(|w| !w.is_empty());
        if words.next() != Some("quarm-compiler") {
            continue;
        }
        let family = match words.next() {
            Some("gcc") => Family::Gcc,
            Some("clang") => Family::Clang,
            _ => Family::Other,
        };
        return (family, words.next().unwrap_or("?").to_string());
    }
    (Family::Other, "?".to_string())
}

/// Whether `flag` chooses an optimisation level (`-O`, `-O2`, `-Os`,
/// `-Og`, `-Ofast`, ...).
pub fn is_opt_level(flag: &str) -> bool {
    match flag.strip_prefix("-O") {
        Some(rest) => {
            rest.is_empty()
                || rest.bytes().all(|b| b.is_ascii_digit())
                || matches!(rest, "s" | "z" | "g" | "fast")
        }
        None => false,
    }
}

/// The tuning flags to try: the plan's GCC flags for GCC when the user
/// leaves the level to the plan, else none. They were measured on GCC and
/// tune the built-in levels only.
pub fn tuning_candidates(
    family: Family,
    user_flags: &[String],
    gcc_tuning: &[String],
) -> Vec<String> {
    if family == Family::Gcc && !user_flags.iter().any(|f| is_opt_level(f)) {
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
    if !user_flags.iter().any(|f| is_opt_level(f)) {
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
    let quoted = |text: &str| quotes(diagnostics, text);
    let mut named = Vec::new();
    for flag in tried {
        let param = flag
            .strip_prefix("--param=")
            .map(|param| param.split('=').next().unwrap_or(param));
        if quoted(flag) || param.is_some_and(quoted) {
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
