//! `Value` parse throughput (MB/s) of the three benchmark documents with
//! the system allocator and with a pool allocator, alternated in rounds in
//! one process on one core; the fastest run of each, in this thread's CPU
//! time. The pool is what a DOM parser with its own memory pool uses: the
//! difference between the two columns is the allocator's share.
//!
//! Usage: `quarm_json_pool_bench [ROUNDS]` (default 3).

use std::hint::black_box;
use std::time::Duration;

mod pool;

#[global_allocator]
static ALLOCATOR: pool::Pool = pool::Pool;

#[path = "../../json/src/thread_clock.rs"]
mod thread_clock;
use thread_clock::thread_cpu_time;

const DOCUMENTS: [&str; 3] = ["canada", "citm_catalog", "twitter"];
const RUNS_PER_ROUND: usize = 100;

/// The fastest of `RUNS_PER_ROUND` parses, each with the drop of an
/// earlier value; with `pooled`, each parse goes
/// to the arena the value before the previous one was in.
fn fastest_parse(text: &str, pooled: bool) -> Duration {
    let mut best = Duration::MAX;
    let mut previous = None;
    let mut older = None;
    for run in 0..RUNS_PER_ROUND {
        // As a DOM parser's figure includes freeing its document, each run
        // frees a value: the one two parses back, which lived in the arena
        // chosen next.
        let start = thread_cpu_time().expect("thread CPU clock unavailable");
        drop(older.take());
        if pooled {
            // SAFETY: the only value allocated in this arena, two parses
            // back, was dropped just above; the previous value lives in the
            // other arena.
            unsafe { pool::use_arena(run % 2) };
        }
        let value = black_box(quarm_json::from_str::<quarm_json::Value>(black_box(text)));
        let time = thread_cpu_time().expect("thread CPU clock unavailable") - start;
        pool::use_system();
        best = best.min(time);
        older = previous.replace(value.expect("benchmark document parses"));
    }
    drop(older);
    drop(previous);
    best
}

fn main() {
    let rounds: usize = std::env::args()
        .nth(1)
        .map(|text| text.parse().expect("ROUNDS is a number"))
        .unwrap_or(3);
    let data = concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../../quarm_json/tests/data/json-benchmark-data"
    );
    println!(
        "{:<14} {:>14} {:>14} {:>7}",
        "document", "system MB/s", "pool MB/s", "ratio"
    );
    for name in DOCUMENTS {
        let text = std::fs::read_to_string(format!("{data}/{name}.json")).expect("document");
        let (mut system, mut pooled) = (Duration::MAX, Duration::MAX);
        for _ in 0..rounds {
            system = system.min(fastest_parse(&text, false));
            pooled = pooled.min(fastest_parse(&text, true));
        }
        let rate = |time: Duration| text.len() as f64 / time.as_secs_f64() / 1e6;
        println!(
            "{name:<14} {:>14.0} {:>14.0} {:>7.2}",
            rate(system),
            rate(pooled),
            system.as_secs_f64() / pooled.as_secs_f64()
        );
    }
}
