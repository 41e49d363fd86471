use quarm::Deserialize;

pub struct Opaque;

/// The error points at the field whose type lacks Deserialize.
#[derive(Deserialize)]
pub struct Holder {
    pub fine: u8,
    pub opaque: Opaque,
}

#[derive(Deserialize)]
pub struct Wrapper(u8, Opaque);
