//! The engine's C ABI (engine/bridge/quarm_engine.h) behind a safe call.
//! It stays in this crate, whose build script links the engine archive,
//! so the archive's symbols are referenced where the archive is linked.

use quarm_derive_bridge::call::{ABI_VERSION, STATUS_OK};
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
    fn quarm_engine_free(buffer: RawBuffer);
}

/// A buffer owned by the engine, released on drop.
pub struct EngineBuffer(RawBuffer);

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
pub fn expand(kind: DeriveKind, input: &[u8]) -> Result<EngineBuffer, Failure> {
    expand_raw(kind as u32, input)
}

fn expand_raw(kind: u32, input: &[u8]) -> Result<EngineBuffer, Failure> {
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
    let status = unsafe { quarm_engine_expand(kind, input.as_ptr(), input.len(), &mut raw) };
    let buffer = EngineBuffer(raw);
    if status == STATUS_OK {
        return Ok(buffer);
    }
    Err(Failure::from_status(status, buffer.as_ref()))
}

#[cfg(test)]
mod tests {
    use super::*;
    use quarm_derive_bridge::call::STATUS_MALFORMED_INPUT;
    use quarm_derive_bridge::wire::{decode, Writer};

    fn failure(kind: u32, input: &[u8]) -> Failure {
        match expand_raw(kind, input) {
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
