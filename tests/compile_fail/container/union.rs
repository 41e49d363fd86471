use quarm::Serialize;

/// Unions have no field to serialize safely.
#[derive(Serialize)]
pub union Bits {
    pub int: u32,
    pub float: f32,
}
