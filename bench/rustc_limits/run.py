#!/usr/bin/env python3
"""What rustc makes of very large derived definitions (by hand, not CI).

Compiles generated crates with the same rustc that cargo uses, against the
workspace's `quarm` (with the derive) and `quarm_json`, as a dev build
would (`--crate-type lib`, debuginfo on), and prints for each case whether
rustc succeeded, how it ended otherwise, its peak memory (maximum resident
set) and its wall time. Cases:

  chain N   `#[derive(Serialize)]` on a struct of N `u8` fields
  sum N     a hand-written `false as usize + 1 + ... + 1` of N terms
  skipif N  `#[derive(Serialize)]` on N fields, each `skip_serializing_if`
  rename L  `#[derive(Deserialize)]` on a struct with a field renamed to a
            name of L bytes (beside an alias and a short field)
  variant L `#[derive(Deserialize)]` on an enum with a variant renamed to a
            name of L bytes
  both N    `#[derive(Serialize, Deserialize)]` on a struct of N fields
  manual N  a hand-written `Serialize` for a struct of N fields: the
            derive's statements with the length as one literal, which shows
            what rustc's checks of one long function cost by themselves

usage: bench/rustc_limits/run.py CASE=SIZE[,SIZE...] ...
       e.g. run.py chain=4000,5000,6000 sum=5000,6000 rename=1024,102400
QUARM_ROOT: the checkout to measure (default: this one).
QUARM_MEMORY_CAP_GB: address-space limit for each rustc (default 8), so
that a case that would exhaust the machine fails instead.
"""

import json
import os
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = Path(os.environ.get("QUARM_ROOT", HERE.parent.parent)).resolve()
CAP_GB = float(os.environ.get("QUARM_MEMORY_CAP_GB", "8"))


def workspace_libraries():
    """`--extern` and `-L` arguments for quarm and quarm_json, built by cargo."""
    out = subprocess.run(
        ["cargo", "build", "--offline", "--lib", "-p", "quarm", "-p", "quarm_json",
         "--message-format=json"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout
    args, dirs = [], set()
    for line in out.splitlines():
        message = json.loads(line)
        if message.get("reason") != "compiler-artifact":
            continue
        name = message["target"]["name"]
        if name not in ("quarm", "quarm_json"):
            continue
        for file in message["filenames"]:
            if file.endswith(".rlib"):
                args += ["--extern", f"{name}={file}"]
            # The dependencies (the derive's proc macro) sit beside the
            # metadata file in `deps/`, not beside the uplifted rlib.
            dirs.add(str(Path(file).parent))
    for d in sorted(dirs):
        args += ["-L", f"dependency={d}"]
    return args


def fields(n, attr=""):
    return "".join(f"    {attr}pub f{i}: u8,\n" for i in range(n))


def source(case, size):
    if case == "chain":
        return f"#[derive(quarm::Serialize)]\npub struct S {{\n{fields(size)}}}\n"
    if case == "both":
        return ("#[derive(quarm::Serialize, quarm::Deserialize)]\n"
                f"pub struct S {{\n{fields(size)}}}\n")
    if case == "skipif":
        attr = '#[quarm(skip_serializing_if = "is_zero")] '
        return ("fn is_zero(v: &u8) -> bool { *v == 0 }\n"
                f"#[derive(quarm::Serialize)]\npub struct S {{\n{fields(size, attr)}}}\n")
    if case == "manual":
        writes = "".join(
            f'        _quarm::ser::SerializeStruct::serialize_field(&mut state, "f{i}", &self.f{i})?;\n'
            for i in range(size))
        return ("extern crate quarm as _quarm;\n"
                f"pub struct S {{\n{fields(size)}}}\n"
                "impl _quarm::Serialize for S {\n"
                "    fn serialize<S: _quarm::Serializer>(&self, s: S) -> Result<S::Ok, S::Error> {\n"
                f'        let mut state = _quarm::Serializer::serialize_struct(s, "S", {size})?;\n'
                f"{writes}        _quarm::ser::SerializeStruct::end(state)\n    }}\n}}\n")
    if case == "sum":
        return f"pub fn len() -> usize {{\n    false as usize{' + 1' * size}\n}}\n"
    name = "k" * size
    if case == "rename":
        return ("#[derive(quarm::Deserialize)]\npub struct R {\n"
                f'    #[quarm(rename = "{name}", alias = "short")]\n    pub long: u8,\n'
                "    pub other: u8,\n}\n")
    if case == "variant":
        return ("#[derive(quarm::Deserialize)]\npub enum E {\n"
                f'    #[quarm(rename = "{name}", alias = "short")]\n    Long(u8),\n'
                "    Other,\n}\n")
    raise SystemExit(f"unknown case {case}")


def limit_memory():
    cap = int(CAP_GB * (1 << 30))
    resource.setrlimit(resource.RLIMIT_AS, (cap, cap))


def compile_case(libs, work, case, size):
    src = work / f"{case}_{size}.rs"
    src.write_text(source(case, size))
    command = ["/usr/bin/time", "-f", "%M", "-o", str(work / "time.txt"),
               "rustc", str(src), "--edition", "2021", "--crate-type", "lib",
               "--crate-name", f"{case}_{size}", "-C", "debuginfo=2",
               "--out-dir", str(work), *libs]
    start = time.monotonic()
    result = subprocess.run(command, capture_output=True, text=True, preexec_fn=limit_memory)
    seconds = time.monotonic() - start
    lines = (work / "time.txt").read_text().split()
    peak_mb = int(lines[-1]) / 1024 if lines and lines[-1].isdigit() else float("nan")
    if result.returncode == 0:
        outcome = "ok"
    else:
        stderr = result.stderr
        if "overflowed its stack" in stderr:
            outcome = "stack overflow"
        elif "memory allocation" in stderr:
            outcome = f"out of memory (cap {CAP_GB:g} GB)"
        else:
            last = [line for line in stderr.splitlines() if line.strip()][-1:]
            outcome = f"failed ({result.returncode}): {' '.join(last)[:80]}"
    return outcome, peak_mb, seconds


def main():
    cases = []
    for arg in sys.argv[1:]:
        case, _, sizes = arg.partition("=")
        cases += [(case, int(s)) for s in sizes.split(",") if s]
    if not cases:
        raise SystemExit(__doc__)
    libs = workspace_libraries()
    rev = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT,
                         capture_output=True, text=True).stdout.strip()
    version = subprocess.run(["rustc", "--version"], capture_output=True, text=True).stdout
    print(f"checkout {ROOT} at {rev}; {version.strip()}")
    print(f"{'case':8} {'size':>8}  {'result':34} {'peak RSS':>10} {'wall':>8}")
    with tempfile.TemporaryDirectory(prefix="quarm-rustc-limits-") as tmp:
        for case, size in cases:
            outcome, peak_mb, seconds = compile_case(libs, Path(tmp), case, size)
            print(f"{case:8} {size:>8}  {outcome:34} {peak_mb:>7.0f} MB {seconds:>6.1f} s",
                  flush=True)


if __name__ == "__main__":
    main()
