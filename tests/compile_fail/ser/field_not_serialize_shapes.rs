// A field whose type does not implement Serialize, in every shape that
// holds fields, beside a field written through `serialize_with`: each error
// marks the field.
use quarm::{Serialize, Serializer};

pub struct Opaque;

pub fn as_zero<S: Serializer>(_: &u8, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_u8(0)
}

#[derive(Serialize)]
pub struct Tuple(#[quarm(serialize_with = "as_zero")] u8, Opaque);

#[derive(Serialize)]
pub struct Newtype(Opaque);

#[derive(Serialize)]
pub enum Variants {
    Newtype(Opaque),
    Tuple(u8, Opaque),
    Struct {
        #[quarm(serialize_with = "as_zero")]
        fine: u8,
        bad: Opaque,
    },
}

#[derive(Serialize)]
#[quarm(tag = "type")]
pub enum Internal {
    Newtype(Opaque),
    Struct { bad: Opaque },
}

#[derive(Serialize)]
#[quarm(tag = "t", content = "c")]
pub enum Adjacent {
    Newtype(Opaque),
    Tuple(u8, Opaque),
}

#[derive(Serialize)]
#[quarm(untagged)]
pub enum Untagged {
    Newtype(Opaque),
    Struct { bad: Opaque },
}
