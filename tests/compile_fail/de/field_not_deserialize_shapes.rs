// A field whose type does not implement Deserialize, in enum variants and
// beside a field read through `deserialize_with`: each error marks the field.
use quarm::{Deserialize, Deserializer};

pub struct Opaque;

pub fn zero<'de, D: Deserializer<'de>>(_: D) -> Result<u8, D::Error> {
    Ok(0)
}

#[derive(Deserialize)]
pub struct Newtype(Opaque);

#[derive(Deserialize)]
pub struct Named {
    #[quarm(deserialize_with = "zero")]
    pub fine: u8,
    pub bad: Opaque,
}

#[derive(Deserialize)]
pub enum Variants {
    Newtype(Opaque),
    Tuple(u8, Opaque),
    Struct { bad: Opaque },
}

#[derive(Deserialize)]
#[quarm(untagged)]
pub enum Untagged {
    Newtype(Opaque),
    Struct { bad: Opaque },
}

#[derive(Deserialize)]
#[quarm(tag = "type")]
pub enum Internal {
    Newtype(Opaque),
    Struct { bad: Opaque },
}

#[derive(Deserialize)]
#[quarm(tag = "t", content = "c")]
pub enum Adjacent {
    Newtype(Opaque),
    Tuple(u8, Opaque),
}
