//! Where the test documents are: `tests/data/` of the repository. The
//! published package leaves them out (they are most of its size), so run
//! from an unpacked package the tests that read them say so and pass over
//! them; in a checkout a missing document is a failure.

use std::path::{Path, PathBuf};

/// The path of `relative` under `tests/data/`, or `None`, with a note on
/// stderr, when the tests run from the published package.
pub fn path(relative: &str) -> Option<PathBuf> {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let data = root.join("tests/data");
    // `cargo package` keeps the original manifest as Cargo.toml.orig.
    if !data.exists() && root.join("Cargo.toml.orig").exists() {
        eprintln!(
            "skipped: tests/data/{relative} is not part of the quarm_json package; \
             run the tests from the repository to read it"
        );
        return None;
    }
    Some(data.join(relative))
}
