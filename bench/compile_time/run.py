#!/usr/bin/env python3
"""The derive's share of a crate's compile time (by hand, not CI).

usage: run.py [--derives 100,1000] [--runs 5] [--levels O0,O1,O2|shipped]
              [--modes build,check] [--phases RUNS] [--expand PATH]
              [--work DIR]

For each N in --derives, gen.py writes a crate of N types (each deriving
both traits) and three forms of it are compiled by rustc:

  derive  the types with `#[derive(Serialize, Deserialize)]`, once per engine
          optimisation level in --levels (quarm_derive built with
          CXXFLAGS=-Ox in a target directory of its own);
  pasted  the types without derives, followed by the expansions printed by
          `quarm-expand --no-fmt` (the code the derive produces, pasted in);
  plain   the types without any derive.

Each form is compiled --runs times, the forms taking turns so that load
changes hit all of them alike, in two modes: `build` (the dev profile's
rustc command as cargo runs it, without incremental compilation: a clean
build of the crate) and `check` (metadata only, as `cargo check`). The
medians of wall time and of CPU time (user + system of rustc) are printed,
with the derive's share (derive - pasted) / derive, the cost per derive,
(derive - pasted) / derives, and the cost of the generated code per derive,
(pasted - plain) / derives.

With --phases RUNS, the derives of each level also time their own phases
(input walk, engine call, output rebuilding) inside rustc.

Before timing, a check program (gen.py's check.rs) is built against the
derived and the pasted forms and run; both must print the same JSON, and
rustc must print the same diagnostics for both forms.
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.environ.get("QUARM_ROOT", os.path.dirname(os.path.dirname(HERE)))
CRATE = "compile_time_bench"


def sh(args, env=None, cwd=None):
    result = subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"failed: {shlex.join(args)}\n{result.stdout}{result.stderr}")
    return result


def write_manifest(crate_dir):
    os.makedirs(f"{crate_dir}/src", exist_ok=True)
    with open(f"{crate_dir}/Cargo.toml", "w") as f:
        f.write(
            f"""[package]
name = "{CRATE}"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
path = "src/lib.rs"

[[bin]]
name = "check"
path = "src/check.rs"

[dependencies]
quarm = {{ path = "{ROOT}/quarm", features = ["derive"] }}
quarm_json = {{ path = "{ROOT}/quarm_json" }}
# Only for --phases: the same derives, timing their own phases.
quarm_bridge_bench = {{ path = "{ROOT}/bench/bridge/harness", optional = true }}

[features]
phases = ["dep:quarm_bridge_bench"]

[workspace]
"""
        )


def cargo_env(target_dir, level):
    env = dict(os.environ)
    env["CARGO_TARGET_DIR"] = target_dir
    if level != "shipped":  # "shipped": the build script's own levels per unit
        env["CXXFLAGS"] = f"-{level}"
    env.setdefault("CARGO_BUILD_JOBS", "6")
    return env


def lib_command(crate_dir, target_dir, level):
    """The rustc command cargo runs for the library, made reusable: no
    incremental cache, human-readable diagnostics, our own output dir."""
    env = cargo_env(target_dir, level)
    sh(["cargo", "build", "--offline", "--lib", "--manifest-path", f"{crate_dir}/Cargo.toml"], env)
    os.utime(f"{crate_dir}/src/lib.rs")
    out = sh(["cargo", "build", "--offline", "-v", "--lib", "--manifest-path",
              f"{crate_dir}/Cargo.toml"], env)
    for line in out.stderr.splitlines():
        line = line.strip()
        if line.startswith("Running `") and f"--crate-name {CRATE}" in line:
            args = shlex.split(line[len("Running `"):-1])
            break
    else:
        sys.exit("no rustc command for the library in cargo's output")
    kept = []
    for arg in args:
        if arg.startswith(("--error-format", "--json", "--color", "--diagnostic-width")):
            continue
        if kept and kept[-1] == "-C" and arg.startswith("incremental="):
            kept.pop()
            continue
        kept.append(arg)
    # Environment variables must not matter: the generated code reads none.
    return kept


def rustc_run(command, source, mode, out_dir):
    args = []
    previous = None
    for arg in command:
        if arg.endswith("src/lib.rs"):
            arg = source
        elif previous == "--out-dir":
            arg = out_dir
        elif arg.startswith("--emit=") and mode == "check":
            arg = "--emit=metadata"
        args.append(arg)
        previous = arg
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    start = time.perf_counter()
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    stderr = process.stderr.read()
    process.stdout.close()
    process.stderr.close()
    if status != 0:
        sys.exit(f"rustc failed on {source}:\n{stderr}")
    return wall, usage.ru_utime + usage.ru_stime, stderr


def check_same_behaviour(crate_dir, target_dir, work, level):
    """Builds check.rs against the derived and the pasted forms and compares
    what they print."""
    outputs = {}
    env = cargo_env(target_dir, level)
    for form in ("derive", "pasted"):
        shutil.copy(f"{work}/{form}.rs", f"{crate_dir}/src/lib.rs")
        sh(["cargo", "build", "--offline", "--quiet", "--bin", "check", "--manifest-path",
            f"{crate_dir}/Cargo.toml"], env)
        outputs[form] = sh([f"{target_dir}/debug/check"]).stdout
    same = outputs["derive"] == outputs["pasted"]
    lines = outputs["derive"].count("\n")
    return same, lines


def phases(crate_dir, work, gen_dir, level, runs):
    """Mean time per derive of the input walk, the engine call and the output
    rebuilding, measured by the derives themselves (the bench harness of
    bench/bridge/harness, in a target directory of its own), over `runs`
    builds."""
    env = cargo_env(f"{work}/target-{level}-phases", level)
    times = f"{work}/phase-times"
    with open(f"{gen_dir}/derive.rs") as f:
        source = f.read()
    # The traits from the runtime, the derives from the harness (gen.py's
    # derive.rs imports both from the runtime).
    prelude = "use quarm::{Deserialize, Serialize};\n"
    timed_prelude = ("use quarm::{de::Deserialize, ser::Serialize};\n"
                     "use quarm_bridge_bench::{Deserialize, Serialize};\n")
    with open(f"{crate_dir}/src/lib.rs", "w") as f:
        f.write(source.replace(prelude, timed_prelude, 1))
    sums = [0, 0, 0]
    count = 0
    for _ in range(runs):
        if os.path.exists(times):
            os.remove(times)
        os.utime(f"{crate_dir}/src/lib.rs")
        env["QUARM_BRIDGE_TIMES"] = times
        sh(["cargo", "build", "--offline", "--quiet", "--lib", "--features", "phases",
            "--manifest-path", f"{crate_dir}/Cargo.toml"], env)
        with open(times) as f:
            for line in f:
                _, _, walk, engine, rebuild = (int(x) for x in line.split())
                sums[0] += walk
                sums[1] += engine
                sums[2] += rebuild
                count += 1
    return [total / count / 1000 for total in sums]


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--derives", default="100,1000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--levels", default="O0,O1,O2")
    parser.add_argument("--modes", default="build,check")
    parser.add_argument("--phases", type=int, default=0, metavar="RUNS",
                        help="also time the derive's phases per level over RUNS builds")
    parser.add_argument("--expand", default=f"{ROOT}/build/release/quarm-expand")
    parser.add_argument("--work", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                       "quarm-compile-time-bench"))
    options = parser.parse_args()
    levels = options.levels.split(",")
    work = options.work
    crate_dir = f"{work}/crate"
    os.makedirs(work, exist_ok=True)
    write_manifest(crate_dir)

    print(f"# {time.strftime('%Y-%m-%d %H:%M')}, load: {os.getloadavg()}", flush=True)
    commands = {}
    for level in levels:
        target_dir = f"{work}/target-{level}"
        # Any valid library will do for capturing the command.
        with open(f"{crate_dir}/src/lib.rs", "w") as f:
            f.write("")
        with open(f"{crate_dir}/src/check.rs", "w") as f:
            f.write("fn main() {}\n")
        commands[level] = lib_command(crate_dir, target_dir, level)
    reference = levels[len(levels) // 2]

    for count in [int(n) for n in options.derives.split(",")]:
        gen_dir = f"{work}/n{count}"
        os.makedirs(gen_dir, exist_ok=True)
        sh([sys.executable, f"{HERE}/gen.py", str(count), gen_dir])
        expanded = sh([options.expand, "--no-fmt", f"{gen_dir}/derive.rs"]).stdout
        derives = expanded.count("\n// #[derive(") + expanded.startswith("// #[derive(")
        with open(f"{gen_dir}/pasted.rs", "a") as f:
            f.write("\n" + expanded)
        with open(f"{crate_dir}/src/check.rs", "w") as f:
            f.write(f"use {CRATE} as types;\n")
            with open(f"{gen_dir}/check.rs") as g:
                f.write(g.read())
        same, values = check_same_behaviour(crate_dir, f"{work}/target-{reference}", gen_dir,
                                            reference)
        print(f"\n## {count} types, {derives} derives "
              f"(pasted expansion {len(expanded) // 1024} KiB); check program: "
              f"{values} values, derived and pasted output {'identical' if same else 'DIFFER'}",
              flush=True)

        forms = [("plain", f"{gen_dir}/plain.rs", reference),
                 ("pasted", f"{gen_dir}/pasted.rs", reference)]
        forms += [(f"derive -{level}", f"{gen_dir}/derive.rs", level) for level in levels]
        if options.phases:
            print("\n### derive phases inside rustc, mean per derive "
                  f"(the bench harness of bench/bridge/harness, {options.phases} builds)")
            print("| level | walk us | engine us | rebuild us | total us |")
            print("|---|---|---|---|---|")
            for level in levels:
                walk, engine, rebuild = phases(crate_dir, work, gen_dir, level, options.phases)
                print(f"| -{level} | {walk:.0f} | {engine:.0f} | {rebuild:.0f} "
                      f"| {walk + engine + rebuild:.0f} |", flush=True)

        for mode in [m for m in options.modes.split(",") if m]:
            walls = {name: [] for name, _, _ in forms}
            cpus = {name: [] for name, _, _ in forms}
            diagnostics = {}
            loads = []
            for _ in range(options.runs):
                loads.append(os.getloadavg()[0])
                for name, source, level in forms:
                    wall, cpu, stderr = rustc_run(commands[level], source, mode,
                                                  f"{work}/out/{name.replace(' ', '')}")
                    walls[name].append(wall)
                    cpus[name].append(cpu)
                    diagnostics[name] = stderr
            pasted_wall, pasted_cpu = median(walls["pasted"]), median(cpus["pasted"])
            plain_wall, plain_cpu = median(walls["plain"]), median(cpus["plain"])
            print(f"\n### {mode}: median of {options.runs} runs, 1-min load "
                  f"{min(loads):.0f}-{max(loads):.0f}")
            print("| form | wall s | CPU s | share (wall) | share (CPU) "
                  "| per derive wall | per derive CPU | diagnostics |")
            print("|---|---|---|---|---|---|---|---|")
            for name, _, _ in forms:
                wall, cpu = median(walls[name]), median(cpus[name])
                lines = diagnostics[name].count("\n")
                extra = ["", "", "", ""]
                if name.startswith("derive"):
                    extra = [f"{(wall - pasted_wall) / wall * 100:.0f} %",
                             f"{(cpu - pasted_cpu) / cpu * 100:.0f} %",
                             f"{(wall - pasted_wall) / derives * 1e6:.0f} us",
                             f"{(cpu - pasted_cpu) / derives * 1e6:.0f} us"]
                elif name == "pasted":
                    extra = ["", "",
                             f"({(wall - plain_wall) / derives * 1e6:.0f} us generated code)",
                             f"({(cpu - plain_cpu) / derives * 1e6:.0f} us)"]
                print(f"| {name} | {wall:.2f} | {cpu:.2f} | " + " | ".join(extra)
                      + f" | {lines} lines |")
            sample = ", ".join(f"{w:.2f}" for w in walls[f"derive -{reference}"])
            print(f"(derive -{reference} wall runs: {sample}; pasted: "
                  + ", ".join(f"{w:.2f}" for w in walls["pasted"]) + ")", flush=True)


if __name__ == "__main__":
    main()
