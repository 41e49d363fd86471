#[derive(quarm::Deserialize)]
union Bits {
    a: u32,
    b: f32,
}
