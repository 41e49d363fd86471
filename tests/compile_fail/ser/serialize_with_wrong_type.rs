// A serialize_with function of the wrong type: the error points at the
// attribute's path.
use quarm::{Serialize, Serializer};

pub fn takes_u16<S: Serializer>(value: &u16, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_u16(*value)
}

#[derive(Serialize)]
pub struct Holder {
    #[quarm(serialize_with = "takes_u16")]
    pub value: u8,
}
