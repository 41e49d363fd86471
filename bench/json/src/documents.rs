//! Derived structs for the three documents (the types of the derive tests).

#[path = "../../../quarm_json/tests/support/documents.rs"]
mod types;

/// Measures parsing into and stringifying from the derived struct of `name`.
pub fn measure_structs(name: &str, text: &str, measure: impl Fn(&str, &str, Kind)) {
    let label = format!("{name} (struct)");
    match name {
        "canada.json" => measure(&label, text, Kind::Canada),
        "citm_catalog.json" => measure(&label, text, Kind::Citm),
        _ => measure(&label, text, Kind::Twitter),
    }
}

/// Which document type to measure.
pub enum Kind {
    Canada,
    Citm,
    Twitter,
}

pub use types::{canada::Canada, citm::CitmCatalog, twitter::Twitter};

/// The typed figures of the side-by-side table: parse and stringify of the
/// derived struct of `name`, reported through `report(task, median time)`.
pub fn typed_figures(name: &str, text: &str, report: &mut dyn FnMut(&str, std::time::Duration)) {
    match name {
        "canada.json" => typed::<Canada>(text, report),
        "citm_catalog.json" => typed::<CitmCatalog>(text, report),
        _ => typed::<Twitter>(text, report),
    }
}

fn typed<T: quarm::Serialize + quarm::de::DeserializeOwned>(
    text: &str,
    report: &mut dyn FnMut(&str, std::time::Duration),
) {
    use std::hint::black_box;
    let budget = crate::table::BUDGET;
    let mut kept = None;
    let time = crate::median(budget, || {
        kept = Some(black_box(
            quarm_json::from_str::<T>(black_box(text)).unwrap(),
        ))
    });
    drop(kept);
    report("quarm_typed_parse", time);
    let value: T = quarm_json::from_str(text).unwrap();
    let time = crate::median(budget, || {
        drop(black_box(quarm_json::to_string(black_box(&value)).unwrap()))
    });
    report("quarm_typed_stringify", time);
}
