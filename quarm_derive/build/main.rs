//! Compiles the C++ engine under `engine/` into a static archive and links
//! it, with the C++ runtime, into the macro.
//!
//! The sources are compiled as a few unity units (unity.rs), one per job
//! cargo grants this script, at most `MAX_UNITS`, and at least one per
//! optimisation level; as many run at once as there are jobs, the first of
//! them while a probe checks the compiler (compiler.rs). Compiler: `CXX` (with the host forms
//! `CXX_<host>`, `HOST_CXX`; a wrapper such as `ccache g++` is split like a
//! shell word list), else `c++`. `CPPFLAGS` and `CXXFLAGS` (same forms) are
//! honoured; `-std=c++20`, `-fPIC` and `-fno-lto` always come last so they
//! win. Archiver: `AR` (same forms), else `ar`. Any failure is one error
//! message naming the cause, and no archive is left behind that a later
//! link could pick up.

mod compiler;
mod env;
mod unity;
mod words;

use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command};
use std::thread;

use compiler::Compiler;
use unity::Level;

/// More units than this save little wall time and parse the headers again.
const MAX_UNITS: usize = 8;

/// Directories of the engine that hold no part of the shipped library.
const EXCLUDED_DIRS: [&str; 4] = ["tools", "bench", "fuzz", "testing"];

const ARCHIVE_NAME: &str = "libquarm_engine.a";

/// A reason the build cannot go on, printed once as it is.
pub struct Failure(pub String);

impl Failure {
    pub fn unwritable(dir: &Path, error: &std::io::Error) -> Failure {
        Failure(format!(
            "cannot write the engine's build files into `{}`: {error}",
            dir.display()
        ))
    }
}

fn main() {
    if let Err(Failure(message)) = build() {
        eprintln!("error: {message}");
        process::exit(1);
    }
}

fn build() -> Result<(), Failure> {
    let manifest_dir = PathBuf::from(env::cargo("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::cargo("OUT_DIR").expect("OUT_DIR"));
    let host = env::cargo("HOST").expect("HOST");
    let engine = manifest_dir.join("engine");
    println!("cargo:rerun-if-changed={}", engine.display());

    // A stale archive must not outlive a failed build.
    let archive = out_dir.join(ARCHIVE_NAME);
    remove_if_present(&archive).map_err(|e| Failure::unwritable(&out_dir, &e))?;

    let mut compiler = Compiler::from_env(&host)?;
    let build_dir = out_dir.join("engine");
    fs::create_dir_all(&build_dir).map_err(|e| Failure::unwritable(&out_dir, &e))?;
    let probe = compiler.start_probe(&build_dir)?;
    let jobs = job_count();
    let units = match write_units(&engine, &build_dir, jobs) {
        Ok(units) => units,
        Err(failure) => {
            // A compiler that cannot compile C++20 is the first thing to fix.
            compiler.finish_probe(probe)?;
            return Err(failure);
        }
    };
    let mut probe = Some(probe);
    for batch in units.chunks(jobs) {
        let mut running = Running::start(&compiler, &engine, batch)?;
        if let Some(probe) = probe.take() {
            if compiler.finish_probe(probe)? {
                // The units started with the tuning flags, which the compiler refuses.
                running.stop();
                running = Running::start(&compiler, &engine, batch)?;
            }
        }
        running.finish(&compiler)?;
    }
    write_archive(&host, &archive, &units)?;

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quarm_engine");
    let target_os = env::cargo("CARGO_CFG_TARGET_OS").unwrap_or_default();
    match target_os.as_str() {
        "macos" | "ios" | "freebsd" | "openbsd" => println!("cargo:rustc-link-lib=dylib=c++"),
        _ if compiler.uses_libcxx() => println!("cargo:rustc-link-lib=dylib=c++"),
        _ => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
    if target_os == "linux" {
        // Undefined symbols become link errors instead of load failures in rustc.
        println!("cargo:rustc-link-arg=-Wl,-z,defs");
    }
    Ok(())
}

struct Unit {
    level: Level,
    source: PathBuf,
    object: PathBuf,
    /// The compiler's diagnostics.
    log: PathBuf,
}

/// Groups the engine's sources into unity files in `build_dir`, about one
/// per job.
fn write_units(engine: &Path, build_dir: &Path, jobs: usize) -> Result<Vec<Unit>, Failure> {
    let sources = unity::collect(engine, &EXCLUDED_DIRS).map_err(|e| {
        Failure(format!(
            "cannot read the engine sources in `{}`: {e}",
            engine.display()
        ))
    })?;
    if sources.is_empty() {
        return Err(Failure(format!(
            "no engine sources under `{}`",
            engine.display()
        )));
    }
    let mut units = Vec::new();
    for group in unity::plan(&sources, jobs) {
        let k = units.len();
        let source = build_dir.join(format!("unity_{k}.cpp"));
        fs::write(&source, unity::unity_text(&group.sources))
            .map_err(|e| Failure::unwritable(build_dir, &e))?;
        units.push(Unit {
            level: group.level,
            source,
            object: build_dir.join(format!("unity_{k}.o")),
            log: build_dir.join(format!("unity_{k}.log")),
        });
    }
    Ok(units)
}

/// The jobs cargo grants (`NUM_JOBS`, from `-j`), within 1..=MAX_UNITS.
fn job_count() -> usize {
    env::cargo("NUM_JOBS")
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(usize::from))
        .unwrap_or(1)
        .clamp(1, MAX_UNITS)
}

/// The compiles of a batch of units, all started at once (a batch has no
/// more units than jobs); each unit's diagnostics go to its log file. Dropping it stops
/// the compiles that are still running, so no compiler outlives a failed
/// build and writes an object later.
struct Running<'a> {
    /// Per unit, the compiler, or why it could not be started.
    compiles: Vec<(&'a Unit, Result<Child, String>)>,
}

impl<'a> Running<'a> {
    fn start(compiler: &Compiler, engine: &Path, units: &'a [Unit]) -> Result<Self, Failure> {
        // Built up in place, so a failure stops the compiles already started.
        let mut running = Running {
            compiles: Vec::new(),
        };
        for unit in units {
            let log = File::create(&unit.log).map_err(|e| {
                Failure::unwritable(unit.log.parent().expect("log in a directory"), &e)
            })?;
            let child = compiler
                .compile(unit.level.flag(), engine, &unit.source, &unit.object)
                .stderr(log)
                .spawn()
                .map_err(|e| compiler.cannot_run(&e).0);
            running.compiles.push((unit, child));
        }
        Ok(running)
    }

    /// Stops every compile still running and waits for it to end.
    fn stop(&mut self) {
        for (_, compile) in &mut self.compiles {
            if let Ok(child) = compile {
                let _ = child.kill();
                let _ = child.wait();
            }
        }
        self.compiles.clear();
    }

    /// Waits for every unit; reports every failing unit's diagnostics.
    fn finish(mut self, compiler: &Compiler) -> Result<(), Failure> {
        let mut failures = Vec::new();
        for (unit, compile) in &mut self.compiles {
            let child = match compile {
                Ok(child) => child,
                Err(message) => {
                    failures.push(std::mem::take(message));
                    continue;
                }
            };
            let status = child.wait().map_err(|e| compiler.cannot_run(&e))?;
            let log = fs::read(&unit.log).unwrap_or_default();
            let diagnostics = String::from_utf8_lossy(&log);
            if status.success() {
                // Warnings go to the build log, which cargo shows with -vv.
                if !diagnostics.is_empty() {
                    eprintln!("{diagnostics}");
                }
            } else {
                failures.push(format!(
                    "compiling {} failed ({status}):\n{diagnostics}",
                    unit.source.display()
                ));
            }
        }
        let units = self.compiles.len();
        self.compiles.clear();
        if failures.is_empty() {
            return Ok(());
        }
        Err(Failure(format!(
            "{}\n{} of {units} engine units failed to compile with {}",
            failures.join("\n"),
            failures.len(),
            compiler.origin
        )))
    }
}

impl Drop for Running<'_> {
    fn drop(&mut self) {
        self.stop();
    }
}

/// Archives the objects under a temporary name and renames it into place,
/// so the archive is there only when it is complete.
fn write_archive(host: &str, archive: &Path, units: &[Unit]) -> Result<(), Failure> {
    let (text, origin) = match env::for_host("AR", host) {
        Some(set) => (set.value, format!("from {}", set.name)),
        None => ("ar".to_string(), "the default".to_string()),
    };
    let command = words::split(&text)
        .map_err(|e| Failure(format!("cannot read the archiver ({origin}): {e}")))?;
    let Some((program, leading)) = command.split_first() else {
        return Err(Failure(format!("the archiver is empty ({origin})")));
    };
    let partial = archive.with_extension("a.partial");
    let dir = archive.parent().expect("archive in a directory");
    // `ar` adds to an existing archive; a leftover member would survive.
    remove_if_present(&partial).map_err(|e| Failure::unwritable(dir, &e))?;
    let mut command = Command::new(program);
    command.args(leading).arg("crs").arg(&partial);
    for unit in units {
        command.arg(&unit.object);
    }
    let output = command.output().map_err(|e| {
        Failure(format!(
            "cannot run the archiver `{program}` ({origin}): {e}; set AR"
        ))
    })?;
    if !output.status.success() {
        let _ = fs::remove_file(&partial);
        return Err(Failure(format!(
            "archiving the engine with `{text}` failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        )));
    }
    fs::rename(&partial, archive).map_err(|e| Failure::unwritable(dir, &e))
}

fn remove_if_present(path: &Path) -> std::io::Result<()> {
    match fs::remove_file(path) {
        Err(e) if e.kind() != std::io::ErrorKind::NotFound => Err(e),
        _ => Ok(()),
    }
}
