//! The environment variables the build reads, looked up the way the
//! ecosystem's C/C++ build helpers do, each registered with cargo so that a
//! change reruns the build.

use std::env;

/// A variable that cargo sets for every build script; empty when unset.
pub fn cargo(name: &str) -> String {
    env::var(name).unwrap_or_default()
}

/// Reads a user variable and tells cargo to rerun the build when it changes.
fn user(name: &str) -> Option<String> {
    println!("cargo:rerun-if-env-changed={name}");
    env::var(name).ok()
}

/// The first set of `NAME_<host>`, `NAME_<host_with_underscores>`,
/// `HOST_NAME`, `NAME`. The engine is linked into the compiler's own
/// process, so it is always built for the host: the host triple's forms
/// and the `HOST_` prefix apply, never the `TARGET_` one. Every candidate
/// is registered: setting a more specific one later must rerun the build
/// too.
pub fn for_host(name: &str, host: &str) -> Option<Setting> {
    let mut underscored = String::new();
    for c in host.chars() {
        underscored.push(if c == '-' { '_' } else { c });
    }
    let mut found = None;
    look(&mut found, format!("{name}_{host}"));
    look(&mut found, format!("{name}_{underscored}"));
    look(&mut found, format!("HOST_{name}"));
    look(&mut found, name.to_string());
    found
}

/// Registers `candidate` and takes its value unless one was found before.
fn look(found: &mut Option<Setting>, candidate: String) {
    let value = user(&candidate);
    if let (None, Some(value)) = (&found, value) {
        *found = Some(Setting {
            name: candidate,
            value,
        });
    }
}

/// A variable that was set: its name (for messages) and value.
pub struct Setting {
    pub name: String,
    pub value: String,
}
