//! The engine's C ABI (engine/bridge/quarm_engine.h) behind a safe call.
//! It stays in this crate, whose build script links the engine archive,
//! so the archive's symbols are referenced where the archive is linked.

use quarm_derive_bridge::call::{
    self, ABI_VERSION, DEEP_NESTING_LIMIT, STATUS_OK, STATUS_TOO_DEEP,
};
use quarm_derive_bridge::{DeriveKind, Failure};

#[repr(C)]
struct RawBuffer {
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn quarm_engine_abi_version() -> u32;
    fn quarm_engine_expand(
        kind: u32,
        input: *const u8,
        input_len: usize,
        output: *mut RawBuffer,
    ) -> u32;
    fn quarm_engine_expand_with_limits(
        kind: u32,
        input: *const u8,
        input_len: usize,
        max_depth: usize,
        output: *mut RawBuffer,
    ) -> u32;
    fn quarm_engine_free(buffer: RawBuffer);
}

/// A buffer owned by the engine, released on drop.
pub struct EngineBuffer(RawBuffer);

// SAFETY: the buffer is plain malloc'ed memory owned by this value alone;
// quarm_engine_free releases it with free, which any thread may call.
unsafe impl Send for EngineBuffer {}

impl AsRef<[u8]> for EngineBuffer {
    fn as_ref(&self) -> &[u8] {
        if self.0.data.is_null() {
            return &[];
        }
        // SAFETY: the engine hands out `len` initialised bytes at a non-null
        // `data` that stay valid until quarm_engine_free, which only our Drop calls.
        unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
    }
}

impl Drop for EngineBuffer {
    fn drop(&mut self) {
        let buffer = RawBuffer {
            data: self.0.data,
            len: self.0.len,
        };
        // SAFETY: the buffer came from quarm_engine_expand and is freed once.
        unsafe { quarm_engine_free(buffer) }
    }
}

/// Runs the engine on a wire buffer; the result buffer holds the output wire.
/// A definition nested beyond what the compiler's thread has stack for runs
/// again, at the deep limit, on a thread with a stack large enough for it.
pub fn expand(kind: DeriveKind, input: &[u8]) -> Result<EngineBuffer, Failure> {
    match expand_raw(kind as u32, input, None) {
        Err(failure) if failure.status == STATUS_TOO_DEEP => expand_deep(kind as u32, input),
        result => result,
    }
}

fn expand_deep(kind: u32, input: &[u8]) -> Result<EngineBuffer, Failure> {
    let mut result = None;
    call::on_deep_stack(&mut || result = Some(expand_raw(kind, input, Some(DEEP_NESTING_LIMIT))))?;
    result.expect("the deep call ran")
}

/// One engine call; `max_depth` asks for a nesting limit other than the
/// normal one (the caller provides the stack it needs).
fn expand_raw(kind: u32, input: &[u8], max_depth: Option<usize>) -> Result<EngineBuffer, Failure> {
    // SAFETY: a plain function of the engine without arguments.
    let version = unsafe { quarm_engine_abi_version() };
    if version != ABI_VERSION {
        return Err(Failure::wrong_abi(version));
    }
    let mut raw = RawBuffer {
        data: std::ptr::null_mut(),
        len: 0,
    };
    // SAFETY: `input` is valid for `input.len()` bytes during the call, and
    // `raw` is a valid place for the engine to write the result buffer into;
    // the engine catches everything on its side and always sets `raw`.
    let status = unsafe {
        match max_depth {
            None => quarm_engine_expand(kind, input.as_ptr(), input.len(), &mut raw),
            Some(depth) => {
                quarm_engine_expand_with_limits(kind, input.as_ptr(), input.len(), depth, &mut raw)
            }
        }
    };
    let buffer = EngineBuffer(raw);
    if status == STATUS_OK {
        return Ok(buffer);
    }
    Err(Failure::from_status(status, buffer.as_ref()))
}

#[cfg(test)]
mod tests {
    use super::*;
    use quarm_derive_bridge::call::{NESTING_LIMIT, STATUS_MALFORMED_INPUT};
    use quarm_derive_bridge::wire::{decode, Delim, NodeKind, Writer};

    fn failure(kind: u32, input: &[u8]) -> Failure {
        match expand_raw(kind, input, None) {
            Ok(buffer) => panic!("expanded to {} bytes", buffer.as_ref().len()),
            Err(failure) => failure,
        }
    }

    #[test]
    fn malformed_input_is_a_failure_with_the_engine_message() {
        let cases: [(&[u8], &str); 3] = [
            (b"", "the derive engine rejected its input: token wire: buffer ends inside magic at byte 0"),
            (b"QTKS\x07\0\0\0\0\0\0\0", "the derive engine rejected its input: token wire: version 7, expected 1 at byte 8"),
            (b"QTKS\x01\0\0\0\x01\0\0\0\x09\0\0\0\0\0\0\0\0\0", "the derive engine rejected its input: token wire: unknown token kind at byte 18"),
        ];
        for (input, message) in cases {
            let failure = failure(DeriveKind::Serialize as u32, input);
            assert_eq!(failure.status, STATUS_MALFORMED_INPUT);
            assert_eq!(failure.message, message);
        }
    }

    #[test]
    fn unknown_kind_is_a_failure() {
        let input = Writer::new().finish(0);
        assert_eq!(
            failure(9, &input).message,
            "the derive engine failed with status 4: unknown derive kind 9"
        );
    }

    /// `struct S { a: Vec<...<u8>...> }` with `depth` nested `Vec`s.
    fn nested_vec_field(depth: usize) -> Vec<u8> {
        let mut w = Writer::new();
        w.ident("struct", false, 1);
        w.ident("S", false, 1);
        let body = w.group(Delim::Brace, 1);
        w.ident("a", false, 1);
        w.punct(':', false, 1);
        for _ in 0..depth {
            w.ident("Vec", false, 1);
            w.punct('<', false, 1);
        }
        w.ident("u8", false, 1);
        for _ in 0..depth {
            w.punct('>', true, 1);
        }
        w.end_group(body, 3 + 3 * depth);
        w.finish(3)
    }

    /// The string literals of an expansion's output.
    fn literals(output: &[u8]) -> Vec<String> {
        let (nodes, _) = decode(output, 2).unwrap();
        let texts = nodes.iter().filter_map(|node| match node.kind {
            NodeKind::Literal(text) => Some(text.to_string()),
            _ => None,
        });
        texts.collect()
    }

    #[test]
    fn nesting_beyond_the_normal_limit_expands_on_a_large_stack() {
        // The compiler runs a derive on a thread of 8 MiB.
        let thread = std::thread::Builder::new().stack_size(8 << 20).spawn(|| {
            for depth in [
                NESTING_LIMIT - 1,
                NESTING_LIMIT,
                1200,
                DEEP_NESTING_LIMIT - 1,
            ] {
                for kind in [DeriveKind::Serialize, DeriveKind::Deserialize] {
                    let output = expand(kind, &nested_vec_field(depth))
                        .unwrap_or_else(|f| panic!("depth {depth}: {f}"));
                    let errors = literals(output.as_ref());
                    assert!(
                        !errors.iter().any(|text| text.contains("nested more than")),
                        "depth {depth}: {errors:?}"
                    );
                }
            }
            let beyond = expand(
                DeriveKind::Deserialize,
                &nested_vec_field(DEEP_NESTING_LIMIT),
            )
            .unwrap_or_else(|f| panic!("{f}"));
            assert_eq!(
                literals(beyond.as_ref()),
                ["\"type nested more than 8000 levels deep\""]
            );
        });
        thread.unwrap().join().unwrap();
    }

    #[test]
    fn the_normal_call_reports_nesting_beyond_its_limit() {
        let thread = std::thread::Builder::new().stack_size(8 << 20).spawn(|| {
            let input = nested_vec_field(NESTING_LIMIT);
            let failure = match expand_raw(DeriveKind::Serialize as u32, &input, None) {
                Ok(_) => panic!("expanded beyond the normal limit"),
                Err(failure) => failure,
            };
            assert_eq!(failure.status, STATUS_TOO_DEEP);
            assert!(failure
                .message
                .ends_with(": type nested more than 800 levels deep"));
        });
        thread.unwrap().join().unwrap();
    }

    #[test]
    fn a_definition_expands_to_wire_output() {
        // struct S;
        let mut w = Writer::new();
        w.ident("struct", false, 1);
        w.ident("S", false, 2);
        w.punct(';', false, 3);
        let input = w.finish(3);
        for kind in [DeriveKind::Serialize, DeriveKind::Deserialize] {
            let output = expand(kind, &input).unwrap_or_else(|f| panic!("{f}"));
            let (nodes, top) = decode(output.as_ref(), 4).unwrap();
            assert!(top > 0 && !nodes.is_empty());
        }
    }
}
