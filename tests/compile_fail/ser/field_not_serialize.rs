// A field whose type does not implement Serialize: the error marks the
// field's name, in a struct as in a variant.
use quarm::Serialize;

pub struct NotSerialize;

#[derive(Serialize)]
pub struct Holder {
    pub fine: u8,
    pub bad: NotSerialize,
}

#[derive(Serialize)]
pub enum Choice {
    Fine(u8),
    Bad { inner: NotSerialize },
}
