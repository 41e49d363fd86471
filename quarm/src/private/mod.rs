//! Support for derived code.
