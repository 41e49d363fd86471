//! The success path of a five-variant untagged enum whose last variant
//! matches: four attempts fail, then the fifth succeeds. `plain` reads the
//! enum without `explain_untagged`, `explain` the same enum with it, `both`
//! alternates the two in one process and prints the ratio of their times.
//!
//!     target/release/quarm_untagged_bench plain 1000000
//!     target/release/quarm_untagged_bench explain 1000000
//!     target/release/quarm_untagged_bench both 1000000
//!
//! For whole-process figures, time `plain` against `explain` with a timer
//! that alternates the two; for a repeatable count, run each under
//! `valgrind --tool=callgrind` and compare the instructions.

use std::hint::black_box;
use std::time::{Duration, Instant};

use quarm::Deserialize;

const INPUT: &str = r#"{"id":7,"name":"seven","tags":["a","b"]}"#;

macro_rules! five_variants {
    ($name:ident $(, $attr:ident)?) => {
        #[derive(Deserialize, Debug)]
        #[quarm(untagged $(, $attr)?)]
        #[allow(dead_code)]
        enum $name {
            Number(u64),
            Text(String),
            List(Vec<u8>),
            Point { x: f64, y: f64 },
            Record { id: u64, name: String, tags: Vec<String> },
        }
    };
}

five_variants!(Plain);
five_variants!(Explained, explain_untagged);

fn run<T: for<'de> Deserialize<'de>>(rounds: u64) -> Duration {
    let start = Instant::now();
    for _ in 0..rounds {
        let value: T = quarm_json::from_str(black_box(INPUT)).unwrap();
        black_box(&value);
    }
    start.elapsed()
}

fn main() {
    let mut args = std::env::args().skip(1);
    let mode = args.next().unwrap_or_else(|| "both".into());
    let rounds: u64 = args.next().map_or(1_000_000, |n| n.parse().expect("a round count"));
    assert!(matches!(quarm_json::from_str::<Explained>(INPUT), Ok(Explained::Record { .. })));
    match mode.as_str() {
        "plain" => {
            run::<Plain>(rounds);
        }
        "explain" => {
            run::<Explained>(rounds);
        }
        "both" => {
            // Alternate in slices so that drift of the machine hits both.
            let (mut plain, mut explain) = (Duration::ZERO, Duration::ZERO);
            for _ in 0..20 {
                plain += run::<Plain>(rounds / 20);
                explain += run::<Explained>(rounds / 20);
            }
            println!(
                "plain {:?}  explain {:?}  explain/plain {:.3}",
                plain,
                explain,
                explain.as_secs_f64() / plain.as_secs_f64()
            );
        }
        other => panic!("unknown mode {other}: plain, explain or both"),
    }
}
