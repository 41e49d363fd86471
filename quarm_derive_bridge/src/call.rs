//! What a call of the engine takes and what its failures say.

use std::fmt;
use std::panic;
use std::thread;

/// The ABI version this crate speaks (engine/bridge/quarm_engine.h).
pub const ABI_VERSION: u32 = 2;

pub const STATUS_OK: u32 = 0;
pub const STATUS_INTERNAL_ERROR: u32 = 1;
pub const STATUS_MALFORMED_INPUT: u32 = 2;
pub const STATUS_OUT_OF_MEMORY: u32 = 3;
/// The definition nests beyond the normal limit: run again with
/// [`DEEP_NESTING_LIMIT`] on a thread of [`DEEP_NESTING_STACK`] bytes.
pub const STATUS_TOO_DEEP: u32 = 5;

/// Nesting limit of a definition's types, bounds and expressions on the
/// compiler's thread, and on the large-stack thread of a retry.
pub const NESTING_LIMIT: usize = 800;
pub const DEEP_NESTING_LIMIT: usize = 8000;
/// Stack of the retry thread: address space reserved, only the pages the
/// engine touches are ever committed.
pub const DEEP_NESTING_STACK: usize = 256 << 20;

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum DeriveKind {
    Serialize = 0,
    Deserialize = 1,
}

/// A call that did not produce tokens; the message is what the derive
/// panics with.
#[derive(Debug, PartialEq, Eq)]
pub struct Failure {
    pub status: u32,
    pub message: String,
}

impl Failure {
    /// The failure for a non-OK `status`, with the engine's `detail` text.
    pub fn from_status(status: u32, detail: &[u8]) -> Failure {
        let detail = String::from_utf8_lossy(detail).into_owned();
        let message = match status {
            STATUS_INTERNAL_ERROR => detail,
            STATUS_MALFORMED_INPUT => format!("the derive engine rejected its input: {detail}"),
            STATUS_OUT_OF_MEMORY => "the derive engine ran out of memory".to_string(),
            _ => format!("the derive engine failed with status {status}: {detail}"),
        };
        Failure { status, message }
    }

    pub fn wrong_abi(version: u32) -> Failure {
        Failure {
            status: STATUS_INTERNAL_ERROR,
            message: format!(
                "the derive engine speaks ABI version {version}, expected {ABI_VERSION}"
            ),
        }
    }
}

impl fmt::Display for Failure {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.message)
    }
}

/// Runs `call` on a thread with a stack of [`DEEP_NESTING_STACK`] bytes and
/// waits for it; a panic in `call` goes on in the caller. The failure is
/// that no such thread could be started.
///
/// Not generic, so the thread machinery is compiled with this crate, which
/// cargo builds while `quarm_derive`'s build script runs, instead of with
/// the macro crate, which waits for the engine.
pub fn on_deep_stack(call: &mut (dyn FnMut() + Send)) -> Result<(), Failure> {
    thread::scope(|scope| {
        let thread = thread::Builder::new()
            .name("quarm-derive-deep".to_string())
            .stack_size(DEEP_NESTING_STACK)
            .spawn_scoped(scope, call);
        match thread {
            Ok(thread) => thread.join().map_err(|panic| panic::resume_unwind(panic)),
            Err(error) => Err(Failure {
                status: STATUS_TOO_DEEP,
                message: format!(
                    "the derive engine could not start a thread for a deeply nested definition: {error}"
                ),
            }),
        }
    })
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn deep_stack_runs_the_call_on_its_own_thread() {
        let mut name = None;
        on_deep_stack(&mut || name = thread::current().name().map(str::to_string)).unwrap();
        assert_eq!(name.as_deref(), Some("quarm-derive-deep"));
    }

    #[test]
    fn a_panic_on_the_deep_stack_goes_on_in_the_caller() {
        let caught = panic::catch_unwind(|| {
            let _ = on_deep_stack(&mut || panic!("engine bug"));
        });
        let payload = caught.expect_err("the panic reached the caller");
        assert_eq!(payload.downcast_ref::<&str>(), Some(&"engine bug"));
    }
}
