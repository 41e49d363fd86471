use quarm::{Deserialize, Serialize};

/// Documented.
#[derive(Clone, Serialize, Deserialize)]
pub struct Point {
    x: f64,
    y: f64,
}

mod inner {
    #[derive(quarm::Serialize)]
    #[cfg_attr(test, derive(Debug))]
    pub(crate) struct Kind(u8, String);
}

#[derive(Debug)]
struct NotOurs;
