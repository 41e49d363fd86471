//! The environment variables the build reads, looked up the way the
//! ecosystem's C/C++ build helpers do, each registered with cargo so that a
//! change reruns the build.

use std::env;

/// Reads a variable that cargo sets for every build script.
pub fn cargo(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// Reads a user variable and tells cargo to rerun the build when it changes.
pub fn user(name: &str) -> Option<String> {
    println!("cargo:rerun-if-env-changed={name}");
    env::var(name).ok()
}

/// The first set of `NAME_<host>`, `NAME_<host_with_underscores>`,
/// `HOST_NAME`, `NAME`. The engine is linked into the compiler's own
/// process, so it is always built for the host: the host triple's forms
/// and the `HOST_` prefix apply, never the `TARGET_` one.
pub fn for_host(name: &str, host: &str) -> Option<Setting> {
    let candidates = [
        format!("{name}_{host}"),
        format!("{name}_{}", underscored(host)),
        format!("HOST_{name}"),
        name.to_string(),
    ];
    let mut found = None;
    for candidate in &candidates {
        // Every candidate is registered: setting a more specific one later
        // must rerun the build too.
        let value = user(candidate);
        if let (None, Some(value)) = (&found, value) {
            found = Some(Setting {
                name: candidate.clone(),
                value,
            });
        }
    }
    found
}

/// `text` with every `-` replaced by `_`.
fn underscored(text: &str) -> String {
    let mut result = String::with_capacity(text.len());
    for c in text.chars() {
        result.push(if c == '-' { '_' } else { c });
    }
    result
}

/// A variable that was set: its name (for messages) and value.
pub struct Setting {
    pub name: String,
    pub value: String,
}
