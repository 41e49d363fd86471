//! Shared by the tests that run rustc themselves: the workspace libraries
//! that cargo built, as rustc arguments.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

/// `--extern` arguments for `crates` and `-L dependency=` arguments for
/// their directories, after building the library of the crate at
/// `manifest_dir` with cargo (a no-op after `cargo test` built it).
pub fn link_args(manifest_dir: &Path, crates: &[&str]) -> Vec<String> {
    let artifacts = build_dependencies(manifest_dir);
    let mut link_args = Vec::new();
    let mut dependency_dirs = Vec::new();
    for &name in crates {
        let rlib = artifacts
            .iter()
            .find(|(crate_name, _)| crate_name == name)
            .map(|(_, path)| path.clone())
            .unwrap_or_else(|| panic!("cargo reported no library for `{name}`"));
        let dir = rlib.parent().unwrap().to_path_buf();
        if !dependency_dirs.contains(&dir) {
            dependency_dirs.push(dir);
        }
        link_args.push("--extern".to_string());
        link_args.push(format!("{name}={}", rlib.display()));
    }
    for dir in dependency_dirs {
        link_args.push("-L".to_string());
        link_args.push(format!("dependency={}", dir.display()));
    }
    link_args
}

/// Builds the library of the crate at `manifest_dir` with cargo and returns
/// each library it reports as (crate name, rlib).
fn build_dependencies(manifest_dir: &Path) -> Vec<(String, PathBuf)> {
    let cargo = env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let exe = env::current_exe().unwrap();
    // <target>/<profile>/deps/<test binary>
    let profile_dir = exe
        .parent()
        .and_then(Path::parent)
        .expect("test binary in target/<profile>/deps");
    let target_dir = profile_dir.parent().expect("target directory");
    let mut command = Command::new(cargo);
    command
        .current_dir(manifest_dir)
        .args([
            "build",
            "--offline",
            "--lib",
            "--message-format=json",
            "--manifest-path",
        ])
        .arg(manifest_dir.join("Cargo.toml"))
        .arg("--target-dir")
        .arg(target_dir);
    if profile_dir.file_name().is_some_and(|p| p == "release") {
        command.arg("--release");
    }
    let output = command.output().expect("running cargo");
    assert!(
        output.status.success(),
        "cargo build of the test crate failed:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    String::from_utf8_lossy(&output.stdout)
        .lines()
        .filter(|line| line.contains("\"reason\":\"compiler-artifact\""))
        .filter_map(rlib_of_artifact)
        .collect()
}

/// The crate name and `.rlib` of one cargo artifact message, read without a
/// JSON parser: the fields are plain strings in cargo's fixed layout.
fn rlib_of_artifact(line: &str) -> Option<(String, PathBuf)> {
    let target = &line[line.find("\"target\":")?..];
    let name_start = target.find("\"name\":\"")? + "\"name\":\"".len();
    let name = &target[name_start..name_start + target[name_start..].find('"')?];
    let files = &line[line.find("\"filenames\":[")? + "\"filenames\":[".len()..];
    let files = &files[..files.find(']')?];
    let rlib = files
        .split('"')
        .find(|f| f.ends_with(".rlib"))
        .map(PathBuf::from)?;
    Some((name.to_string(), rlib))
}
