// A `default = "path"` function of the wrong type: one error, at the
// attribute's string literal.
use quarm::Deserialize;

pub fn seven() -> u16 {
    7
}

#[derive(Deserialize)]
pub struct Field {
    #[quarm(default = "seven")]
    pub value: u8,
}

#[derive(Deserialize)]
#[quarm(default = "seven")]
pub struct Container {
    pub value: u8,
}
