use quarm::{Deserialize, Serialize};

/// Checks over the whole definition point at all of it.
#[derive(Serialize)]
#[quarm(transparent)]
pub struct Two {
    pub a: u8,
    pub b: u8,
}

#[derive(Deserialize)]
#[quarm(from = "u8", try_from = "u16")]
pub struct Converted {
    pub a: u8,
}
