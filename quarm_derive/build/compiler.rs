//! The C++ compiler and the flags every engine unit is compiled with, and
//! the probe that checks the compiler before any unit starts.

use std::fs;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Output, Stdio};

use crate::env;
use crate::flags::{self, Family};
use crate::plan::Plan;
use crate::words;
use crate::{fail, unwritable};

pub struct Compiler {
    /// The program and any words before the compiler (`ccache g++`).
    pub command: Vec<String>,
    /// Where the command came from, for messages (`CXX=ccache g++`).
    pub origin: String,
    /// `CPPFLAGS` then `CXXFLAGS`, as make's implicit rule orders them.
    pub user_flags: Vec<String>,
    /// The family and major version the probe found.
    pub family: Family,
    pub version: String,
    /// The plan's tuning flags that the compiler takes (none unless the
    /// probe found GCC and the user leaves the level to the plan).
    pub tuning: Vec<String>,
    /// The flags every command ends with.
    pub required: Vec<String>,
}

impl Compiler {
    /// `CXX` (or its host forms), else `c++`; flags from `CPPFLAGS` and
    /// `CXXFLAGS` (or their host forms).
    pub fn from_env(host: &str, plan: &Plan) -> Compiler {
        let (command, origin) = match env::for_host("CXX", host) {
            Some(set) if !words::trim(&set.value).is_empty() => (
                split_var(&set.name, &set.value),
                format!("{}=`{}`", set.name, set.value),
            ),
            _ => (vec!["c++".to_string()], "the default `c++`".to_string()),
        };
        let mut user_flags = Vec::new();
        for var in &["CPPFLAGS", "CXXFLAGS"] {
            if let Some(set) = env::for_host(var, host) {
                user_flags.append(&mut split_var(&set.name, &set.value));
            }
        }
        Compiler {
            command,
            origin,
            user_flags,
            family: Family::Other,
            version: String::new(),
            tuning: Vec::new(),
            required: plan.required.clone(),
        }
    }

    /// The flags of a unit at `level` (see `flags::unit_flags`).
    pub fn unit_flags(&self, level: &str) -> Vec<String> {
        flags::unit_flags(level, &self.tuning, &self.user_flags, &self.required)
    }

    /// The command line (program first) compiling the engine `sources`
    /// (relative to `engine`, in order) as one unit to `object`, with
    /// `flags`. The unit has no file of its own: the last source is the
    /// compiler's input and the others are `-include`d before it, in order,
    /// which is the same text as a file including them all. So the command
    /// and the preprocessed text name only files under `engine` and the
    /// object, and a compiler cache hits for any target directory; relative
    /// paths in the user's flags keep meaning what they meant (the working
    /// directory is cargo's).
    pub fn compile(
        &self,
        flags: &[String],
        engine: &Path,
        sources: &[String],
        object: &Path,
    ) -> Vec<String> {
        let mut words = self.command.clone();
        words.extend_from_slice(flags);
        words.push("-I".to_string());
        words.push(text(engine));
        if let Some((last, first)) = sources.split_last() {
            for source in first {
                words.push("-include".to_string());
                words.push(text(&engine.join(source)));
            }
            words.push("-c".to_string());
            words.push(text(&engine.join(last)));
        }
        words.push("-o".to_string());
        words.push(text(object));
        words
    }

    /// Whether the flags (or the command, as in `CXX="clang++ -stdlib=libc++"`)
    /// select LLVM's C++ library, which the macro must then link.
    pub fn uses_libcxx(&self) -> bool {
        words::contains(&self.command, "-stdlib=libc++")
            || words::contains(&self.user_flags, "-stdlib=libc++")
    }

    /// Starts checking the compiler, before any unit starts, so that a
    /// missing compiler, a failing wrapper or an old compiler is one clear
    /// error instead of one per unit, and so that no unit is started with
    /// flags the compiler refuses (`finish_probe` ends the check). Two small
    /// runs on files in `dir` (which also proves the build directory
    /// writable), started at once so that they run while the build reads
    /// the engine's sources: the preprocessor names the compiler's family,
    /// and a file that needs C++20 is compiled with the flags of the units
    /// as a GCC would get them (the plan's tuning flags, unless the user
    /// chooses the level). The second run stands if the compiler is GCC or
    /// no tuning flag was tried; otherwise it runs again without them.
    pub fn start_probe(&mut self, dir: &Path, plan: &Plan) -> Probe {
        let identify = dir.join("identify.cpp");
        write(&identify, IDENTIFY, dir);
        write(&dir.join("probe.cpp"), PROBE, dir);
        let mut words = self.command.clone();
        words.extend_from_slice(&self.user_flags);
        words.extend_from_slice(&self.required);
        words.push("-E".to_string());
        words.push("-P".to_string());
        words.push(text(&identify));
        words.push("-o".to_string());
        words.push(text(&dir.join("identify.i")));
        let mut identify = match start(&words) {
            Ok(child) => child,
            Err(e) => self.cannot_run(&e),
        };
        self.tuning = flags::tuning_candidates(Family::Gcc, &self.user_flags, &plan.gcc_tuning);
        let check = match start(&self.check_command(dir, plan)) {
            Ok(child) => child,
            Err(e) => {
                let _ = identify.kill();
                let _ = identify.wait();
                self.cannot_run(&e)
            }
        };
        Probe {
            identify,
            check,
            dir: dir.to_path_buf(),
        }
    }

    /// Ends the probe: reads the family, and for GCC drops the tuning flags
    /// it refuses (one warning names them).
    pub fn finish_probe(&mut self, probe: Probe, plan: &Plan) {
        let Probe {
            identify,
            mut check,
            dir,
        } = probe;
        let identified = self.wait(identify);
        if !identified.status.success() {
            let _ = check.kill();
            let _ = check.wait();
            self.not_cxx20(&identified);
        }
        let identity = fs::read_to_string(dir.join("identify.i")).unwrap_or_default();
        (self.family, self.version) = flags::read_identity(&identity);
        let mut output = self.wait(check);
        if self.family != Family::Gcc && !self.tuning.is_empty() {
            // The tuning flags were measured on GCC only.
            self.tuning = Vec::new();
            output = self.run(&self.check_command(&dir, plan));
        }
        let mut dropped = Vec::new();
        while !output.status.success() {
            if self.tuning.is_empty() {
                self.not_cxx20(&output);
            }
            // Drop what the compiler names; when it names none of them,
            // all of them, and check that it compiles at all.
            let mut refused =
                flags::named_in(&String::from_utf8_lossy(&output.stderr), &self.tuning);
            if refused.is_empty() {
                refused = self.tuning.clone();
            }
            let mut kept = Vec::new();
            for flag in &self.tuning {
                if !words::contains(&refused, flag) {
                    kept.push(flag.clone());
                }
            }
            self.tuning = kept;
            dropped.append(&mut refused);
            output = self.run(&self.check_command(&dir, plan));
        }
        if !dropped.is_empty() {
            println!(
                "cargo:warning={} refuses the tuning flags `{}`; \
                 the engine is built without them",
                self.describe(),
                words::join(&dropped, " ")
            );
        }
        let _ = fs::remove_file(dir.join("identify.cpp"));
        let _ = fs::remove_file(dir.join("identify.i"));
        let _ = fs::remove_file(dir.join("probe.cpp"));
    }

    /// The probe's C++20 check with the flags of a hot unit.
    fn check_command(&self, dir: &Path, plan: &Plan) -> Vec<String> {
        let mut words = self.command.clone();
        words.append(&mut self.unit_flags(&plan.hot.flag));
        if !self.tuning.is_empty() {
            // GCC refuses an unknown flag outright; a warning about one
            // (a value out of range) counts as a refusal too.
            words.push("-Werror".to_string());
        }
        words.push("-fsyntax-only".to_string());
        words.push(text(&dir.join("probe.cpp")));
        words
    }

    /// Runs a command line to its end.
    fn run(&self, words: &[String]) -> Output {
        match start(words) {
            Ok(child) => self.wait(child),
            Err(e) => self.cannot_run(&e),
        }
    }

    /// Waits for a run started by `start`, its diagnostics kept.
    fn wait(&self, child: Child) -> Output {
        match child.wait_with_output() {
            Ok(output) => output,
            Err(e) => self.cannot_run(&e),
        }
    }

    fn not_cxx20(&self, output: &Output) -> ! {
        let (with_flags, advice) = if self.user_flags.is_empty() {
            (String::new(), "set CXX to a C++20 compiler")
        } else {
            (
                format!(" with the flags `{}`", words::join(&self.user_flags, " ")),
                "set CXX to a C++20 compiler, or check CPPFLAGS and CXXFLAGS",
            )
        };
        fail(&format!(
            "quarm_derive needs a C++20 compiler: {}{with_flags} failed to compile \
             a C++20 test file ({}):\n{}{advice}",
            self.describe(),
            output.status,
            String::from_utf8_lossy(&output.stderr)
        ))
    }

    /// The error when the command cannot be started at all.
    pub fn cannot_run(&self, error: &std::io::Error) -> ! {
        let program = &self.command[0];
        let cause = match error.kind() {
            ErrorKind::NotFound => format!("`{program}` was not found"),
            ErrorKind::PermissionDenied => format!("`{program}` is not executable"),
            _ => format!("`{program}` could not be started: {error}"),
        };
        fail(&format!(
            "quarm_derive needs a C++20 compiler: {cause} (from {}); set CXX",
            self.origin
        ))
    }

    fn describe(&self) -> String {
        format!(
            "`{}` (from {})",
            words::join(&self.command, " "),
            self.origin
        )
    }
}

/// The probe's two first runs (see `Compiler::start_probe`).
pub struct Probe {
    identify: Child,
    check: Child,
    dir: PathBuf,
}

impl Probe {
    /// Stops both runs, for a build that fails before the probe ends.
    pub fn stop(mut self) {
        for child in [&mut self.identify, &mut self.check] {
            let _ = child.kill();
            let _ = child.wait();
        }
    }
}

/// Starts a probe's run: nothing on stdin, its diagnostics kept.
fn start(words: &[String]) -> std::io::Result<Child> {
    let mut command = Command::new(&words[0]);
    command
        .args(&words[1..])
        .stdin(Stdio::null())
        .stdout(Stdio::null())
        .stderr(Stdio::piped());
    command.spawn()
}

/// A path as the text of a command-line word. The build's directories
/// come from cargo's variables, which are UTF-8.
pub fn text(path: &Path) -> String {
    path.to_string_lossy().into_owned()
}

fn write(path: &Path, contents: &str, dir: &Path) {
    if let Err(e) = fs::write(path, contents) {
        unwritable(dir, &e);
    }
}

fn split_var(var: &str, text: &str) -> Vec<String> {
    match words::split(text) {
        Ok(words) if words.is_empty() && var.ends_with("CXX") => fail(&format!("{var} is empty")),
        Ok(words) => words,
        Err(e) => fail(&format!("cannot read {var}: {e}")),
    }
}

/// Names the compiler's family and major version when preprocessed, in the
/// form `flags::read_identity` reads.
const IDENTIFY: &str = "\
#if defined(__clang__)
quarm-compiler clang __clang_major__
#elif defined(__GNUC__)
quarm-compiler gcc __GNUC__
#else
quarm-compiler other 0
#endif
";

/// Uses what the engine needs of C++20 and fails on anything older.
const PROBE: &str = "\
#if __cplusplus <= 201703L
#error this compiler does not compile C++20
#endif
consteval int quarm_probe() { return 20; }
static_assert(quarm_probe() == 20);
";
