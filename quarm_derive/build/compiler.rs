//! The C++ compiler and the flags every engine unit is compiled with, and a
//! probe that checks the compiler while the units compile.

use std::fs;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

use crate::env;
use crate::words;
use crate::Failure;

/// Always last on the command line, so they win over user flags: the
/// engine is C++20, the macro is a shared object, and an archive of
/// compiler IR (LTO) would not link into it.
const REQUIRED_FLAGS: &[&str] = &["-std=c++20", "-fPIC", "-fno-lto"];

/// For g++ only (the probe finds out whether the compiler takes them without
/// a warning): inline fewer functions declared `inline` into their callers,
/// and skip `-O1` passes that cost build time but save the engine few
/// instructions (loop header copying, code sinking, copy and constant
/// propagation, points-to analysis, interprocedural side-effect analysis).
/// Together 0.78x the CPU time of a unit for about 7 % more instructions per
/// derive (bench/bridge/README.md).
const GCC_TUNING_FLAGS: &[&str] = &[
    "--param=max-inline-insns-single=10",
    "-fno-tree-ch",
    "-fno-tree-sink",
    "-fno-tree-copy-prop",
    "-fno-tree-ccp",
    "-fno-tree-bit-ccp",
    "-fno-tree-pta",
    "-fno-ipa-modref",
    "-fno-ipa-pure-const",
    "-fno-ipa-reference",
    "-fno-ipa-reference-addressable",
];

pub struct Compiler {
    /// The program and any words before the compiler (`ccache g++`).
    pub command: Vec<String>,
    /// Where the command came from, for messages (`CXX=ccache g++`).
    pub origin: String,
    /// `CPPFLAGS` then `CXXFLAGS`, as make's implicit rule orders them.
    pub user_flags: Vec<String>,
    /// Whether commands get `GCC_TUNING_FLAGS`: until the probe finds that
    /// the compiler does not take them.
    pub tuned: bool,
}

/// The probe's compile with the tuning flags, running.
pub struct Probe {
    child: Child,
    source: PathBuf,
    object: PathBuf,
}

impl Compiler {
    /// `CXX` (or its host forms), else `c++`; flags from `CPPFLAGS` and
    /// `CXXFLAGS` (or their host forms).
    pub fn from_env(host: &str) -> Result<Compiler, Failure> {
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
            tuned: true,
        })
    }

    /// A command compiling `source` to `object` at `opt_level` (user flags
    /// come after it, so a user's `-O` wins). Nothing is read from stdin, and
    /// stdout is dropped: cargo reads the build script's stdout.
    pub fn compile(
        &self,
        opt_level: &str,
        include_dir: &Path,
        source: &Path,
        object: &Path,
    ) -> Command {
        let mut command = Command::new(&self.command[0]);
        command.args(&self.command[1..]).arg(opt_level);
        if self.tuned {
            command.args(GCC_TUNING_FLAGS);
        }
        command
            .args(self.user_flags.as_slice())
            .args(REQUIRED_FLAGS)
            .arg("-I")
            .arg(include_dir)
            .arg("-c")
            .arg(source)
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

    /// Starts compiling a file that needs C++20, so that a missing compiler,
    /// a failing wrapper or an old compiler is one clear error instead of
    /// one per unit. The probe is written into `dir`, which also proves the
    /// build directory writable. It runs while the units compile, so on
    /// success it costs no wall time.
    ///
    /// The probe is first compiled with the tuning flags and `-Werror`; a
    /// compiler that does not know them (clang warns) is probed again
    /// without them (`finish_probe`), and the units are compiled without
    /// them.
    pub fn start_probe(&self, dir: &Path) -> Result<Probe, Failure> {
        let source = dir.join("probe.cpp");
        fs::write(&source, PROBE).map_err(|e| Failure::unwritable(dir, &e))?;
        let object = dir.join("probe.o");
        let child = self
            .compile("-O0", dir, &source, &object)
            .arg("-Werror")
            .stderr(Stdio::null())
            .spawn()
            .map_err(|e| self.cannot_run(&e))?;
        Ok(Probe {
            child,
            source,
            object,
        })
    }

    /// Waits for the probe. Returns whether the tuning flags were dropped
    /// (units started with them must start again), or the error when the
    /// compiler cannot compile C++20 at all.
    pub fn finish_probe(&mut self, mut probe: Probe) -> Result<bool, Failure> {
        let tuned = probe.child.wait().map_err(|e| self.cannot_run(&e))?;
        if tuned.success() {
            let _ = fs::remove_file(&probe.object);
            return Ok(false);
        }
        self.tuned = false;
        let dir = probe.source.parent().expect("probe in a directory");
        let output = self
            .compile("-O0", dir, &probe.source, &probe.object)
            .output()
            .map_err(|e| self.cannot_run(&e))?;
        let _ = fs::remove_file(&probe.object);
        if output.status.success() {
            return Ok(true);
        }
        let (with_flags, advice) = if self.user_flags.is_empty() {
            (String::new(), "set CXX to a C++20 compiler")
        } else {
            (
                format!(" with the flags `{}`", self.user_flags.join(" ")),
                "set CXX to a C++20 compiler, or check CPPFLAGS and CXXFLAGS",
            )
        };
        Err(Failure(format!(
            "quarm_derive needs a C++20 compiler: {}{with_flags} failed to compile \
             a C++20 test file ({}):\n{}{advice}",
            self.describe(),
            output.status,
            String::from_utf8_lossy(&output.stderr)
        )))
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

/// Uses what the engine needs of C++20 and fails on anything older.
const PROBE: &str = "\
#if __cplusplus <= 201703L
#error this compiler does not compile C++20
#endif
consteval int quarm_probe() { return 20; }
static_assert(quarm_probe() == 20);
";
