// Identifier enums exist for deserializing keys only.
use quarm::Serialize;

#[derive(Serialize)]
#[quarm(field_identifier)]
pub enum Field {
    A,
    B,
}

#[derive(Serialize)]
#[quarm(variant_identifier)]
pub enum Variant {
    A,
    B,
}
