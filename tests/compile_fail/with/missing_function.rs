// A `with` module without `deserialize`: the error points at the attribute's
// string literal.
use quarm::{Deserialize, Serialize};

pub mod ts {
    use quarm::Serializer;

    pub fn serialize<S: Serializer>(value: &u64, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_u64(*value)
    }
}

#[derive(Serialize, Deserialize)]
pub struct Event {
    #[quarm(with = "ts")]
    pub at: u64,
}
