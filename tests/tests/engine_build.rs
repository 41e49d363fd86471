//! The derive's build script as a user's build meets it: the compiler it is
//! given and the flags it is given decide how the engine is compiled. Each
//! case builds `quarm_derive` with cargo into a target directory of its own
//! and reads back what the build script printed and the manifest of the
//! units it compiled (`OUT_DIR/engine/manifest.txt`).
#![cfg(unix)]

use std::fs;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The tuning flag the stand-in for an older GCC does not know.
const REFUSED: &str = "-fno-ipa-reference-addressable";

struct Build {
    success: bool,
    /// What cargo printed (the build script's warnings among it).
    stderr: String,
    /// The `command` lines of the manifest.
    commands: Vec<String>,
}

/// Builds quarm_derive in `target` with the variables `vars` (every other
/// compiler variable removed).
fn build(target: &Path, vars: &[(&str, &str)]) -> Build {
    let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let mut command = Command::new(cargo);
    command
        .args(["build", "--offline", "-p", "quarm_derive", "--target-dir"])
        .arg(target)
        .arg("--manifest-path")
        .arg(workspace.join("Cargo.toml"));
    for var in [
        "CXX",
        "HOST_CXX",
        "CXXFLAGS",
        "HOST_CXXFLAGS",
        "CPPFLAGS",
        "HOST_CPPFLAGS",
    ] {
        command.env_remove(var);
    }
    command.envs(vars.iter().copied());
    let output = command.output().expect("cargo runs");
    let mut commands = Vec::new();
    for entry in fs::read_dir(target.join("debug/build"))
        .into_iter()
        .flatten()
    {
        let manifest = entry.unwrap().path().join("out/engine/manifest.txt");
        if let Ok(text) = fs::read_to_string(manifest) {
            for line in text.lines().filter(|l| l.starts_with("command ")) {
                commands.push(line.to_string());
            }
        }
    }
    Build {
        success: output.status.success(),
        stderr: String::from_utf8_lossy(&output.stderr).into_owned(),
        commands,
    }
}

/// A compiler that refuses `REFUSED` as an older GCC would and otherwise
/// runs `c++`.
fn older_gcc(dir: &Path) -> PathBuf {
    let path = dir.join("older-g++");
    let script = format!(
        "#!/bin/sh\n\
         for a in \"$@\"; do\n\
         if [ \"$a\" = {REFUSED} ]; then\n\
         echo \"g++: error: unrecognized command-line option '{REFUSED}'\" >&2\n\
         exit 1\n\
         fi\n\
         done\n\
         exec c++ \"$@\"\n"
    );
    fs::write(&path, script).unwrap();
    fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).unwrap();
    path
}

/// A compiler that names itself neither GCC nor clang to the probe and
/// refuses GCC's tuning flags as another compiler would; otherwise it runs
/// `c++`.
fn other_compiler(dir: &Path) -> PathBuf {
    let path = dir.join("other-c++");
    let script = "#!/bin/sh\n\
         out=\n\
         next=\n\
         for a in \"$@\"; do\n\
         if [ -n \"$next\" ]; then out=$a; next=; fi\n\
         [ \"$a\" = -o ] && next=1\n\
         case \"$a\" in\n\
         *identify.cpp) identify=1 ;;\n\
         -fno-tree-ch) echo \"error: unknown argument: '-fno-tree-ch'\" >&2; exit 1 ;;\n\
         esac\n\
         done\n\
         if [ -n \"$identify\" ]; then echo 'quarm-compiler other 0' >\"$out\"; exit 0; fi\n\
         exec c++ \"$@\"\n";
    fs::write(&path, script).unwrap();
    fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).unwrap();
    path
}

fn is_gcc() -> bool {
    let output = Command::new("c++")
        .args(["-dM", "-E", "-x", "c++", "/dev/null"])
        .output();
    output.is_ok_and(|o| {
        let macros = String::from_utf8_lossy(&o.stdout);
        macros.contains("__GNUC__") && !macros.contains("__clang__")
    })
}

#[test]
fn the_engine_builds_with_the_flags_the_compiler_takes_and_the_level_the_user_asks() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("engine_build");
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).unwrap();
    let target = dir.join("target");

    // A level in CXXFLAGS replaces the built-in levels and their tuning.
    let leveled = build(&target, &[("CXXFLAGS", "-O0")]);
    assert!(leveled.success, "{}", leveled.stderr);
    assert!(leveled.commands.len() >= 2, "{:?}", leveled.commands);
    for command in &leveled.commands {
        let words: Vec<&str> = command.split(' ').collect();
        assert!(words.contains(&"-O0"), "{command}");
        for built_in in ["-O1", "-Og", "-fno-tree-ch", "-fno-tree-pta"] {
            assert!(!words.contains(&built_in), "{command}");
        }
    }

    // A compiler other than GCC gets the standard flags only, without a
    // warning: the probe's check, started with the flags a GCC would get,
    // runs again without them.
    let other = other_compiler(&dir);
    let plain = build(&target, &[("CXX", other.to_str().unwrap())]);
    assert!(plain.success, "{}", plain.stderr);
    assert!(
        !plain.stderr.contains("refuses the tuning flags"),
        "{}",
        plain.stderr
    );
    assert!(plain.commands.len() >= 2, "{:?}", plain.commands);
    for command in &plain.commands {
        let words: Vec<&str> = command.split(' ').collect();
        assert!(
            words.contains(&"-O1") || words.contains(&"-O0"),
            "{command}"
        );
        for tuning in [
            "-fno-tree-ch",
            "--param=max-inline-insns-single=10",
            REFUSED,
        ] {
            assert!(!words.contains(&tuning), "{command}");
        }
    }

    if !is_gcc() {
        eprintln!("c++ is not GCC: the tuning flags are never tried");
        return;
    }
    // A GCC that refuses one tuning flag still builds the engine, without
    // that flag and with the others, and says so once.
    let older = older_gcc(&dir);
    let tuned = build(&target, &[("CXX", older.to_str().unwrap())]);
    assert!(tuned.success, "{}", tuned.stderr);
    let warnings: Vec<&str> = tuned
        .stderr
        .lines()
        .filter(|l| l.contains("refuses the tuning flags"))
        .collect();
    assert_eq!(warnings.len(), 1, "{}", tuned.stderr);
    assert!(
        warnings[0].contains(&format!("`{REFUSED}`")),
        "{}",
        warnings[0]
    );
    assert!(!tuned.commands.is_empty());
    for command in &tuned.commands {
        let words: Vec<&str> = command.split(' ').collect();
        assert!(!words.contains(&REFUSED), "{command}");
        assert!(words.contains(&"-fno-tree-ch"), "{command}");
        assert!(
            words.contains(&"-O1") || words.contains(&"-O0"),
            "{command}"
        );
    }
    let _ = fs::remove_dir_all(&dir);
}
