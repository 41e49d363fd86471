//! Compiles the C++ engine under `engine/` into a static archive and links
//! it, with the C++ runtime, into the macro.
//!
//! What is compiled, and how, is the build plan of `plan.txt` (plan.rs):
//! the shipped sources are grouped into a few unity units (unity.rs), one
//! per job cargo grants this script, within the plan's bounds, and at least
//! one per optimisation level; each unit is one compile of its sources
//! (compiler.rs, `Compiler::compile`). First a probe checks the compiler
//! (compiler.rs; its two runs go while the sources are read), and no unit
//! starts before it ends; then as many units run at once as there are
//! jobs. The units made, with their full commands, are written to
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
use std::process::{self, Child, Command, Stdio};

use compiler::Compiler;
use plan::{Level, Plan};

const ARCHIVE_NAME: &str = "libquarm_engine.a";

// The build script's own compile is on the critical path of the derive's
// build, so it is written for a short compile: plain loops and functions
// instead of iterator chains, closures and library algorithms (each a
// generic instantiation), and a failure ends the process where it is found
// (`fail`) instead of travelling back up as a `Result` through every
// caller's cleanup code.

/// Reports why the build cannot go on, once, and ends it. Nothing is left
/// running: the callers stop their compiles first, and the archive of an
/// earlier build is removed before anything can fail.
pub fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    process::exit(1)
}

/// The failure to write the build's files into `dir`.
pub fn unwritable(dir: &Path, error: &std::io::Error) -> ! {
    fail(&format!(
        "cannot write the engine's build files into `{}`: {error}",
        dir.display()
    ))
}

fn main() {
    let manifest_dir = PathBuf::from(env::cargo("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::cargo("OUT_DIR"));
    let host = env::cargo("HOST");
    let engine = manifest_dir.join("engine");
    let plan = match Plan::parse(include_str!("plan.txt")) {
        Ok(plan) => plan,
        Err(message) => fail(&message),
    };

    // A stale archive must not outlive a failed build.
    let archive = out_dir.join(ARCHIVE_NAME);
    remove_if_present(&archive, &out_dir);

    let mut compiler = Compiler::from_env(&host, &plan);
    let build_dir = out_dir.join("engine");
    if let Err(e) = fs::create_dir_all(&build_dir) {
        unwritable(&out_dir, &e);
    }
    // The compiler checks itself while the sources are read.
    let probe = compiler.start_probe(&build_dir, &plan);
    let shipped = match unity::collect(&engine, &plan) {
        Ok(shipped) => shipped,
        Err(e) => {
            probe.stop();
            fail(&format!(
                "cannot read the engine sources in `{}`: {e}",
                engine.display()
            ))
        }
    };
    // Only what is compiled reruns the build: not the engine's tests, tools
    // or documents. (The plan itself is part of this script.)
    let mut watched = String::new();
    for file in &shipped.files {
        watched.push_str("cargo:rerun-if-changed=");
        watched.push_str(&compiler::text(&engine.join(file)));
        watched.push('\n');
    }
    print!("{watched}");
    if shipped.sources.is_empty() {
        probe.stop();
        fail(&format!("no engine sources under `{}`", engine.display()));
    }
    compiler.finish_probe(probe, &plan);
    let jobs = job_count(plan.max_units);
    let units = plan_units(&plan, &compiler, &engine, &build_dir, &shipped, jobs);
    write_manifest(&compiler, &engine, &build_dir, &shipped, &units);
    for batch in units.chunks(jobs) {
        compile_batch(&compiler, &build_dir, batch);
    }
    write_archive(&host, &archive, &units);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quarm_engine");
    let target_os = env::cargo("CARGO_CFG_TARGET_OS");
    let libcxx = matches!(target_os.as_str(), "macos" | "ios" | "freebsd" | "openbsd")
        || compiler.uses_libcxx();
    let cxx_library = if libcxx { "c++" } else { "stdc++" };
    println!("cargo:rustc-link-lib=dylib={cxx_library}");
    if target_os == "linux" {
        // Undefined symbols become link errors instead of load failures in rustc.
        println!("cargo:rustc-link-arg=-Wl,-z,defs");
    }
}

struct Unit {
    /// `unity_<k>`: the unit's files in the build directory are `<name>.o`
    /// and `<name>.log` (the compiler's diagnostics).
    name: String,
    level: Level,
    sources: Vec<String>,
    /// The whole command line of the compile, program first.
    command: Vec<String>,
    object: PathBuf,
    log: PathBuf,
}

/// Groups the engine's sources into units, about one per job.
fn plan_units(
    plan: &Plan,
    compiler: &Compiler,
    engine: &Path,
    build_dir: &Path,
    shipped: &unity::Shipped,
    jobs: usize,
) -> Vec<Unit> {
    let mut units = Vec::new();
    for group in &mut unity::units(plan, &shipped.sources, jobs) {
        let name = format!("unity_{}", units.len());
        let object = build_dir.join(format!("{name}.o"));
        let flags = compiler.unit_flags(&plan.level(group.level).flag);
        units.push(Unit {
            command: compiler.compile(&flags, engine, &group.sources, &object),
            log: build_dir.join(format!("{name}.log")),
            object,
            name,
            level: group.level,
            sources: std::mem::take(&mut group.sources),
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
) {
    let mut text =
        String::from("# The engine's units as quarm_derive's build script compiled them.\n");
    line(&mut text, &["engine", &compiler::text(engine)]);
    line(
        &mut text,
        &["compiler", compiler.family.name(), &compiler.version],
    );
    for file in &shipped.files {
        line(&mut text, &["file", file]);
    }
    for unit in units {
        line(&mut text, &["unit", &unit.name, unit.level.name()]);
        for source in &unit.sources {
            line(&mut text, &["source", &unit.name, source]);
        }
        line(
            &mut text,
            &["command", &unit.name, &words::join(&unit.command, " ")],
        );
    }
    if let Err(e) = fs::write(build_dir.join("manifest.txt"), text) {
        unwritable(build_dir, &e);
    }
}

/// Appends one manifest line: the words, separated by spaces.
fn line(text: &mut String, words: &[&str]) {
    let mut first = true;
    for word in words {
        if !first {
            text.push(' ');
        }
        text.push_str(word);
        first = false;
    }
    text.push('\n');
}

/// The jobs cargo grants (`NUM_JOBS`, from `-j`), within 1..=max_units.
fn job_count(max_units: usize) -> usize {
    let jobs = match plan::number(&env::cargo("NUM_JOBS")) {
        Some(jobs) => jobs,
        None => std::thread::available_parallelism().map_or(1, usize::from),
    };
    jobs.clamp(1, max_units)
}

/// Compiles a batch of units, all started at once (a batch has no more
/// units than jobs); each unit's diagnostics go to its log file. Reports
/// every failing unit's diagnostics. No compiler outlives a failed build
/// and writes an object later: the compiles still running are stopped.
fn compile_batch(compiler: &Compiler, build_dir: &Path, batch: &[Unit]) {
    let mut running: Vec<Child> = Vec::new();
    for unit in batch {
        let log = match File::create(&unit.log) {
            Ok(log) => log,
            Err(e) => {
                stop(&mut running);
                unwritable(build_dir, &e)
            }
        };
        // Nothing is read from stdin, and stdout is dropped: cargo reads
        // the build script's stdout.
        let mut command = Command::new(&unit.command[0]);
        command
            .args(&unit.command[1..])
            .stdin(Stdio::null())
            .stdout(Stdio::null())
            .stderr(log);
        match command.spawn() {
            Ok(child) => running.push(child),
            Err(e) => {
                stop(&mut running);
                compiler.cannot_run(&e)
            }
        }
    }
    let mut failures = Vec::new();
    for k in 0..batch.len() {
        let status = match running[k].wait() {
            Ok(status) => status,
            Err(e) => {
                stop(&mut running);
                compiler.cannot_run(&e)
            }
        };
        let unit = &batch[k];
        let log = fs::read(&unit.log).unwrap_or_default();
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
    if !failures.is_empty() {
        fail(&format!(
            "{}\n{} of {} engine units failed to compile with {}",
            words::join(&failures, "\n"),
            failures.len(),
            batch.len(),
            compiler.origin
        ));
    }
}

/// Stops the compiles still running and waits for them to end.
fn stop(running: &mut [Child]) {
    for child in running {
        let _ = child.kill();
        let _ = child.wait();
    }
}

/// Archives the objects under a temporary name and renames it into place,
/// so the archive is there only when it is complete.
fn write_archive(host: &str, archive: &Path, units: &[Unit]) {
    let (text, origin) = match env::for_host("AR", host) {
        Some(set) => (set.value, format!("from {}", set.name)),
        None => ("ar".to_string(), "the default".to_string()),
    };
    let command = match words::split(&text) {
        Ok(command) => command,
        Err(e) => fail(&format!("cannot read the archiver ({origin}): {e}")),
    };
    if command.is_empty() {
        fail(&format!("the archiver is empty ({origin})"));
    }
    let partial = archive.with_extension("a.partial");
    let dir = archive.parent().expect("archive in a directory");
    // `ar` adds to an existing archive; a leftover member would survive.
    remove_if_present(&partial, dir);
    let mut run = Command::new(&command[0]);
    run.args(&command[1..]).arg("crs").arg(&partial);
    for unit in units {
        run.arg(&unit.object);
    }
    let output = match run.output() {
        Ok(output) => output,
        Err(e) => fail(&format!(
            "cannot run the archiver `{}` ({origin}): {e}; set AR",
            command[0]
        )),
    };
    if !output.status.success() {
        let _ = fs::remove_file(&partial);
        fail(&format!(
            "archiving the engine with `{text}` failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    if let Err(e) = fs::rename(&partial, archive) {
        unwritable(dir, &e);
    }
}

/// Removes the file at `path` (in `dir`) if there is one.
fn remove_if_present(path: &Path, dir: &Path) {
    if let Err(e) = fs::remove_file(path) {
        if e.kind() != std::io::ErrorKind::NotFound {
            unwritable(dir, &e);
        }
    }
}
