use quarm::Deserialize;

/// A struct ending in a slice is unsized and cannot be returned by value.
#[derive(Deserialize)]
pub struct Packet {
    pub len: usize,
    pub data: [u8],
}
