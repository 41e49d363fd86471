//! Tests of the derive macros as a user meets them: `tests/` holds code that
//! must compile and the compile-fail runner; `compile_fail/` its cases
//! (see README.md).
