// A `with` module whose functions take and give another type than the
// field's: each mismatch points at the attribute's string literal.
use quarm::{Deserialize, Serialize};

pub mod ts {
    use quarm::{Deserialize, Deserializer, Serializer};

    pub fn serialize<S: Serializer>(value: &String, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(value)
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<String, D::Error> {
        String::deserialize(deserializer)
    }
}

#[derive(Serialize, Deserialize)]
pub struct Event {
    #[quarm(with = "ts")]
    pub at: u64,
}

#[derive(Serialize, Deserialize)]
pub enum Change {
    #[quarm(with = "ts")]
    At(u64),
}

#[derive(Serialize, Deserialize)]
#[quarm(untagged)]
pub enum Loose {
    At(#[quarm(with = "ts")] u64),
}

#[derive(Serialize, Deserialize)]
#[quarm(transparent)]
pub struct Stamp(#[quarm(with = "ts")] u64);
