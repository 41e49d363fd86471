//! Inner doc comments and inner attributes come before the items of a file
//! and of an inline module.
#![allow(dead_code)]
/*! A block inner doc comment. */
#[derive(Serialize)]
pub struct Top {
    a: u8,
}

use quarm::{Deserialize, Serialize};

mod outer {
    //! The module's own docs.
    #![allow(unused)]

    #[derive(Deserialize)]
    enum InOuter {
        A,
    }

    pub(crate) mod inner {
        /*! Nested. */
        #[derive(Serialize, Deserialize)]
        pub union NotDerivable {
            a: u8,
        }

        struct Plain(u8);
    }

    fn helper() {}
}

#[cfg(test)]
pub mod tests {
    #![cfg_attr(test, allow(unused))]
    #[derive(Serialize)]
    struct InTests;
}

mod declared_elsewhere;

struct Last<T>
where
    T: Clone,
{
    t: T,
}
