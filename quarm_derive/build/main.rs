//! Compiles the C++ engine under `engine/` into a static archive and links
//! it, with the C++ runtime, into the macro.
//!
//! What is compiled, and how, is the build plan of `plan.txt` (plan.rs):
//! the shipped sources are grouped into a few unity units (unity.rs), one
//! per job cargo grants this script, within the plan's bounds, and at least
//! one per optimisation level; each unit is one compile of its sources
//! (compiler.rs, `Compiler::compile`). First a probe checks the compiler, alone
//! (compiler.rs); then as many units run at once as there are jobs. The
//! units made, with their full commands, are written to
//! `OUT_DIR/engine/manifest.txt`. Compiler: `CXX` (with the host forms
//! `CXX_<host>`, `HOST_CXX`; a wrapper such as `ccache g++` is split like a
//! shell word list), else `c++`. `CPPFLAGS` and `CXXFLAGS` (same forms) are
//! honoured, and a level among them replaces the plan's (flags.rs); the
//! plan's required flags always come last so they win. Archiver: `AR`
//! (same forms), else `ar`. Any failure is one error message naming the
//! cause, and no archive is left behind that a later link could pick up.

mod compiler;
mod env;
mod flags;
mod plan;
mod unity;
mod words;

use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command};
use std::thread;

use compiler::Compiler;
use plan::{Level, Plan};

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
    let plan = Plan::parse(include_str!("plan.txt")).map_err(Failure)?;

    // A stale archive must not outlive a failed build.
    let archive = out_dir.join(ARCHIVE_NAME);
    remove_if_present(&archive).map_err(|e| Failure::unwritable(&out_dir, &e))?;

    let shipped = unity::collect(&engine, &plan).map_err(|e| {
        Failure(format!(
            "cannot read the engine sources in `{}`: {e}",
            engine.display()
        ))
    })?;
    // Only what is compiled reruns the build: not the engine's tests, tools
    // or documents. (The plan itself is part of this script.)
    for file in &shipped.files {
        println!("cargo:rerun-if-changed={}", engine.join(file).display());
    }
    if shipped.sources.is_empty() {
        return Err(Failure(format!(
            "no engine sources under `{}`",
            engine.display()
        )));
    }

    let mut compiler = Compiler::from_env(&host, &plan)?;
    let build_dir = out_dir.join("engine");
    fs::create_dir_all(&build_dir).map_err(|e| Failure::unwritable(&out_dir, &e))?;
    compiler.probe(&build_dir, &plan)?;
    let jobs = job_count(plan.max_units);
    let units = plan_units(&plan, &compiler, &shipped, jobs);
    write_manifest(&compiler, &engine, &build_dir, &shipped, &units)?;
    for batch in units.chunks(jobs) {
        Running::start(&compiler, &engine, &build_dir, batch)?.finish(&compiler)?;
    }
    write_archive(&host, &archive, &build_dir, &units)?;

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
    /// `unity_<k>`: the unit's files in the build directory are `<name>.o`
    /// and `<name>.log` (the compiler's diagnostics).
    name: String,
    level: Level,
    sources: Vec<String>,
    /// The flags of the compile, before its files.
    flags: Vec<String>,
}

impl Unit {
    fn file(&self, extension: &str) -> String {
        format!("{}.{extension}", self.name)
    }
}

/// Groups the engine's sources into units, about one per job.
fn plan_units(
    plan: &Plan,
    compiler: &Compiler,
    shipped: &unity::Shipped,
    jobs: usize,
) -> Vec<Unit> {
    let mut units = Vec::new();
    for group in unity::units(plan, &shipped.sources, jobs) {
        units.push(Unit {
            name: format!("unity_{}", units.len()),
            level: group.level,
            flags: compiler.unit_flags(&plan.level(group.level).flag),
            sources: group.sources,
        });
    }
    units
}

/// Writes `manifest.txt` into the build directory: the engine directory,
/// the compiler the probe found, every shipped file, and per unit its level,
/// its sources and its command, one directive per line. The benchmarks read
/// it to compile the engine exactly as this build does.
fn write_manifest(
    compiler: &Compiler,
    engine: &Path,
    build_dir: &Path,
    shipped: &unity::Shipped,
    units: &[Unit],
) -> Result<(), Failure> {
    let family = match compiler.family {
        flags::Family::Gcc => "gcc",
        flags::Family::Clang => "clang",
        flags::Family::Other => "other",
    };
    let mut text =
        String::from("# The engine's units as quarm_derive's build script compiled them.\n");
    let mut line = |words: &[&str]| {
        for (k, word) in words.iter().enumerate() {
            if k > 0 {
                text.push(' ');
            }
            text.push_str(word);
        }
        text.push('\n');
    };
    line(&["engine", &engine.to_string_lossy()]);
    line(&["compiler", family, &compiler.version]);
    for file in &shipped.files {
        line(&["file", file]);
    }
    for unit in units {
        line(&["unit", &unit.name, unit.level.name()]);
        for source in &unit.sources {
            line(&["source", &unit.name, source]);
        }
        let command = compiler.compile(
            &unit.flags,
            engine,
            &unit.sources,
            &build_dir.join(unit.file("o")),
        );
        let program = command.get_program().to_string_lossy();
        let mut words = vec!["command", &unit.name, &program];
        let args: Vec<_> = command.get_args().map(|a| a.to_string_lossy()).collect();
        for arg in &args {
            words.push(arg);
        }
        line(&words);
    }
    fs::write(build_dir.join("manifest.txt"), text).map_err(|e| Failure::unwritable(build_dir, &e))
}

/// The jobs cargo grants (`NUM_JOBS`, from `-j`), within 1..=max_units.
fn job_count(max_units: usize) -> usize {
    env::cargo("NUM_JOBS")
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(usize::from))
        .unwrap_or(1)
        .clamp(1, max_units)
}

/// The compiles of a batch of units, all started at once (a batch has no
/// more units than jobs); each unit's diagnostics go to its log file. Dropping it stops
/// the compiles that are still running, so no compiler outlives a failed
/// build and writes an object later.
struct Running<'a> {
    /// Per unit, the compiler, or why it could not be started.
    compiles: Vec<(&'a Unit, Result<Child, String>)>,
    build_dir: PathBuf,
}

impl<'a> Running<'a> {
    fn start(
        compiler: &Compiler,
        engine: &Path,
        build_dir: &Path,
        units: &'a [Unit],
    ) -> Result<Self, Failure> {
        // Built up in place, so a failure stops the compiles already started.
        let mut running = Running {
            compiles: Vec::new(),
            build_dir: build_dir.to_path_buf(),
        };
        for unit in units {
            let log = File::create(build_dir.join(unit.file("log")))
                .map_err(|e| Failure::unwritable(build_dir, &e))?;
            let child = compiler
                .compile(
                    &unit.flags,
                    engine,
                    &unit.sources,
                    &build_dir.join(unit.file("o")),
                )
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
            let log = fs::read(self.build_dir.join(unit.file("log"))).unwrap_or_default();
            let diagnostics = String::from_utf8_lossy(&log);
            if status.success() {
                // Warnings go to the build log, which cargo shows with -vv.
                if !diagnostics.is_empty() {
                    eprintln!("{diagnostics}");
                }
            } else {
                failures.push(format!(
                    "compiling the engine unit {} ({} sources from {} on) failed ({status}):\n{diagnostics}",
                    unit.name,
                    unit.sources.len(),
                    unit.sources[0]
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
fn write_archive(
    host: &str,
    archive: &Path,
    build_dir: &Path,
    units: &[Unit],
) -> Result<(), Failure> {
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
        command.arg(build_dir.join(unit.file("o")));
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
