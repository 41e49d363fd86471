//! The wide scans of the readers: where a run of plain string bytes ends
//! and where a run of whitespace ends, sixteen bytes per step. Each scan
//! reads only bytes of the slice it is given: a block is a `&[u8; 16]` cut
//! from it. On x86-64 a block is compared with SSE2 (always present there);
//! elsewhere as machine words, one byte lane after another.

/// The index of the first `"`, `\` or control byte at or after `from`, or
/// `bytes.len()`.
#[inline]
pub(super) fn find_string_special(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    // Long runs two blocks a step, with one test for both.
    while let Some(pair) = bytes.get(index..index + 32) {
        let at = first_special_in_pair(pair.try_into().expect("two blocks of 16"));
        if at < 32 {
            return index + at;
        }
        index += 32;
    }
    while let Some(block) = bytes.get(index..index + 16) {
        let at = first_special_in_block(block.try_into().expect("a block of 16"));
        if at < 16 {
            return index + at;
        }
        index += 16;
    }
    find_string_special_in_tail(bytes, index)
}

/// `find_string_special` for the last bytes of the input, fewer than a
/// block.
#[inline(never)]
fn find_string_special_in_tail(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    while let Some(&byte) = bytes.get(index) {
        if is_string_special(byte) {
            return index;
        }
        index += 1;
    }
    index
}

/// The index of the closing quote of the string whose text starts at
/// `from`, when it comes within 32 bytes and no escape or control byte
/// comes before it; `None` otherwise (the string is then read in full).
/// The second block is read only when the first holds no special byte, so
/// that the many shorter strings pay for one.
#[inline(always)]
pub(super) fn short_plain_string_end(bytes: &[u8], from: usize) -> Option<usize> {
    let block = bytes.get(from..from + 16)?;
    let at = first_special_in_block(block.try_into().expect("a block of 16"));
    if at < 16 {
        return (block[at] == b'"').then_some(from + at);
    }
    let block = bytes.get(from + 16..from + 32)?;
    let at = first_special_in_block(block.try_into().expect("a block of 16"));
    (block.get(at) == Some(&b'"')).then_some(from + 16 + at)
}

/// The index of the first byte at or after `from` that is not JSON
/// whitespace, or `bytes.len()`.
#[inline]
pub(super) fn skip_whitespace_from(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    while let Some(block) = bytes.get(index..index + 16) {
        let at = first_non_whitespace_in_block(block.try_into().expect("a block of 16"));
        if at < 16 {
            return index + at;
        }
        index += 16;
    }
    while let Some(b' ' | b'\n' | b'\t' | b'\r') = bytes.get(index) {
        index += 1;
    }
    index
}

/// A byte that ends a run of plain string text.
#[inline(always)]
fn is_string_special(byte: u8) -> bool {
    byte == b'"' || byte == b'\\' || byte < 0x20
}

// The block scans of this target.
#[cfg(not(all(target_arch = "x86_64", target_feature = "sse2")))]
use lanes::{
    first_non_whitespace as first_non_whitespace_in_block, first_special as first_special_in_block,
    first_special_in_pair,
};
#[cfg(all(target_arch = "x86_64", target_feature = "sse2"))]
use sse2::{
    first_non_whitespace as first_non_whitespace_in_block, first_special as first_special_in_block,
    first_special_in_pair,
};

/// Blocks compared as one SSE2 register: a comparison sets the lanes where
/// it holds to all ones, and the mask gathers the lanes' top bits.
#[cfg(all(target_arch = "x86_64", target_feature = "sse2"))]
mod sse2 {
    use std::arch::x86_64::{
        _mm_cmpeq_epi8, _mm_loadu_si128, _mm_max_epu8, _mm_movemask_epi8, _mm_or_si128,
        _mm_set1_epi8,
    };

    /// The first `"`, `\` or control byte of `block`, or 16.
    #[inline(always)]
    pub(super) fn first_special(block: &[u8; 16]) -> usize {
        // Bit 16 stands for "none in the block".
        (special_mask(block) | 1 << 16).trailing_zeros() as usize
    }

    /// The first `"`, `\` or control byte of `pair`, or 32.
    #[inline(always)]
    pub(super) fn first_special_in_pair(pair: &[u8; 32]) -> usize {
        let (low, high) = pair.split_at(16);
        let low = special_mask(low.try_into().expect("a block of 16"));
        let high = special_mask(high.try_into().expect("a block of 16"));
        // Bits 0-15 for the first block, 16-31 for the second: none is 32.
        (u64::from(low | high << 16) | 1 << 32).trailing_zeros() as usize
    }

    /// Bit `i` set where byte `i` of `block` is `"`, `\` or a control byte.
    #[inline(always)]
    fn special_mask(block: &[u8; 16]) -> u32 {
        // SAFETY: `block` refers to sixteen readable bytes, exactly what the
        // unaligned load reads (it needs no alignment); the other
        // intrinsics compute on registers only. SSE2, which they need, is
        // enabled for this build (the module exists only then).
        let mask = unsafe {
            let bytes = _mm_loadu_si128(block.as_ptr().cast());
            let quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b'"' as i8));
            let backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b'\\' as i8));
            // A byte is below 0x20 exactly when the larger of it and 0x1F
            // (unsigned) is 0x1F.
            let highest_control = _mm_set1_epi8(0x1F);
            let control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, highest_control), highest_control);
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control))
        };
        // The mask has the top bits of sixteen lanes: bits 16 and up are 0.
        mask as u32
    }

    /// The first byte of `block` that is not whitespace, or 16.
    #[inline(always)]
    pub(super) fn first_non_whitespace(block: &[u8; 16]) -> usize {
        // SAFETY: as in `first_special`.
        let mask = unsafe {
            let bytes = _mm_loadu_si128(block.as_ptr().cast());
            let space = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b' ' as i8));
            let newline = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b'\n' as i8));
            let tab = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b'\t' as i8));
            let carriage_return = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b'\r' as i8));
            let whitespace = _mm_or_si128(
                _mm_or_si128(space, newline),
                _mm_or_si128(tab, carriage_return),
            );
            _mm_movemask_epi8(whitespace)
        };
        // Bits 16 and up are clear in the mask, set in its complement.
        (!(mask as u32)).trailing_zeros() as usize
    }
}

/// Blocks compared as machine words, for targets without SSE2 (and tested
/// on all).
#[cfg(any(test, not(all(target_arch = "x86_64", target_feature = "sse2"))))]
mod lanes {
    const ONES: u64 = 0x0101_0101_0101_0101;
    const HIGH_BITS: u64 = 0x8080_8080_8080_8080;

    /// The first `"`, `\\` or control byte of `block`, or 16: two words of
    /// eight bytes.
    #[inline(always)]
    pub(super) fn first_special(block: &[u8; 16]) -> usize {
        let (low, high) = block.split_at(8);
        let low = special_flags(low.try_into().expect("a word"));
        if low != 0 {
            return (low.trailing_zeros() / 8) as usize;
        }
        let high = special_flags(high.try_into().expect("a word"));
        8 + (high.trailing_zeros() / 8) as usize
    }

    /// The first `"`, `\\` or control byte of `pair`, or 32.
    #[inline(always)]
    pub(super) fn first_special_in_pair(pair: &[u8; 32]) -> usize {
        let (low, high) = pair.split_at(16);
        match first_special(low.try_into().expect("a block of 16")) {
            16 => 16 + first_special(high.try_into().expect("a block of 16")),
            at => at,
        }
    }

    /// The high bit of every byte of the eight in `chunk` that is `"`, `\\`
    /// or a control byte, exact for the lowest one (a borrow flags only
    /// bytes above a truly flagged one); zero when there is none.
    #[inline(always)]
    fn special_flags(chunk: &[u8; 8]) -> u64 {
        let word = u64::from_le_bytes(*chunk);
        let quote = word ^ (ONES * b'"' as u64);
        let backslash = word ^ (ONES * b'\\' as u64);
        let flags = (quote.wrapping_sub(ONES) & !quote)
            | (backslash.wrapping_sub(ONES) & !backslash)
            | (word.wrapping_sub(ONES * 0x20) & !word);
        flags & HIGH_BITS
    }

    /// The first byte of `block` that is not whitespace, or 16. Indentation
    /// is spaces: the other kinds are looked for one byte at a time, only
    /// when one of them comes before the first byte that is not a space.
    #[inline(always)]
    pub(super) fn first_non_whitespace(block: &[u8; 16]) -> usize {
        let not_space = u128::from_le_bytes(*block) ^ (u128::MAX / 0xFF * b' ' as u128);
        let first = (not_space.trailing_zeros() / 8) as usize;
        match block.get(first) {
            Some(b'\n' | b'\t' | b'\r') => {
                let rest = block[first..].iter();
                first
                    + rest
                        .take_while(|&&byte| matches!(byte, b' ' | b'\n' | b'\t' | b'\r'))
                        .count()
            }
            _ => first,
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn finds_the_first_special_byte_in_every_lane() {
        for special in [b'"', b'\\', 0x00, 0x1f] {
            for at in 0..20 {
                let mut bytes = vec![b'a'; 20];
                bytes[at] = special;
                if at + 1 < 20 {
                    bytes[at + 1] = b'"';
                }
                assert_eq!(find_string_special(&bytes, 0), at, "{special:#x} at {at}");
            }
        }
        let plain = "abcdefgh\u{e9}\u{7f}ijklmnopq ~".as_bytes();
        assert_eq!(find_string_special(plain, 0), plain.len());
        assert_eq!(find_string_special(b"ab\"cd", 3), 5);
    }

    /// Every byte value at every lane of five blocks, after whitespace or
    /// plain text, from starts at several lanes (so that runs take pairs
    /// of blocks, single blocks and the tail): the wide scans stop where a
    /// byte-by-byte scan does.
    #[test]
    fn wide_scans_agree_with_byte_by_byte_ones() {
        let is_whitespace = |byte: u8| matches!(byte, b' ' | b'\n' | b'\t' | b'\r');
        const LEN: usize = 80;
        for byte in 0..=u8::MAX {
            for at in 0..LEN {
                for filler in [b' ', b'\n', b'\t', b'\r'] {
                    let mut bytes = [filler; LEN];
                    bytes[at] = byte;
                    for from in [0, 1, 7, 9, 15] {
                        let expected = (from..LEN).find(|&i| !is_whitespace(bytes[i]));
                        let found = skip_whitespace_from(&bytes, from);
                        assert_eq!(found, expected.unwrap_or(LEN), "{byte:#x} at {at}");
                    }
                }
                let mut bytes = [b'a'; LEN];
                bytes[at] = byte;
                for from in [0, 1, 7, 9, 15] {
                    let expected = (from..LEN).find(|&i| is_string_special(bytes[i]));
                    let found = find_string_special(&bytes, from);
                    assert_eq!(found, expected.unwrap_or(LEN), "{byte:#x} at {at}");
                }
            }
        }
    }

    /// Runs that reach the end of the input, for every length and start:
    /// the scans stop at the end. Each input is a heap allocation of
    /// exactly its length, so that a read past it is caught when the tests
    /// run under the address sanitizer.
    #[test]
    fn wide_scans_stop_at_the_end_of_the_input() {
        for len in 0..=40 {
            for filler in [b' ', b'\t', b'a', 0xC3] {
                let bytes = vec![filler; len].into_boxed_slice();
                for from in 0..=len {
                    if filler == b' ' || filler == b'\t' {
                        assert_eq!(skip_whitespace_from(&bytes, from), len);
                    } else {
                        assert_eq!(find_string_special(&bytes, from), len);
                        assert_eq!(short_plain_string_end(&bytes, from), None);
                    }
                }
            }
        }
    }

    /// Every byte value in every lane of a block, alone and before a
    /// second byte that stops the scan: both forms of the block scans find
    /// the first byte that stops them.
    #[test]
    fn block_scans_find_the_first_stopping_byte() {
        let is_whitespace = |byte: u8| matches!(byte, b' ' | b'\n' | b'\t' | b'\r');
        for byte in 0..=u8::MAX {
            for at in 0..16 {
                for second in [None, Some(b'"'), Some(b'\\'), Some(0x00), Some(0x1f)] {
                    let mut block = [0xC3u8; 16];
                    block[at] = byte;
                    if let Some(second) = second.filter(|_| at < 15) {
                        block[15] = second;
                    }
                    let expected = block.iter().position(|&b| is_string_special(b));
                    let expected = expected.unwrap_or(16);
                    assert_eq!(lanes::first_special(&block), expected, "{block:?}");
                    assert_eq!(first_special_in_block(&block), expected, "{block:?}");
                }
                for filler in [b' ', b'\n', b'\t', b'\r'] {
                    for second in [None, Some(b'"'), Some(0x00), Some(0xff)] {
                        let mut block = [filler; 16];
                        block[at] = byte;
                        if let Some(second) = second.filter(|_| at < 15) {
                            block[15] = second;
                        }
                        let expected = block.iter().position(|&b| !is_whitespace(b));
                        let expected = expected.unwrap_or(16);
                        assert_eq!(lanes::first_non_whitespace(&block), expected, "{block:?}");
                        assert_eq!(first_non_whitespace_in_block(&block), expected);
                    }
                }
            }
        }
    }

    /// Every byte value in every lane of a pair of blocks, alone and
    /// before a second byte that stops the scan in either block: both forms
    /// of the pair scan find the first byte that stops them.
    #[test]
    fn pair_scans_find_the_first_stopping_byte() {
        for byte in 0..=u8::MAX {
            for at in 0..32 {
                for second in [None, Some(b'"'), Some(b'\\'), Some(0x00), Some(0x1f)] {
                    for second_at in [15, 16, 31] {
                        let mut pair = [0xC3u8; 32];
                        pair[at] = byte;
                        if let Some(second) = second.filter(|_| at < second_at) {
                            pair[second_at] = second;
                        }
                        let expected = pair.iter().position(|&b| is_string_special(b));
                        let expected = expected.unwrap_or(32);
                        assert_eq!(lanes::first_special_in_pair(&pair), expected, "{pair:?}");
                        assert_eq!(first_special_in_pair(&pair), expected, "{pair:?}");
                    }
                }
            }
        }
    }
}
