//! Compiles the C++ engine under `engine/` with the system C++ compiler into
//! a static archive and links it, with the C++ runtime, into the macro.
//!
//! Compiler: `$CXX`, else `c++`. `$CXXFLAGS` is honoured; `-std=c++20`,
//! `-fPIC` (the macro is a shared object) and `-fno-lto` (an archive of
//! compiler IR would not link) always come last so they win. Archiver:
//! `$AR`, else `ar`. Translation units compile in parallel, up to the jobs
//! cargo grants this script.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

/// Optimisation level of the engine. `-O1` keeps the clean build close to
/// `-O0` while expanding about as fast as `-O2` (bench/bridge/README.md).
const OPT_LEVEL: &str = "-O1";

/// Directories of the engine that hold no part of the shipped library.
const EXCLUDED_DIRS: [&str; 4] = ["tools", "bench", "fuzz", "testing"];

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let engine = manifest_dir.join("engine");

    println!("cargo:rerun-if-changed={}", engine.display());
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut sources = Vec::new();
    collect_sources(&engine, &engine, &mut sources);
    sources.sort();
    if sources.is_empty() {
        panic!("no engine sources under {}", engine.display());
    }

    let compiler = env::var("CXX").unwrap_or_else(|_| "c++".to_string());
    let user_flags: Vec<String> = env::var("CXXFLAGS")
        .unwrap_or_default()
        .split_whitespace()
        .map(str::to_string)
        .collect();
    let obj_dir = out_dir.join("obj");
    fs::create_dir_all(&obj_dir).expect("create object directory");

    let units: Vec<Unit> = sources
        .iter()
        .map(|source| Unit {
            object: obj_dir.join(object_name(&engine, source)),
            source: source.clone(),
        })
        .collect();
    let flags = CompileFlags {
        compiler,
        user_flags,
        include_dir: engine.clone(),
    };
    compile_all(&flags, &units, job_count());

    let archive = out_dir.join("libquarm_engine.a");
    // `ar` adds to an existing archive; a stale member would survive.
    if archive.exists() {
        fs::remove_file(&archive).expect("remove old engine archive");
    }
    let archiver = env::var("AR").unwrap_or_else(|_| "ar".to_string());
    let mut ar = Command::new(&archiver);
    ar.arg("crs").arg(&archive);
    ar.args(units.iter().map(|u| &u.object));
    run(&mut ar, &format!("archiving the engine with `{archiver}`"));

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quarm_engine");
    let target_os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let libcxx = flags.user_flags.iter().any(|f| f == "-stdlib=libc++");
    match target_os.as_str() {
        "macos" | "ios" | "freebsd" | "openbsd" => println!("cargo:rustc-link-lib=dylib=c++"),
        _ if libcxx => println!("cargo:rustc-link-lib=dylib=c++"),
        _ => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
    if target_os == "linux" {
        // Undefined symbols become link errors instead of load failures in rustc.
        println!("cargo:rustc-link-arg=-Wl,-z,defs");
    }
}

struct Unit {
    source: PathBuf,
    object: PathBuf,
}

struct CompileFlags {
    compiler: String,
    user_flags: Vec<String>,
    include_dir: PathBuf,
}

fn collect_sources(engine: &Path, dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        let name = path
            .file_name()
            .and_then(|n| n.to_str())
            .unwrap_or_default()
            .to_string();
        if path.is_dir() {
            let top_level = path.parent() == Some(engine);
            if !(top_level && EXCLUDED_DIRS.contains(&name.as_str())) {
                collect_sources(engine, &path, out);
            }
        } else if name.ends_with(".cpp") && !name.ends_with("_test.cpp") {
            out.push(path);
        }
    }
}

/// `syntax/lexer.cpp` -> `syntax_lexer.o`: unique because `_` never starts a
/// directory name of the engine.
fn object_name(engine: &Path, source: &Path) -> String {
    let relative = source.strip_prefix(engine).expect("source inside engine");
    let mut name = relative
        .with_extension("")
        .to_string_lossy()
        .replace(['/', '\\'], "__");
    name.push_str(".o");
    name
}

fn job_count() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(usize::from))
        .unwrap_or(1)
        .max(1)
}

/// Compiles every unit, `jobs` compiler processes at a time; reports every
/// failing unit's diagnostics before giving up.
fn compile_all(flags: &CompileFlags, units: &[Unit], jobs: usize) {
    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs.min(units.len()) {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                let Some(unit) = units.get(index) else { break };
                if let Err(message) = compile(flags, unit) {
                    failures.lock().expect("failure list").push(message);
                }
            });
        }
    });
    let failures = failures.into_inner().expect("failure list");
    if !failures.is_empty() {
        for message in &failures {
            eprintln!("{message}");
        }
        panic!("{} engine source file(s) failed to compile", failures.len());
    }
}

fn compile(flags: &CompileFlags, unit: &Unit) -> Result<(), String> {
    let mut command = Command::new(&flags.compiler);
    command
        .arg(OPT_LEVEL)
        .args(&flags.user_flags)
        .args(["-std=c++20", "-fPIC", "-fno-lto"])
        .arg("-I")
        .arg(&flags.include_dir)
        .arg("-c")
        .arg(&unit.source)
        .arg("-o")
        .arg(&unit.object);
    let output = command.output().map_err(|e| {
        format!(
            "cannot run the C++ compiler `{}`: {e} (set CXX)",
            flags.compiler
        )
    })?;
    if output.status.success() {
        // Warnings go to the build log, which cargo shows with -vv.
        if !output.stderr.is_empty() {
            eprintln!("{}", String::from_utf8_lossy(&output.stderr));
        }
        Ok(())
    } else {
        Err(format!(
            "compiling {} failed ({}):\n{}",
            unit.source.display(),
            output.status,
            String::from_utf8_lossy(&output.stderr)
        ))
    }
}

fn run(command: &mut Command, what: &str) {
    let output = command.output().unwrap_or_else(|e| panic!("{what}: {e}"));
    if !output.status.success() {
        panic!(
            "{what} failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        );
    }
}
