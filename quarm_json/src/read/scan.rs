//! The wide scans of the readers: where a run of plain string bytes ends
//! and where a run of whitespace ends, several bytes per step. Each scan
//! reads only bytes of the slice it is given.

/// The index of the first `"`, `\` or control byte at or after `from`, or
/// `bytes.len()`. Looks at sixteen bytes per step.
pub(super) fn find_string_special(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    while let Some(block) = bytes.get(index..index + 16) {
        let at = first_special_in_block(block.try_into().expect("a block of 16"));
        if at < 16 {
            return index + at;
        }
        index += 16;
    }
    while let Some(&byte) = bytes.get(index) {
        if is_string_special(byte) {
            return index;
        }
        index += 1;
    }
    index
}

/// The index of the closing quote of the string whose text starts at
/// `from`, when it comes within sixteen bytes and no escape or control byte
/// comes before it; `None` otherwise (the string is then read in full).
#[inline(always)]
pub(super) fn short_plain_string_end(bytes: &[u8], from: usize) -> Option<usize> {
    let block = bytes.get(from..from + 16)?;
    let at = first_special_in_block(block.try_into().expect("a block of 16"));
    (block.get(at) == Some(&b'"')).then_some(from + at)
}

/// A byte that ends a run of plain string text.
#[inline(always)]
fn is_string_special(byte: u8) -> bool {
    byte == b'"' || byte == b'\\' || byte < 0x20
}

/// The index of the first special byte of `block`, or 16.
#[inline(always)]
fn first_special_in_block(block: &[u8; 16]) -> usize {
    #[cfg(all(target_arch = "x86_64", target_feature = "sse2"))]
    return first_special_sse2(block);
    #[cfg(not(all(target_arch = "x86_64", target_feature = "sse2")))]
    return first_special_in_words(block);
}

/// The index of the first special byte of `block`, or 16: one SSE2
/// comparison of all sixteen bytes per kind of byte.
#[cfg(all(target_arch = "x86_64", target_feature = "sse2"))]
#[inline(always)]
fn first_special_sse2(block: &[u8; 16]) -> usize {
    use std::arch::x86_64::{
        _mm_cmpeq_epi8, _mm_loadu_si128, _mm_max_epu8, _mm_movemask_epi8, _mm_or_si128,
        _mm_set1_epi8,
    };
    // SAFETY: `block` is a reference to sixteen readable bytes, exactly
    // what the unaligned load reads (it has no alignment requirement); the
    // other intrinsics only compute on registers, and SSE2, which they all
    // need, is enabled for this build (the `cfg` above).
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
    // Bit 16 stands for "none in the block".
    (mask as u32 | 1 << 16).trailing_zeros() as usize
}

/// The index of the first special byte of `block`, or 16: two words of
/// eight bytes, for targets without SSE2 (and tested on all).
#[cfg(any(test, not(all(target_arch = "x86_64", target_feature = "sse2"))))]
#[inline(always)]
fn first_special_in_words(block: &[u8; 16]) -> usize {
    let (low, high) = block.split_at(8);
    let flags_low = special_flags(low.try_into().expect("a word"));
    if flags_low != 0 {
        return (flags_low.trailing_zeros() / 8) as usize;
    }
    let flags_high = special_flags(high.try_into().expect("a word"));
    if flags_high != 0 {
        return 8 + (flags_high.trailing_zeros() / 8) as usize;
    }
    16
}

/// The high bit of every byte of the eight in `chunk` that is `"`, `\` or
/// a control byte, exact for the lowest one (borrows only flag bytes above
/// a truly flagged one); zero when there is none.
#[cfg(any(test, not(all(target_arch = "x86_64", target_feature = "sse2"))))]
#[inline(always)]
fn special_flags(chunk: &[u8; 8]) -> u64 {
    const QUOTES: u64 = ONES * b'"' as u64;
    const BACKSLASHES: u64 = ONES * b'\\' as u64;
    const SPACES: u64 = ONES * 0x20;
    let word = u64::from_le_bytes(*chunk);
    let quote = word ^ QUOTES;
    let backslash = word ^ BACKSLASHES;
    let flags = (quote.wrapping_sub(ONES) & !quote)
        | (backslash.wrapping_sub(ONES) & !backslash)
        | (word.wrapping_sub(SPACES) & !word);
    flags & HIGH_BITS
}

/// The index of the first byte at or after `from` that is not JSON
/// whitespace, or `bytes.len()`. Looks at sixteen bytes per step, without
/// a branch for where in them the run ends. Indentation is spaces, so the
/// bytes are only checked for the other kinds of whitespace when one of
/// them comes first.
pub(super) fn skip_whitespace_from(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    while let Some(block) = bytes.get(index..index + 16) {
        let block: &[u8; 16] = block.try_into().expect("a block of 16");
        let not_space = u128::from_le_bytes(*block) ^ (u128::MAX / 0xFF * b' ' as u128);
        let first = (not_space.trailing_zeros() / 8) as usize;
        match block.get(first) {
            None => index += 16,
            Some(b'\n' | b'\t' | b'\r') => {
                return skip_mixed_whitespace_from(bytes, index + first);
            }
            Some(_) => return index + first,
        }
    }
    skip_mixed_whitespace_from(bytes, index)
}

/// Like `skip_whitespace_from`, for runs of all kinds of whitespace.
fn skip_mixed_whitespace_from(bytes: &[u8], from: usize) -> usize {
    let mut index = from;
    while let Some(chunk) = bytes.get(index..index + 8) {
        let word = u64::from_le_bytes(chunk.try_into().expect("a word"));
        let whitespace = zero_bytes(word ^ (ONES * b' ' as u64))
            | zero_bytes(word ^ (ONES * b'\n' as u64))
            | zero_bytes(word ^ (ONES * b'\r' as u64))
            | zero_bytes(word ^ (ONES * b'\t' as u64));
        let other = !whitespace & HIGH_BITS;
        if other != 0 {
            return index + (other.trailing_zeros() / 8) as usize;
        }
        index += 8;
    }
    while let Some(b' ' | b'\n' | b'\t' | b'\r') = bytes.get(index) {
        index += 1;
    }
    index
}

const ONES: u64 = 0x0101_0101_0101_0101;
const HIGH_BITS: u64 = 0x8080_8080_8080_8080;

/// The high bit of exactly the bytes of `word` that are zero (no borrow
/// runs between bytes: each byte's low seven bits plus 0x7F stay within
/// the byte).
#[inline(always)]
fn zero_bytes(word: u64) -> u64 {
    const LOW_BITS: u64 = !HIGH_BITS;
    !(((word & LOW_BITS) + LOW_BITS) | word | LOW_BITS)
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

    /// Every byte value at every lane of three blocks, after whitespace or
    /// plain text, from starts at several lanes: the wide scans stop where
    /// a byte-by-byte scan does. Each slice is cut from a longer buffer
    /// whose next byte would stop the scan, so that a scan that went past
    /// its slice would stop early.
    #[test]
    fn wide_scans_agree_with_byte_by_byte_ones() {
        let is_whitespace = |byte: u8| matches!(byte, b' ' | b'\n' | b'\t' | b'\r');
        const LEN: usize = 48;
        for byte in 0..=u8::MAX {
            for at in 0..LEN {
                for filler in [b' ', b'\n', b'\t', b'\r'] {
                    let mut buffer = vec![filler; LEN + 1];
                    buffer[at] = byte;
                    buffer[LEN] = b'x';
                    for from in [0, 1, 7, 9, 15] {
                        let bytes = &buffer[..LEN];
                        let expected = (from..LEN).find(|&i| !is_whitespace(bytes[i]));
                        let found = skip_whitespace_from(bytes, from);
                        assert_eq!(found, expected.unwrap_or(LEN), "{byte:#x} at {at}");
                    }
                }
                let mut buffer = vec![b'a'; LEN + 1];
                buffer[at] = byte;
                buffer[LEN] = b'"';
                for from in [0, 1, 7, 9, 15] {
                    let bytes = &buffer[..LEN];
                    let expected = (from..LEN).find(|&i| is_string_special(bytes[i]));
                    let found = find_string_special(bytes, from);
                    assert_eq!(found, expected.unwrap_or(LEN), "{byte:#x} at {at}");
                }
            }
        }
    }

    /// Every byte value in every lane of a block, alone and before a
    /// second special byte: both forms of the block scan find the first.
    #[test]
    fn block_scans_find_the_first_special_byte() {
        for byte in 0..=u8::MAX {
            for at in 0..16 {
                for second in [None, Some(b'"'), Some(b'\\'), Some(0x00), Some(0x1f)] {
                    let mut block = [0xC3u8; 16];
                    block[at] = byte;
                    if let (Some(second), true) = (second, at + 1 < 16) {
                        block[15] = second;
                    }
                    let expected = block.iter().position(|&b| is_string_special(b));
                    let expected = expected.unwrap_or(16);
                    assert_eq!(first_special_in_words(&block), expected, "{block:?}");
                    assert_eq!(first_special_in_block(&block), expected, "{block:?}");
                }
            }
        }
    }
}
