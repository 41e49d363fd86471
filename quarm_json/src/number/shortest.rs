//! The shortest decimal that reads back as the same `f64` (the Ryu
//! algorithm): the interval of decimals that round to the value is scaled
//! by a 128-bit power of five, and digits are removed while the interval
//! still holds a candidate; ties go to the even digit.

use crate::number::shortest_tables::{
    POW5_BITCOUNT, POW5_INV_BITCOUNT, POW5_INV_SPLIT, POW5_SPLIT,
};

const MANTISSA_BITS: u32 = 52;
const EXPONENT_BIAS: i32 = 1023;

/// `ceil(log2(5^e))` for `e` in `0..=3528` (1 for `e == 0`).
fn pow5_bits(e: i32) -> i32 {
    (((e as u32) * 1_217_359) >> 19) as i32 + 1
}

/// `floor(log10(2^e))` for `e` in `0..=1650`.
fn log10_pow2(e: i32) -> u32 {
    ((e as u32) * 78_913) >> 18
}

/// `floor(log10(5^e))` for `e` in `0..=2620`.
fn log10_pow5(e: i32) -> u32 {
    ((e as u32) * 732_923) >> 20
}

fn pow5_factor(mut value: u64) -> u32 {
    let mut count = 0;
    while value % 5 == 0 {
        value /= 5;
        count += 1;
    }
    count
}

fn multiple_of_power_of_5(value: u64, p: u32) -> bool {
    pow5_factor(value) >= p
}

fn multiple_of_power_of_2(value: u64, p: u32) -> bool {
    value.trailing_zeros() >= p
}

/// `(m * multiplier) >> shift` for a 128-bit multiplier and `shift >= 64`.
fn mul_shift(m: u64, (low, high): (u64, u64), shift: i32) -> u64 {
    let low_product = u128::from(m) * u128::from(low);
    let high_product = u128::from(m) * u128::from(high);
    (((low_product >> 64) + high_product) >> (shift - 64)) as u64
}

/// The shortest decimal `digits * 10^exponent` that rounds to the finite,
/// positive value with these IEEE fields.
fn shortest(ieee_mantissa: u64, ieee_exponent: u32) -> (u64, i32) {
    let (e2, m2) = if ieee_exponent == 0 {
        (1 - EXPONENT_BIAS - MANTISSA_BITS as i32 - 2, ieee_mantissa)
    } else {
        (
            ieee_exponent as i32 - EXPONENT_BIAS - MANTISSA_BITS as i32 - 2,
            (1u64 << MANTISSA_BITS) | ieee_mantissa,
        )
    };
    let even = m2 & 1 == 0;
    let accept_bounds = even;

    // The value and its neighbours' midpoints, times four.
    let mv = 4 * m2;
    let mm_shift = u64::from(ieee_mantissa != 0 || ieee_exponent <= 1);
    let mut vm_is_trailing_zeros = false;
    let mut vr_is_trailing_zeros = false;
    let (mut vr, mut vp, mut vm, e10);
    if e2 >= 0 {
        let q = log10_pow2(e2) - u32::from(e2 > 3);
        e10 = q as i32;
        let k = POW5_INV_BITCOUNT + pow5_bits(q as i32) - 1;
        let shift = -e2 + q as i32 + k;
        let multiplier = POW5_INV_SPLIT[q as usize];
        vr = mul_shift(4 * m2, multiplier, shift);
        vp = mul_shift(4 * m2 + 2, multiplier, shift);
        vm = mul_shift(4 * m2 - 1 - mm_shift, multiplier, shift);
        if q <= 21 {
            if mv % 5 == 0 {
                vr_is_trailing_zeros = multiple_of_power_of_5(mv, q);
            } else if accept_bounds {
                vm_is_trailing_zeros = multiple_of_power_of_5(mv - 1 - mm_shift, q);
            } else {
                vp -= u64::from(multiple_of_power_of_5(mv + 2, q));
            }
        }
    } else {
        let q = log10_pow5(-e2) - u32::from(-e2 > 1);
        e10 = q as i32 + e2;
        let i = -e2 - q as i32;
        let k = pow5_bits(i) - POW5_BITCOUNT;
        let shift = q as i32 - k;
        let multiplier = POW5_SPLIT[i as usize];
        vr = mul_shift(4 * m2, multiplier, shift);
        vp = mul_shift(4 * m2 + 2, multiplier, shift);
        vm = mul_shift(4 * m2 - 1 - mm_shift, multiplier, shift);
        if q <= 1 {
            vr_is_trailing_zeros = true;
            if accept_bounds {
                vm_is_trailing_zeros = mm_shift == 1;
            } else {
                vp -= 1;
            }
        } else if q < 63 {
            vr_is_trailing_zeros = multiple_of_power_of_2(mv, q);
        }
    }

    // Remove digits while the interval still holds a shorter candidate.
    let mut removed = 0;
    let mut last_removed_digit = 0;
    let output = if vm_is_trailing_zeros || vr_is_trailing_zeros {
        while vp / 10 > vm / 10 {
            vm_is_trailing_zeros &= vm % 10 == 0;
            vr_is_trailing_zeros &= last_removed_digit == 0;
            last_removed_digit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            removed += 1;
        }
        if vm_is_trailing_zeros {
            while vm % 10 == 0 {
                vr_is_trailing_zeros &= last_removed_digit == 0;
                last_removed_digit = vr % 10;
                vr /= 10;
                vm /= 10;
                removed += 1;
            }
        }
        if vr_is_trailing_zeros && last_removed_digit == 5 && vr % 2 == 0 {
            // Exactly halfway: round to even.
            last_removed_digit = 4;
        }
        let round_up =
            (vr == vm && (!accept_bounds || !vm_is_trailing_zeros)) || last_removed_digit >= 5;
        vr + u64::from(round_up)
    } else {
        let mut round_up = false;
        if vp / 100 > vm / 100 {
            round_up = vr % 100 >= 50;
            vr /= 100;
            vp /= 100;
            vm /= 100;
            removed += 2;
        }
        while vp / 10 > vm / 10 {
            round_up = vr % 10 >= 5;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            removed += 1;
        }
        vr + u64::from(vr == vm || round_up)
    };
    (output, e10 + removed)
}

/// Writes the shortest round-tripping text of a finite `value` into `buf`
/// in the layout of Rust's `{:?}`: positional with at least one fraction
/// digit for `1e-4 <= |value| < 1e16` (`0.1`, `1.0`), exponent form
/// otherwise (`1e16`, `2.5e-7`). Returns the length written.
pub(crate) fn format_shortest(value: f64, buf: &mut [u8; 32]) -> usize {
    let bits = value.to_bits();
    let negative = bits >> 63 == 1;
    let mut len = 0;
    if negative {
        buf[0] = b'-';
        len = 1;
    }
    if value == 0.0 {
        buf[len..len + 3].copy_from_slice(b"0.0");
        return len + 3;
    }
    let ieee_mantissa = bits & ((1u64 << MANTISSA_BITS) - 1);
    let ieee_exponent = ((bits >> MANTISSA_BITS) & 0x7FF) as u32;
    let (digits, exponent) = shortest(ieee_mantissa, ieee_exponent);

    let mut digit_buf = [0u8; 20];
    let digit_count = write_digits(digits, &mut digit_buf);
    let digit_text = &digit_buf[..digit_count];
    // Position of the decimal point relative to the first digit.
    let point = digit_count as i32 + exponent;
    let magnitude = value.abs();
    if !(1e-4..1e16).contains(&magnitude) {
        buf[len] = digit_text[0];
        len += 1;
        if digit_count > 1 {
            buf[len] = b'.';
            len += 1;
            buf[len..len + digit_count - 1].copy_from_slice(&digit_text[1..]);
            len += digit_count - 1;
        }
        buf[len] = b'e';
        len += 1;
        let scientific = point - 1;
        if scientific < 0 {
            buf[len] = b'-';
            len += 1;
        }
        let mut exponent_buf = [0u8; 20];
        let exponent_len = write_digits(u64::from(scientific.unsigned_abs()), &mut exponent_buf);
        buf[len..len + exponent_len].copy_from_slice(&exponent_buf[..exponent_len]);
        return len + exponent_len;
    }
    if point <= 0 {
        // 0.000ddd
        let zeros = (-point) as usize;
        buf[len..len + 2].copy_from_slice(b"0.");
        len += 2;
        buf[len..len + zeros].fill(b'0');
        len += zeros;
        buf[len..len + digit_count].copy_from_slice(digit_text);
        return len + digit_count;
    }
    let point = point as usize;
    if point >= digit_count {
        // ddd000.0
        buf[len..len + digit_count].copy_from_slice(digit_text);
        len += digit_count;
        buf[len..len + point - digit_count].fill(b'0');
        len += point - digit_count;
        buf[len..len + 2].copy_from_slice(b".0");
        return len + 2;
    }
    // ddd.ddd
    buf[len..len + point].copy_from_slice(&digit_text[..point]);
    len += point;
    buf[len] = b'.';
    len += 1;
    buf[len..len + digit_count - point].copy_from_slice(&digit_text[point..]);
    len + digit_count - point
}

/// Writes the decimal digits of `value` at the start of `buf`; returns
/// their count.
fn write_digits(mut value: u64, buf: &mut [u8; 20]) -> usize {
    let mut reversed = [0u8; 20];
    let mut count = 0;
    loop {
        reversed[count] = b'0' + (value % 10) as u8;
        count += 1;
        value /= 10;
        if value == 0 {
            break;
        }
    }
    for (target, &digit) in buf.iter_mut().zip(reversed[..count].iter().rev()) {
        *target = digit;
    }
    count
}

#[cfg(test)]
mod tests {
    use super::*;

    fn shortest_text(value: f64) -> String {
        let mut buf = [0u8; 32];
        let len = format_shortest(value, &mut buf);
        String::from_utf8(buf[..len].to_vec()).unwrap()
    }

    /// The standard formatting breaks exact ties between two shortest
    /// candidates upwards, this one to the even digit (as most shortest
    /// formatters do); both read back as the value.
    fn assert_agrees_with_standard(value: f64) {
        let text = shortest_text(value);
        let standard = format!("{value:?}");
        assert_eq!(
            text.parse::<f64>().unwrap().to_bits(),
            value.to_bits(),
            "{text}"
        );
        assert_eq!(text.len(), standard.len(), "{text} vs {standard}");
        let differing = text
            .bytes()
            .zip(standard.bytes())
            .filter(|(a, b)| a != b)
            .count();
        assert!(differing <= 1, "{text} vs {standard}");
    }

    #[test]
    fn matches_the_standard_shortest_formatting() {
        let exact = [
            (0.0, "0.0"),
            (-0.0, "-0.0"),
            (1.0, "1.0"),
            (0.1, "0.1"),
            (1e-4, "0.0001"),
            (9.999999999999999e-5, "9.999999999999999e-5"),
            (1e16, "1e16"),
            (9999999999999998.0, "9999999999999998.0"),
            (f64::MAX, "1.7976931348623157e308"),
            (f64::MIN_POSITIVE, "2.2250738585072014e-308"),
            (5e-324, "5e-324"),
            (123456.789, "123456.789"),
            (-65.61361699999998, "-65.61361699999998"),
            (2f64.powi(60), "1.152921504606847e18"),
            (100.0, "100.0"),
            // -1510254812442058.25 exactly: a tie between ...58.2 and ...58.3.
            (f64::from_bits(0xc315_7646_6676_b729), "-1510254812442058.2"),
        ];
        for (value, text) in exact {
            assert_eq!(shortest_text(value), text);
            assert_agrees_with_standard(value);
        }
        let mut state = 0x853c_49e6_748f_ea9bu64;
        for round in 0..300_000 {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            let value = if round % 2 == 0 {
                f64::from_bits(state)
            } else {
                // Short decimals, the common case in documents.
                (state % 100_000_000) as f64 / 10f64.powi((state >> 40) as i32 % 12)
            };
            if value.is_finite() {
                assert_agrees_with_standard(value);
            }
        }
    }
}
