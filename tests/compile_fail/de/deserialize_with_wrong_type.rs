// A deserialize_with function that gives another type than the field's: the
// error points at the attribute's path.
use quarm::{Deserialize, Deserializer};

pub fn gives_u16<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u16, D::Error> {
    u16::deserialize(deserializer)
}

#[derive(Deserialize)]
pub struct Holder {
    #[quarm(deserialize_with = "gives_u16")]
    pub value: u8,
}

#[derive(Deserialize)]
pub struct Pair(u8, #[quarm(deserialize_with = "gives_u16")] u8);

#[derive(Deserialize)]
pub struct Flat {
    #[quarm(flatten, deserialize_with = "gives_u16")]
    pub rest: u8,
}
