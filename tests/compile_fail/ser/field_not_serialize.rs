// A field whose type does not implement Serialize: the error marks the field
// (a struct's field as the call's origin, a variant's field as the culprit).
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
