//! The side-by-side mode: one line per figure, `<document> <task> <value>`,
//! read by `run.sh` next to the C++ peers' lines. Speeds are MB/s of the
//! document's size from the median thread CPU time per iteration; memory
//! is the peak live heap of a parsed `Value` over the document's size.

use std::hint::black_box;
use std::time::Duration;

use crate::counting::PeakHeap;
use crate::{median, read_document};

/// Time spent measuring each figure in this mode.
pub const BUDGET: Duration = Duration::from_millis(700);

fn report(document: &str, task: &str, bytes: usize, time: Duration) {
    println!(
        "{document} {task} {:.1}",
        bytes as f64 / 1e6 / time.as_secs_f64()
    );
}

pub fn run(documents: &[&str]) {
    for name in documents {
        let text = read_document(name);
        let document = name.trim_end_matches(".json");
        let bytes = text.len();

        let mut kept = None;
        let time = median(BUDGET, || {
            kept = Some(black_box(
                quarm_json::from_str::<quarm_json::Value>(black_box(&text)).unwrap(),
            ))
        });
        drop(kept);
        report(document, "quarm_value_parse", bytes, time);

        let mut kept = None;
        let time = median(BUDGET, || {
            kept = Some(black_box(
                quarm_json::from_reader::<_, quarm_json::Value>(black_box(text.as_bytes()))
                    .unwrap(),
            ))
        });
        drop(kept);
        report(document, "quarm_value_from_reader", bytes, time);

        let mut kept = None;
        let time = median(BUDGET, || {
            let mut reader = std::io::BufReader::new(black_box(text.as_bytes()));
            let mut de = quarm_json::Deserializer::from_buf_reader(&mut reader);
            kept = Some(black_box(
                <quarm_json::Value as quarm::Deserialize>::deserialize(&mut de).unwrap(),
            ))
        });
        drop(kept);
        report(document, "quarm_value_from_buf_reader", bytes, time);

        let value: quarm_json::Value = quarm_json::from_str(&text).unwrap();
        let time = median(BUDGET, || {
            drop(black_box(quarm_json::to_string(black_box(&value)).unwrap()))
        });
        report(document, "quarm_value_stringify", bytes, time);
        drop(value);

        let peak = PeakHeap::measure(|| quarm_json::from_str::<quarm_json::Value>(&text).unwrap());
        println!(
            "{document} quarm_value_memory {:.2}",
            peak as f64 / bytes as f64
        );

        #[cfg(feature = "derive")]
        crate::documents::typed_figures(name, &text, &mut |task, time| {
            report(document, task, bytes, time)
        });
    }
}
