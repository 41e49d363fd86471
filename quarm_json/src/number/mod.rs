//! Numbers as text: the JSON number grammar parsed into exact integers or
//! correctly rounded floats, and numbers written back (floats in their
//! shortest round-trip form).

mod decimal;
mod lemire;
pub(crate) mod parse;
mod powers_of_five;
mod shortest;
mod shortest_tables;
pub(crate) mod write;
