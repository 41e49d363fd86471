//! The C++ compiler and the flags every engine unit is compiled with, and
//! the probe that checks the compiler before any unit starts.

use std::fs;
use std::io::ErrorKind;
use std::path::Path;
use std::process::{Command, Output, Stdio};

use crate::env;
use crate::flags::{self, Family};
use crate::plan::Plan;
use crate::words;
use crate::Failure;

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
    pub fn from_env(host: &str, plan: &Plan) -> Result<Compiler, Failure> {
        let (var, text, origin) = match env::for_host("CXX", host) {
            Some(set) if !set.value.trim().is_empty() => {
                let origin = format!("{}=`{}`", set.name, set.value);
                (set.name, set.value, origin)
            }
            _ => (
                "CXX".to_string(),
                "c++".to_string(),
                "the default `c++`".to_string(),
            ),
        };
        let command = split_var(&var, &text)?;
        let mut user_flags = Vec::new();
        for var in &["CPPFLAGS", "CXXFLAGS"] {
            if let Some(set) = env::for_host(var, host) {
                user_flags.extend(split_var(&set.name, &set.value)?);
            }
        }
        Ok(Compiler {
            command,
            origin,
            user_flags,
            family: Family::Other,
            version: String::new(),
            tuning: Vec::new(),
            required: plan.required.clone(),
        })
    }

    /// The flags of a unit at `level` (see `flags::unit_flags`).
    pub fn unit_flags(&self, level: &str) -> Vec<String> {
        flags::unit_flags(level, &self.tuning, &self.user_flags, &self.required)
    }

    /// A command compiling the engine `sources` (relative to `engine`, in
    /// order) as one unit to `object`, with `flags`. The unit has no file of
    /// its own: the last source is the compiler's input and the others are
    /// `-include`d before it, in order, which is the same text as a file
    /// including them all. So the command and the preprocessed text name
    /// only files under `engine` and the object, and a compiler cache hits
    /// for any target directory; relative paths in the user's flags keep
    /// meaning what they meant (the working directory is cargo's). Nothing
    /// is read from stdin, and stdout is dropped: cargo reads the build
    /// script's stdout.
    pub fn compile(
        &self,
        flags: &[String],
        engine: &Path,
        sources: &[String],
        object: &Path,
    ) -> Command {
        let mut command = Command::new(&self.command[0]);
        command
            .args(&self.command[1..])
            .args(flags)
            .arg("-I")
            .arg(engine);
        if let Some((last, first)) = sources.split_last() {
            for source in first {
                command.arg("-include").arg(engine.join(source));
            }
            command.arg("-c").arg(engine.join(last));
        }
        command
            .arg("-o")
            .arg(object)
            .stdin(Stdio::null())
            .stdout(Stdio::null());
        command
    }

    /// Whether the flags (or the command, as in `CXX="clang++ -stdlib=libc++"`)
    /// select LLVM's C++ library, which the macro must then link.
    pub fn uses_libcxx(&self) -> bool {
        self.command.iter().any(selects_libcxx) || self.user_flags.iter().any(selects_libcxx)
    }

    /// Checks the compiler before any unit starts, so that a missing
    /// compiler, a failing wrapper or an old compiler is one clear error
    /// instead of one per unit, and so that no unit is started with flags
    /// the compiler refuses. Two small runs on files in `dir` (which also
    /// proves the build directory writable): the preprocessor names the compiler's
    /// family; then a file that needs C++20 is compiled with the flags of
    /// the units. For GCC the plan's tuning flags are tried first; the ones
    /// it refuses are dropped, and one warning names them.
    pub fn probe(&mut self, dir: &Path, plan: &Plan) -> Result<(), Failure> {
        for (name, text) in [("identify.cpp", IDENTIFY), ("probe.cpp", PROBE)] {
            fs::write(dir.join(name), text).map_err(|e| Failure::unwritable(dir, &e))?;
        }
        let mut identify = self.command_line();
        identify
            .args(self.user_flags.as_slice())
            .args(&self.required);
        let output = identify
            .args(["-E", "-P"])
            .arg(dir.join("identify.cpp"))
            .arg("-o")
            .arg(dir.join("identify.i"))
            .output()
            .map_err(|e| self.cannot_run(&e))?;
        if !output.status.success() {
            return Err(self.not_cxx20(&output));
        }
        let preprocessed = fs::read_to_string(dir.join("identify.i")).unwrap_or_default();
        (self.family, self.version) = flags::read_identity(&preprocessed);

        let mut tuning = flags::tuning_candidates(self.family, &self.user_flags, &plan.gcc_tuning);
        let mut dropped = Vec::new();
        loop {
            self.tuning = tuning.clone();
            let mut check = self.command_line();
            check.args(self.unit_flags(&plan.hot.flag));
            if !tuning.is_empty() {
                // GCC refuses an unknown flag outright; a warning about one
                // (a value out of range) counts as a refusal too.
                check.arg("-Werror");
            }
            let output = check
                .arg("-fsyntax-only")
                .arg(dir.join("probe.cpp"))
                .output()
                .map_err(|e| self.cannot_run(&e))?;
            if output.status.success() {
                break;
            }
            if tuning.is_empty() {
                return Err(self.not_cxx20(&output));
            }
            // Drop what the compiler names; when it names none of them,
            // all of them, and check that it compiles at all.
            let named = flags::named_in(&String::from_utf8_lossy(&output.stderr), &tuning);
            let refused = if named.is_empty() {
                tuning.clone()
            } else {
                named
            };
            let mut kept = Vec::new();
            for flag in tuning {
                if !refused.contains(&flag) {
                    kept.push(flag);
                }
            }
            tuning = kept;
            dropped.extend(refused);
        }
        if !dropped.is_empty() {
            println!(
                "cargo:warning={} refuses the tuning flags `{}`; \
                 the engine is built without them",
                self.describe(),
                dropped.join(" ")
            );
        }
        for name in ["identify.cpp", "identify.i", "probe.cpp"] {
            let _ = fs::remove_file(dir.join(name));
        }
        Ok(())
    }

    /// The compiler command, its output kept.
    fn command_line(&self) -> Command {
        let mut command = Command::new(&self.command[0]);
        command.args(&self.command[1..]).stdin(Stdio::null());
        command
    }

    fn not_cxx20(&self, output: &Output) -> Failure {
        let (with_flags, advice) = if self.user_flags.is_empty() {
            (String::new(), "set CXX to a C++20 compiler")
        } else {
            (
                format!(" with the flags `{}`", self.user_flags.join(" ")),
                "set CXX to a C++20 compiler, or check CPPFLAGS and CXXFLAGS",
            )
        };
        Failure(format!(
            "quarm_derive needs a C++20 compiler: {}{with_flags} failed to compile \
             a C++20 test file ({}):\n{}{advice}",
            self.describe(),
            output.status,
            String::from_utf8_lossy(&output.stderr)
        ))
    }

    /// The error when the command cannot be started at all.
    pub fn cannot_run(&self, error: &std::io::Error) -> Failure {
        let program = &self.command[0];
        let cause = match error.kind() {
            ErrorKind::NotFound => format!("`{program}` was not found"),
            ErrorKind::PermissionDenied => format!("`{program}` is not executable"),
            _ => format!("`{program}` could not be started: {error}"),
        };
        Failure(format!(
            "quarm_derive needs a C++20 compiler: {cause} (from {}); set CXX",
            self.origin
        ))
    }

    fn describe(&self) -> String {
        format!("`{}` (from {})", self.command.join(" "), self.origin)
    }
}

fn selects_libcxx(flag: &String) -> bool {
    flag == "-stdlib=libc++"
}

fn split_var(var: &str, text: &str) -> Result<Vec<String>, Failure> {
    let words = words::split(text).map_err(|e| Failure(format!("cannot read {var}: {e}")))?;
    if var.ends_with("CXX") && words.is_empty() {
        return Err(Failure(format!("{var} is empty")));
    }
    Ok(words)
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
