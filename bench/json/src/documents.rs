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
