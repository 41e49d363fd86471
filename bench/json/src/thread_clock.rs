//! The CPU time of the calling thread (Linux, 64-bit), so that time spent
//! waiting for a busy machine's CPUs does not count. Shared by the JSON
//! benches by `#[path]`.

use std::time::Duration;

/// `struct timespec` of Linux on 64-bit targets.
#[repr(C)]
struct Timespec {
    seconds: i64,
    nanoseconds: i64,
}

extern "C" {
    fn clock_gettime(clock: i32, time: *mut Timespec) -> i32;
}

const CLOCK_THREAD_CPUTIME_ID: i32 = 3;

/// CPU time of this thread so far; `None` if the clock is unavailable.
pub fn thread_cpu_time() -> Option<Duration> {
    let mut time = Timespec {
        seconds: 0,
        nanoseconds: 0,
    };
    // SAFETY: `clock_gettime` writes one `struct timespec` (two 64-bit
    // integers on 64-bit Linux, matching `Timespec`) through a valid pointer
    // to a live local.
    let status = unsafe { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &mut time) };
    (status == 0).then(|| Duration::new(time.seconds as u64, time.nanoseconds as u32))
}
