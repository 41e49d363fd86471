use quarm::Deserialize;

/// A field after a defaulted one in a tuple struct needs a default too; the
/// message points at the field's type.
#[derive(Deserialize)]
pub struct Triple(#[quarm(default)] u8, Vec<u8>, String);
