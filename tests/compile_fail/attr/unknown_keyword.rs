use quarm::Serialize;

/// An unknown keyword ends its attribute; the next attribute is still read.
#[derive(Serialize)]
#[quarm(renmae = "x", deny_unknown_fields)]
#[quarm(transparent = true)]
pub enum Choice {
    #[quarm(skip_serialising)]
    A,
    B {
        #[quarm(a::b)]
        field: u8,
    },
}
