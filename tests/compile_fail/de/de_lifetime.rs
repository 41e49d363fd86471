use quarm::Deserialize;

/// The generated impl introduces its own `'de`.
#[derive(Deserialize)]
pub struct View<'a, 'de> {
    pub first: &'a str,
    pub second: &'de str,
}
