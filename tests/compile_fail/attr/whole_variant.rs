use quarm::Deserialize;

/// Variant problems point at the whole variant.
#[derive(Deserialize)]
#[quarm(tag = "kind")]
pub enum Shape<'a> {
    Circle { radius: f64 },
    Pair(f64, f64),
    #[quarm(borrow)]
    Label(&'a str, u8),
    #[quarm(other)]
    Unknown,
    Last,
}
