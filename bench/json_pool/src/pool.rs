//! A global allocator that serves this thread's requests from one of two
//! fixed arenas while a parse is measured, and from the system otherwise.
//! Freeing a block of an arena does nothing; the arena is reused as a whole
//! once nothing allocated in it is alive any more.

use std::alloc::{GlobalAlloc, Layout, System};
use std::cell::Cell;

/// Bytes of one arena: room for any of the benchmark documents' `Value`s.
const ARENA_BYTES: usize = 1 << 27;

pub struct Pool;

thread_local! {
    /// Start of each arena, 0 until it is made.
    static ARENAS: Cell<[usize; 2]> = const { Cell::new([0, 0]) };
    /// Next free byte and end of the arena in use; `END` 0: the system serves.
    static NEXT: Cell<usize> = const { Cell::new(0) };
    static END: Cell<usize> = const { Cell::new(0) };
}

fn in_an_arena(pointer: *mut u8) -> bool {
    let address = pointer as usize;
    ARENAS
        .with(Cell::get)
        .iter()
        .any(|&start| start != 0 && (start..start + ARENA_BYTES).contains(&address))
}

/// Serves the following requests of this thread from the system.
pub fn use_system() {
    END.with(|end| end.set(0));
}

/// Serves the following requests of this thread from arena `index`
/// (0 or 1), from its start.
///
/// # Safety
/// No block allocated in arena `index` since it was last chosen may be in
/// use any more: the arena's bytes are handed out again.
pub unsafe fn use_arena(index: usize) {
    let mut arenas = ARENAS.with(Cell::get);
    if arenas[index] == 0 {
        use_system();
        let layout = Layout::from_size_align(ARENA_BYTES, 4096).expect("arena layout");
        // SAFETY: the layout has a nonzero size.
        let start = unsafe { System.alloc(layout) };
        assert!(!start.is_null(), "no memory for an arena");
        // Touch every page now, so that page faults are not timed.
        // SAFETY: `start` points to `ARENA_BYTES` writable bytes just allocated.
        unsafe { std::ptr::write_bytes(start, 0, ARENA_BYTES) };
        arenas[index] = start as usize;
        ARENAS.with(|cell| cell.set(arenas));
    }
    NEXT.with(|next| next.set(arenas[index]));
    END.with(|end| end.set(arenas[index] + ARENA_BYTES));
}

// SAFETY: a block from an arena lies inside the arena, is aligned as the
// layout asks and does not overlap another live block, because the bump
// pointer only grows while the arena is in use and `use_arena`'s contract
// forbids reusing an arena whose blocks are still alive; arenas are never
// given back. Every other request goes to `System` unchanged, and `dealloc`
// passes to `System` exactly the blocks that did not come from an arena.
unsafe impl GlobalAlloc for Pool {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        let end = END.with(Cell::get);
        if end != 0 {
            let next = NEXT.with(Cell::get);
            let start = (next + layout.align() - 1) & !(layout.align() - 1);
            if start + layout.size() <= end {
                NEXT.with(|cell| cell.set(start + layout.size()));
                return start as *mut u8;
            }
        }
        // SAFETY: the caller's contract for `alloc` is passed on as it is.
        unsafe { System.alloc(layout) }
    }

    unsafe fn dealloc(&self, pointer: *mut u8, layout: Layout) {
        if !in_an_arena(pointer) {
            // SAFETY: the block came from `System` with this layout.
            unsafe { System.dealloc(pointer, layout) }
        }
    }
}
