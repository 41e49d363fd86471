//! Parse throughput (MB/s of the document's size) of each way to read a
//! document from a reader, next to `from_slice`, on canada, citm_catalog
//! and twitter, into `Value` and into derived structs. The readers hand
//! out the bytes of a slice, so the figures are the cost of each input
//! layer, not of I/O. Times are the fastest run in thread CPU time, so
//! that a busy machine disturbs them less.
//!
//! Usage: `quarm_json_reader_bench [PART_OF_DOCUMENT_NAME]`.

use std::hint::black_box;
use std::io::BufReader;
use std::path::PathBuf;
use std::time::{Duration, Instant};

use quarm::de::DeserializeOwned;
use quarm::Deserialize;
use quarm_json::{Deserializer, Value};

#[path = "../../../quarm_json/tests/support/documents.rs"]
mod documents;

#[path = "../../json/src/thread_clock.rs"]
mod thread_clock;
use thread_clock::thread_cpu_time;

const DOCUMENTS: [&str; 3] = ["canada.json", "citm_catalog.json", "twitter.json"];

/// Time spent measuring each figure.
const BUDGET: Duration = Duration::from_millis(600);

/// The fastest of repeated runs of `task` within the time budget.
fn fastest(mut task: impl FnMut()) -> Duration {
    task();
    let start = Instant::now();
    let mut best = Duration::MAX;
    while start.elapsed() < BUDGET {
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

fn read_document(name: &str) -> Vec<u8> {
    let path = PathBuf::from(env!("CARGO_MANIFEST_DIR"))
        .join("../../quarm_json/tests/data/json-benchmark-data")
        .join(name);
    std::fs::read(&path).unwrap_or_else(|error| panic!("{}: {error}", path.display()))
}

/// One value and the end of the input from a deserializer.
fn whole<'de, R: quarm_json::de::Read<'de>, T: Deserialize<'de>>(mut de: Deserializer<R>) -> T {
    let value = T::deserialize(&mut de).unwrap();
    de.end().unwrap();
    value
}

/// The ways to read, by column.
const WAYS: [&str; 5] = [
    "from_slice",
    "from_reader fn",
    "from_buf_reader",
    "from_reader+BufReader",
    "from_reader(&[u8])",
];

fn parse<T: DeserializeOwned>(way: usize, bytes: &[u8]) -> T {
    match way {
        0 => quarm_json::from_slice(bytes).unwrap(),
        1 => quarm_json::from_reader(bytes).unwrap(),
        2 => whole(Deserializer::from_buf_reader(BufReader::new(bytes))),
        3 => whole(Deserializer::from_reader(BufReader::new(bytes))),
        _ => whole(Deserializer::from_reader(bytes)),
    }
}

fn measure<T: DeserializeOwned>(label: &str, bytes: &[u8]) {
    let mut row = format!("{label:<26}");
    let mut slice_time = Duration::ZERO;
    for way in 0..WAYS.len() {
        // Each run's result is dropped after the next run, so that the
        // heap does not shrink back to the system between runs.
        let mut previous: Option<T> = None;
        let time = fastest(|| previous = Some(black_box(parse(way, black_box(bytes)))));
        drop(previous);
        if way == 0 {
            slice_time = time;
        }
        let rate = bytes.len() as f64 / 1e6 / time.as_secs_f64();
        let ratio = time.as_secs_f64() / slice_time.as_secs_f64();
        row += &format!(" | {rate:>5.0} MB/s {ratio:>4.2}x");
    }
    println!("{row}");
}

fn main() {
    let filter = std::env::args().nth(1).unwrap_or_default();
    println!(
        "{:<26} | {}",
        "document (time vs slice)",
        WAYS.map(|way| format!("{way:<17}")).join(" | ")
    );
    for name in DOCUMENTS.into_iter().filter(|name| name.contains(&filter)) {
        let bytes = read_document(name);
        measure::<Value>(&format!("{name} Value"), &bytes);
        match name {
            "canada.json" => measure::<documents::canada::Canada>("canada.json struct", &bytes),
            "citm_catalog.json" => {
                measure::<documents::citm::CitmCatalog>("citm_catalog.json struct", &bytes)
            }
            _ => measure::<documents::twitter::Twitter>("twitter.json struct", &bytes),
        }
    }
}
