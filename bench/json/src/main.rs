//! Parse and stringify throughput (MB/s of the document's size) of
//! quarm_json on canada, citm_catalog and twitter, into `Value` and, with
//! feature `derive`, into derived structs. Times are the fastest run in
//! thread CPU time, so that a busy machine disturbs them less.
//!
//! Usage: `quarm_json_bench [PART_OF_DOCUMENT_NAME | --table]` (`--table`:
//! the lines of the side-by-side table, see `run.sh`); environment
//! `PARSE_ONLY=1` skips stringify, `STRUCTS_ONLY=1` skips `Value`,
//! `FROM_READER=1` parses through `from_reader` instead of `from_str`,
//! `ITERATIONS=N` runs each task N times instead of for a time budget (to
//! count instructions with `perf stat -e instructions:u`, which a busy
//! machine does not disturb), `JSON_BENCH_DATA=DIR` reads the documents from `DIR` instead of the
//! copies under `quarm_json/tests/data/json-benchmark-data`.

use std::hint::black_box;
use std::path::PathBuf;
use std::time::{Duration, Instant};

mod counting;
#[cfg(feature = "derive")]
mod documents;
mod table;
mod thread_clock;

use thread_clock::thread_cpu_time;

#[global_allocator]
static ALLOCATOR: counting::Counting = counting::Counting;

const DOCUMENTS: [&str; 3] = ["canada.json", "citm_catalog.json", "twitter.json"];

/// Time spent measuring each figure.
const BUDGET: Duration = Duration::from_millis(1500);

/// The fastest of repeated runs of `task`, within the time budget, in CPU
/// time where available, else in wall time.
fn fastest(mut task: impl FnMut()) -> Duration {
    task();
    let iterations: Option<u64> = std::env::var("ITERATIONS")
        .ok()
        .and_then(|n| n.parse().ok());
    let start = Instant::now();
    let mut best = Duration::MAX;
    let mut done = 0;
    while iterations.map_or(start.elapsed() < BUDGET, |n| done < n) {
        done += 1;
        let wall = Instant::now();
        let cpu = thread_cpu_time();
        task();
        let took = match (cpu, thread_cpu_time()) {
            (Some(before), Some(after)) => after - before,
            _ => wall.elapsed(),
        };
        best = best.min(took);
    }
    best
}

/// The median time of repeated runs of `task` within `budget` (at least
/// five), in CPU time where available, else in wall time.
fn median(budget: Duration, mut task: impl FnMut()) -> Duration {
    task();
    let start = Instant::now();
    let mut times = Vec::new();
    while start.elapsed() < budget || times.len() < 5 {
        let wall = Instant::now();
        let cpu = thread_cpu_time();
        task();
        times.push(match (cpu, thread_cpu_time()) {
            (Some(before), Some(after)) => after - before,
            _ => wall.elapsed(),
        });
    }
    times.sort();
    times[times.len() / 2]
}

fn megabytes_per_second(bytes: usize, time: Duration) -> f64 {
    bytes as f64 / 1e6 / time.as_secs_f64()
}

fn read_document(name: &str) -> String {
    let directory = match std::env::var_os("JSON_BENCH_DATA") {
        Some(directory) => PathBuf::from(directory),
        None => PathBuf::from(env!("CARGO_MANIFEST_DIR"))
            .join("../../quarm_json/tests/data/json-benchmark-data"),
    };
    let path = directory.join(name);
    std::fs::read_to_string(&path).unwrap_or_else(|error| panic!("{}: {error}", path.display()))
}

fn measure<T>(
    label: &str,
    text: &str,
    parse: impl Fn(&str) -> T,
    stringify: impl Fn(&T) -> String,
) {
    let value = parse(text);
    // Each run's result is dropped after the next run, so that the heap
    // does not shrink back to the system between runs (its refill would
    // dominate the figure).
    let mut previous = None;
    let parse_time = fastest(|| previous = Some(black_box(parse(black_box(text)))));
    drop(previous);
    if std::env::var_os("PARSE_ONLY").is_some() {
        println!(
            "{label:<28} parse {:>7.0} MB/s",
            megabytes_per_second(text.len(), parse_time)
        );
        return;
    }
    let stringify_time = fastest(|| drop(black_box(stringify(black_box(&value)))));
    println!(
        "{label:<28} parse {:>7.0} MB/s   stringify {:>7.0} MB/s",
        megabytes_per_second(text.len(), parse_time),
        megabytes_per_second(text.len(), stringify_time),
    );
}

/// Parses with `from_str`, or with `from_reader` when `FROM_READER` is set.
fn parse<T: quarm::de::DeserializeOwned>(text: &str) -> T {
    if std::env::var_os("FROM_READER").is_some() {
        quarm_json::from_reader(text.as_bytes()).unwrap()
    } else {
        quarm_json::from_str(text).unwrap()
    }
}

/// Arguments: an optional part of a document name to measure only those,
/// or `--table` for the side-by-side lines that `run.sh` reads.
fn main() {
    let filter = std::env::args().nth(1).unwrap_or_default();
    if filter == "--table" {
        table::run(&DOCUMENTS);
        return;
    }
    for name in DOCUMENTS.into_iter().filter(|name| name.contains(&filter)) {
        let text = read_document(name);
        if std::env::var_os("STRUCTS_ONLY").is_none() {
            measure(
                &format!("{name} (Value)"),
                &text,
                |text| parse::<quarm_json::Value>(text),
                |value| quarm_json::to_string(value).unwrap(),
            );
        }
        #[cfg(feature = "derive")]
        documents::measure_structs(name, &text, |label, text, kind| match kind {
            documents::Kind::Canada => measure_typed::<documents::Canada>(label, text),
            documents::Kind::Citm => measure_typed::<documents::CitmCatalog>(label, text),
            documents::Kind::Twitter => measure_typed::<documents::Twitter>(label, text),
        });
    }
}

#[cfg(feature = "derive")]
fn measure_typed<T: quarm::Serialize + quarm::de::DeserializeOwned>(label: &str, text: &str) {
    measure(
        label,
        text,
        |text| parse::<T>(text),
        |value| quarm_json::to_string(value).unwrap(),
    );
}
