//! Input sources for the parser: a byte slice (borrowing strings from it),
//! an `io::Read` and an `io::BufRead` (copying them).
//!
//! A source hands out bytes one at a time for the structure of the document
//! and whole tokens for strings and numbers, where the hot loops live.
//! Errors are returned as bare codes; the source leaves its position at the
//! offending byte so that the parser can attach line and column.

use std::io;
use std::str;

use crate::error::{Error, ErrorCode, Found};
use crate::number::parse::{is_number_byte, NumberError};

mod scan;

use scan::{find_string_special, short_plain_string_end, skip_whitespace_from};

/// A 1-based line and column (columns count characters).
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub struct Position {
    pub(crate) line: usize,
    pub(crate) column: usize,
}

impl Position {
    const START: Position = Position { line: 1, column: 1 };

    /// The position after `bytes`, starting from `self`.
    fn advanced_over(self, bytes: &[u8]) -> Position {
        match bytes.iter().rposition(|&b| b == b'\n') {
            Some(last_newline) => Position {
                line: self.line + bytes.iter().filter(|&&b| b == b'\n').count(),
                column: 1 + count_chars(&bytes[last_newline + 1..]),
            },
            None => Position {
                line: self.line,
                column: self.column + count_chars(bytes),
            },
        }
    }
}

/// Counts the characters of UTF-8 text (every byte that does not continue a
/// multi-byte sequence).
fn count_chars(bytes: &[u8]) -> usize {
    bytes.iter().filter(|&&b| b & 0xC0 != 0x80).count()
}

/// A string either borrowed from the input or copied into scratch space.
pub enum Reference<'de, 's, T: ?Sized> {
    Borrowed(&'de T),
    Copied(&'s T),
}

#[cfg(test)]
impl<'de, 's, T: ?Sized> Reference<'de, 's, T> {
    pub(crate) fn get(&self) -> &T {
        match *self {
            Reference::Borrowed(value) => value,
            Reference::Copied(value) => value,
        }
    }
}

/// An input the parser reads from: [`SliceRead`], [`IoRead`] or
/// [`BufIoRead`]. The
/// methods are the parser's own and not meant to be called.
///
/// Both inputs drive a [`Deserializer`](crate::Deserializer):
///
/// ```
/// use quarm::Deserialize;
/// use quarm_json::de::{Deserializer, IoRead, SliceRead};
///
/// let text = "[1, 2]";
/// let mut from_slice = Deserializer::new(SliceRead::new(text.as_bytes()));
/// let mut from_reader = Deserializer::new(IoRead::new(text.as_bytes()));
/// assert_eq!(Vec::<u8>::deserialize(&mut from_slice).unwrap(), [1, 2]);
/// assert_eq!(Vec::<u8>::deserialize(&mut from_reader).unwrap(), [1, 2]);
/// ```
pub trait Read<'de> {
    /// The next byte without consuming it; `None` at the end of the input.
    fn peek(&mut self) -> Result<Option<u8>, Error>;

    /// Consumes the byte that `peek` returned.
    fn discard(&mut self);

    /// Consumes `bytes` if the input goes on with exactly them; `false`
    /// (consuming nothing) otherwise, or where the source cannot tell
    /// without consuming.
    #[inline]
    fn eat(&mut self, _bytes: &[u8]) -> bool {
        false
    }

    /// Consumes whitespace and returns the next byte without consuming it.
    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>, Error> {
        loop {
            match self.peek()? {
                Some(b' ' | b'\n' | b'\t' | b'\r') => self.discard(),
                other => return Ok(other),
            }
        }
    }

    /// Consumes and returns the next byte.
    #[cfg(test)]
    fn next(&mut self) -> Result<Option<u8>, Error> {
        let byte = self.peek()?;
        if byte.is_some() {
            self.discard();
        }
        Ok(byte)
    }

    /// The position of the next byte.
    fn position(&self) -> Position;

    /// The number of bytes consumed so far.
    fn byte_offset(&self) -> usize;

    /// Starts keeping the bytes consumed from here on.
    #[cfg(feature = "raw_value")]
    fn begin_raw(&mut self);

    /// The bytes consumed since `begin_raw`, copied into `scratch` if
    /// they cannot be lent.
    #[cfg(feature = "raw_value")]
    fn end_raw<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Reference<'de, 's, [u8]>;

    /// An error at the position of the next byte.
    fn fail(&self, code: ErrorCode) -> Error {
        let position = self.position();
        Error::new(code, position.line, position.column)
    }

    /// Reads the rest of a string whose opening quote was consumed, through
    /// its closing quote, unescaping into `scratch` when needed.
    fn parse_str<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'de, 's, str>, Error>;

    /// Like `parse_str`, but only checks the string.
    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<(), Error> {
        self.parse_str(scratch).map(|_| ())
    }

    /// Reads the number that starts at the next byte with `parse`, which
    /// gets the input from there on (at least the whole number) and returns
    /// the value and the length of the number.
    fn read_number<T>(
        &mut self,
        scratch: &mut Vec<u8>,
        parse: impl FnOnce(&[u8]) -> Result<(T, usize), NumberError>,
    ) -> Result<T, Error>;
}

/// Reads an escape after its backslash and appends what it stands for.
fn parse_escape<'de, R: Read<'de> + ?Sized>(
    read: &mut R,
    scratch: &mut Vec<u8>,
) -> Result<(), Error> {
    let byte = match read.peek()? {
        Some(byte) => byte,
        None => return Err(read.fail(ErrorCode::InvalidEscape(Found::End))),
    };
    if let Some(unescaped) = simple_escape(byte) {
        read.discard();
        scratch.push(unescaped);
        return Ok(());
    }
    if byte != b'u' {
        return Err(read.fail(ErrorCode::InvalidEscape(Found::Byte(byte))));
    }
    read.discard();
    let ch = parse_unicode_escape(read)?;
    scratch.extend_from_slice(ch.encode_utf8(&mut [0; 4]).as_bytes());
    Ok(())
}

/// The byte that a one-letter escape (`\n`, `\"`, ...) after its backslash
/// stands for; `None` for `u` and for bytes that begin no escape.
#[inline]
fn simple_escape(letter: u8) -> Option<u8> {
    Some(match letter {
        b'"' => b'"',
        b'\\' => b'\\',
        b'/' => b'/',
        b'b' => 0x08,
        b'f' => 0x0c,
        b'n' => b'\n',
        b'r' => b'\r',
        b't' => b'\t',
        _ => return None,
    })
}

/// Reads the four hex digits after `\u` (and a second escape for a
/// surrogate pair) and returns the character.
fn parse_unicode_escape<'de, R: Read<'de> + ?Sized>(read: &mut R) -> Result<char, Error> {
    let first = parse_hex4(read)?;
    let code_point = match first {
        0xD800..=0xDBFF => {
            for expected in [b'\\', b'u'] {
                let next = read.peek()?;
                if next != Some(expected) {
                    let found = Found::from_peek(next);
                    return Err(read.fail(ErrorCode::ExpectedLowSurrogate(first, found)));
                }
                read.discard();
            }
            let second = parse_hex4(read)?;
            if !(0xDC00..=0xDFFF).contains(&second) {
                return Err(read.fail(ErrorCode::LoneSurrogate(first)));
            }
            surrogate_pair(first.into(), second.into())
        }
        0xDC00..=0xDFFF => return Err(read.fail(ErrorCode::LoneSurrogate(first))),
        other => other as u32,
    };
    char::from_u32(code_point).ok_or_else(|| read.fail(ErrorCode::LoneSurrogate(first)))
}

/// The code point of a high and a low surrogate.
#[inline]
fn surrogate_pair(high: u32, low: u32) -> u32 {
    0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00)
}

fn parse_hex4<'de, R: Read<'de> + ?Sized>(read: &mut R) -> Result<u16, Error> {
    let mut value = 0u16;
    for _ in 0..4 {
        let byte = read.peek()?;
        let digit = match byte {
            Some(b @ b'0'..=b'9') => b - b'0',
            Some(b @ b'a'..=b'f') => b - b'a' + 10,
            Some(b @ b'A'..=b'F') => b - b'A' + 10,
            other => {
                return Err(read.fail(ErrorCode::InvalidUnicodeEscape(Found::from_peek(other))))
            }
        };
        read.discard();
        value = (value << 4) | digit as u16;
    }
    Ok(value)
}

/// The value of four hex digits.
fn hex4(digits: &[u8]) -> Option<u16> {
    digits.iter().try_fold(0u16, |value, &digit| {
        let nibble = (digit as char).to_digit(16)?;
        Some((value << 4) | nibble as u16)
    })
}

/// Input from a byte slice or a string; strings without escapes are lent
/// from it.
pub struct SliceRead<'de> {
    slice: &'de [u8],
    /// The same input as text when it is known to be UTF-8 (`from_str`):
    /// strings are then sliced from it without validation.
    text: Option<&'de str>,
    index: usize,
    /// Where the raw value being read starts.
    #[cfg(feature = "raw_value")]
    raw_start: usize,
}

impl<'de> SliceRead<'de> {
    /// Input from bytes, which must be UTF-8.
    pub fn new(slice: &'de [u8]) -> Self {
        SliceRead::from_slice(slice)
    }

    pub(crate) fn from_slice(slice: &'de [u8]) -> Self {
        SliceRead {
            slice,
            text: None,
            index: 0,
            #[cfg(feature = "raw_value")]
            raw_start: 0,
        }
    }

    pub(crate) fn from_str(text: &'de str) -> Self {
        SliceRead {
            slice: text.as_bytes(),
            text: Some(text),
            index: 0,
            #[cfg(feature = "raw_value")]
            raw_start: 0,
        }
    }

    /// Reads an escape after its backslash straight from the slice: a
    /// one-letter escape, or `\uXXXX` (and a surrogate pair of them). Errors
    /// are left to `parse_escape`, which finds and positions them.
    #[inline]
    fn parse_escape(&mut self, scratch: &mut Vec<u8>) -> Result<(), Error> {
        if let Some(unescaped) = self.slice.get(self.index).copied().and_then(simple_escape) {
            scratch.push(unescaped);
            self.index += 1;
            return Ok(());
        }
        if let Some((ch, len)) = self.unicode_escape_at(self.index) {
            self.index += len;
            scratch.extend_from_slice(ch.encode_utf8(&mut [0; 4]).as_bytes());
            return Ok(());
        }
        parse_escape(self, scratch)
    }

    /// The character of the well-formed `uXXXX` (or `uXXXX\uXXXX`, for a
    /// surrogate pair) at `at`, and the length of that text.
    #[inline]
    fn unicode_escape_at(&self, at: usize) -> Option<(char, usize)> {
        let unit = match self.slice.get(at..at + 5)? {
            [b'u', digits @ ..] => u32::from(hex4(digits)?),
            _ => return None,
        };
        if let Some(ch) = char::from_u32(unit) {
            return Some((ch, 5));
        }
        let low = match self.slice.get(at + 5..at + 11)? {
            [b'\\', b'u', digits @ ..] => u32::from(hex4(digits)?),
            _ => return None,
        };
        if !(0xD800..=0xDBFF).contains(&unit) || !(0xDC00..=0xDFFF).contains(&low) {
            return None;
        }
        let ch = char::from_u32(surrogate_pair(unit, low))?;
        Some((ch, 11))
    }

    /// Reads the rest of a string that is not short and plain: lent from the
    /// input when it has no escape, else unescaped into `scratch`.
    #[inline(never)]
    fn parse_long_str<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'de, 's, str>, Error> {
        let start = self.index;
        let end = find_string_special(self.slice, start);
        if let (Some(b'"'), Some(text)) = (self.slice.get(end), self.text) {
            if let Some(string) = text.get(start..end) {
                self.index = end + 1;
                return Ok(Reference::Borrowed(string));
            }
        }
        self.parse_str_from(start, end, scratch)
    }

    /// Reads the rest of the string whose text starts at `string_start`,
    /// through its closing quote, from its first special byte at `special`
    /// on: lent from the input when it has no escape, else unescaped into
    /// `scratch`.
    #[inline(never)]
    fn parse_str_from<'s>(
        &'s mut self,
        string_start: usize,
        special: usize,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'de, 's, str>, Error> {
        let mut chunk_start = string_start;
        let mut escaped = false;
        scratch.clear();
        self.index = special;
        loop {
            let Some(&byte) = self.slice.get(self.index) else {
                let error = self.fail(ErrorCode::UnterminatedString);
                return Err(self.first_string_error(string_start, error, true));
            };
            match byte {
                b'"' => {
                    let end = self.index;
                    self.index += 1;
                    if !escaped {
                        return self.borrow_str(chunk_start, end).map(Reference::Borrowed);
                    }
                    scratch.extend_from_slice(&self.slice[chunk_start..end]);
                    if self.text.is_some() {
                        debug_assert!(str::from_utf8(scratch).is_ok());
                        // SAFETY: the input is a `str`, and `scratch` holds
                        // pieces of it cut at ASCII bytes (quotes and
                        // backslashes), hence whole UTF-8 sequences, and the
                        // UTF-8 encodings of escaped characters.
                        return Ok(Reference::Copied(unsafe {
                            str::from_utf8_unchecked(scratch)
                        }));
                    }
                    return match str::from_utf8(scratch) {
                        Ok(s) => Ok(Reference::Copied(s)),
                        Err(_) => {
                            // Escapes are ASCII, so the raw string is
                            // invalid exactly where the unescaped one is.
                            let raw = &self.slice[string_start..end];
                            let valid = str::from_utf8(raw).err().map_or(0, |e| e.valid_up_to());
                            self.index = string_start + valid;
                            Err(self.fail(ErrorCode::InvalidUtf8))
                        }
                    };
                }
                b'\\' => {
                    scratch.extend_from_slice(&self.slice[chunk_start..self.index]);
                    // A run of escapes is decoded in one go.
                    while self.slice.get(self.index) == Some(&b'\\') {
                        self.index += 1;
                        if let Err(error) = self.parse_escape(scratch) {
                            return Err(self.first_string_error(string_start, error, false));
                        }
                    }
                    escaped = true;
                    chunk_start = self.index;
                }
                control => {
                    let error = self.fail(ErrorCode::ControlCharacterInString(control));
                    return Err(self.first_string_error(string_start, error, false));
                }
            }
            self.index = find_string_special(self.slice, self.index);
        }
    }

    /// The error to report for `error`, raised inside the string that
    /// starts at `string_start`: invalid UTF-8 before it comes first in
    /// reading order, as a reader that checks bytes as they arrive sees it.
    /// At the end of the input, a character cut short is not yet invalid.
    #[cold]
    #[inline(never)]
    fn first_string_error(&mut self, string_start: usize, error: Error, at_end: bool) -> Error {
        if self.text.is_some() {
            return error;
        }
        let end = self.index.min(self.slice.len());
        match str::from_utf8(&self.slice[string_start..end]) {
            Err(utf8) if !at_end || utf8.error_len().is_some() => {
                self.index = string_start + utf8.valid_up_to();
                self.fail(ErrorCode::InvalidUtf8)
            }
            _ => error,
        }
    }

    /// The input between `start` and `end` (both at ASCII bytes) as text.
    fn borrow_str(&mut self, start: usize, end: usize) -> Result<&'de str, Error> {
        if let Some(text) = self.text {
            // Both ends sit on ASCII quote bytes, so they are char
            // boundaries and the slicing cannot fail.
            if let Some(s) = text.get(start..end) {
                return Ok(s);
            }
        }
        match str::from_utf8(&self.slice[start..end]) {
            Ok(text) => Ok(text),
            Err(error) => {
                self.index = start + error.valid_up_to();
                Err(self.fail(ErrorCode::InvalidUtf8))
            }
        }
    }
}

impl<'de> Read<'de> for SliceRead<'de> {
    #[inline]
    fn peek(&mut self) -> Result<Option<u8>, Error> {
        Ok(self.slice.get(self.index).copied())
    }

    #[inline]
    fn discard(&mut self) {
        self.index += 1;
    }

    #[inline]
    fn eat(&mut self, bytes: &[u8]) -> bool {
        let next = self.slice.get(self.index..self.index + bytes.len());
        let found = next == Some(bytes);
        if found {
            self.index += bytes.len();
        }
        found
    }

    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>, Error> {
        let index = self.index;
        match self.slice.get(index) {
            Some(b' ' | b'\n' | b'\t' | b'\r') => {}
            other => return Ok(other.copied()),
        }
        // Mostly one space (after a colon) or a line break and its
        // indentation.
        self.index = match self.slice.get(index + 1) {
            Some(b' ' | b'\n' | b'\t' | b'\r') => skip_whitespace_from(self.slice, index + 2),
            _ => index + 1,
        };
        Ok(self.slice.get(self.index).copied())
    }

    fn position(&self) -> Position {
        Position::START.advanced_over(&self.slice[..self.index.min(self.slice.len())])
    }

    fn byte_offset(&self) -> usize {
        self.index.min(self.slice.len())
    }

    #[cfg(feature = "raw_value")]
    fn begin_raw(&mut self) {
        self.raw_start = self.index;
    }

    #[cfg(feature = "raw_value")]
    fn end_raw<'s>(&'s mut self, _scratch: &'s mut Vec<u8>) -> Reference<'de, 's, [u8]> {
        let slice: &'de [u8] = self.slice;
        Reference::Borrowed(&slice[self.raw_start..self.index.min(slice.len())])
    }

    #[inline]
    fn parse_str<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'de, 's, str>, Error> {
        // Most strings of text input are short and plain: lent at once.
        if let (Some(end), Some(text)) = (short_plain_string_end(self.slice, self.index), self.text)
        {
            if let Some(string) = text.get(self.index..end) {
                self.index = end + 1;
                return Ok(Reference::Borrowed(string));
            }
        }
        self.parse_long_str(scratch)
    }

    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<(), Error> {
        let string_start = self.index;
        loop {
            self.index = find_string_special(self.slice, self.index);
            let Some(&byte) = self.slice.get(self.index) else {
                let error = self.fail(ErrorCode::UnterminatedString);
                return Err(self.first_string_error(string_start, error, true));
            };
            match byte {
                b'"' => {
                    let end = self.index;
                    self.index += 1;
                    if self.text.is_some() {
                        return Ok(());
                    }
                    return match str::from_utf8(&self.slice[string_start..end]) {
                        Ok(_) => Ok(()),
                        Err(error) => {
                            self.index = string_start + error.valid_up_to();
                            Err(self.fail(ErrorCode::InvalidUtf8))
                        }
                    };
                }
                b'\\' => {
                    self.index += 1;
                    scratch.clear();
                    if let Err(error) = self.parse_escape(scratch) {
                        return Err(self.first_string_error(string_start, error, false));
                    }
                }
                control => {
                    let error = self.fail(ErrorCode::ControlCharacterInString(control));
                    return Err(self.first_string_error(string_start, error, false));
                }
            }
        }
    }

    #[inline]
    fn read_number<T>(
        &mut self,
        _scratch: &mut Vec<u8>,
        parse: impl FnOnce(&[u8]) -> Result<(T, usize), NumberError>,
    ) -> Result<T, Error> {
        match parse(&self.slice[self.index..]) {
            Ok((value, len)) => {
                self.index += len;
                Ok(value)
            }
            Err(error) => {
                self.index += error.offset;
                Err(self.fail(error.code))
            }
        }
    }
}

/// Capacity of the buffer that the bytes of a `BufRead` are copied into.
const IO_BUFFER_SIZE: usize = 64 * 1024;

/// Where [`Buffered`] gets its bytes from: it copies them into a buffer of
/// its own and tells the source which of them it used.
pub(crate) trait Source {
    /// The size of the buffer the bytes are copied into.
    const BUFFER_SIZE: usize;

    /// Copies the next bytes of the input into `buffer` and returns how
    /// many (0 at the end of the input).
    fn fill(&mut self, buffer: &mut [u8]) -> io::Result<usize>;

    /// `count` more of the bytes given by `fill` were used by the parser.
    fn consume(&mut self, count: usize);
}

/// An `io::Read` read one byte per call, so that nothing after the value
/// leaves the reader (except the byte that ends a number).
pub(crate) struct ByteByByte<R>(pub(crate) R);

impl<R: io::Read> Source for ByteByByte<R> {
    const BUFFER_SIZE: usize = 1;

    #[inline]
    fn fill(&mut self, buffer: &mut [u8]) -> io::Result<usize> {
        self.0.read(&mut buffer[..1])
    }

    #[inline]
    fn consume(&mut self, _count: usize) {}
}

/// A `BufRead` whose buffered bytes are copied, and consumed only as the
/// parser uses them, so that what follows the value stays in the reader.
pub(crate) struct Window<R>(pub(crate) R);

impl<R: io::BufRead> Source for Window<R> {
    const BUFFER_SIZE: usize = IO_BUFFER_SIZE;

    fn fill(&mut self, buffer: &mut [u8]) -> io::Result<usize> {
        let available = self.0.fill_buf()?;
        let count = available.len().min(buffer.len());
        buffer[..count].copy_from_slice(&available[..count]);
        Ok(count)
    }

    #[inline]
    fn consume(&mut self, count: usize) {
        self.0.consume(count);
    }
}

/// Input from a [`Source`] through a buffer of its own; strings are always
/// copied.
pub(crate) struct Buffered<S> {
    source: S,
    buffer: Box<[u8]>,
    /// Index of the next byte in `buffer`.
    index: usize,
    /// Number of valid bytes in `buffer`.
    filled: usize,
    /// Number of bytes of `buffer` reported to the source as used.
    consumed: usize,
    /// Position of `buffer[0]` in the document.
    buffer_position: Position,
    /// Offset of `buffer[0]` in the document, in bytes.
    buffer_offset: usize,
    /// The raw value being read: the bytes that left the buffer so far,
    /// and where in the buffer the rest starts.
    #[cfg(feature = "raw_value")]
    raw: Option<(Vec<u8>, usize)>,
}

impl<S: Source> Buffered<S> {
    pub(crate) fn new(source: S) -> Self {
        Buffered {
            source,
            buffer: vec![0; S::BUFFER_SIZE].into_boxed_slice(),
            index: 0,
            filled: 0,
            consumed: 0,
            buffer_position: Position::START,
            buffer_offset: 0,
            #[cfg(feature = "raw_value")]
            raw: None,
        }
    }

    /// Tells the source about the bytes used since the last call.
    #[inline]
    fn sync(&mut self) {
        let used = self.index.min(self.filled);
        if used > self.consumed {
            self.source.consume(used - self.consumed);
            self.consumed = used;
        }
    }

    /// Replaces the consumed buffer with the next bytes of the reader.
    /// Returns false at the end of the input.
    fn refill(&mut self) -> Result<bool, Error> {
        debug_assert_eq!(self.index, self.filled);
        self.sync();
        self.buffer_position = self
            .buffer_position
            .advanced_over(&self.buffer[..self.filled]);
        self.buffer_offset += self.filled;
        #[cfg(feature = "raw_value")]
        if let Some((kept, start)) = &mut self.raw {
            kept.extend_from_slice(&self.buffer[*start..self.filled]);
            *start = 0;
        }
        self.index = 0;
        self.filled = 0;
        self.consumed = 0;
        loop {
            match self.source.fill(&mut self.buffer) {
                Ok(count) => {
                    // A reader that claims more than it was given cannot
                    // make the parser read outside the buffer.
                    self.filled = count.min(self.buffer.len());
                    return Ok(self.filled > 0);
                }
                Err(error) if error.kind() == io::ErrorKind::Interrupted => continue,
                Err(error) => return Err(self.fail(ErrorCode::Io(error))),
            }
        }
    }
}

impl<'de, S: Source> Read<'de> for Buffered<S> {
    #[inline]
    fn peek(&mut self) -> Result<Option<u8>, Error> {
        if self.index == self.filled && !self.refill()? {
            return Ok(None);
        }
        Ok(Some(self.buffer[self.index]))
    }

    #[inline]
    fn discard(&mut self) {
        self.index += 1;
        self.sync();
    }

    fn position(&self) -> Position {
        self.buffer_position
            .advanced_over(&self.buffer[..self.index.min(self.filled)])
    }

    fn byte_offset(&self) -> usize {
        self.buffer_offset + self.index.min(self.filled)
    }

    #[cfg(feature = "raw_value")]
    fn begin_raw(&mut self) {
        self.raw = Some((Vec::new(), self.index));
    }

    #[cfg(feature = "raw_value")]
    fn end_raw<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Reference<'de, 's, [u8]> {
        let (mut kept, start) = self.raw.take().unwrap_or_default();
        kept.extend_from_slice(&self.buffer[start..self.index.min(self.filled)]);
        *scratch = kept;
        Reference::Copied(scratch)
    }

    fn parse_str<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'de, 's, str>, Error> {
        let read = self.read_str_into(scratch);
        self.sync();
        read?;
        match str::from_utf8(scratch) {
            Ok(text) => Ok(Reference::Copied(text)),
            Err(_) => Err(self.fail(ErrorCode::InvalidUtf8)),
        }
    }

    fn read_number<T>(
        &mut self,
        scratch: &mut Vec<u8>,
        parse: impl FnOnce(&[u8]) -> Result<(T, usize), NumberError>,
    ) -> Result<T, Error> {
        let number = self.read_number_unsynced(scratch, parse);
        self.sync();
        number
    }
}

impl<S: Source> Buffered<S> {
    /// Reads the rest of a string into `scratch`, through its closing
    /// quote; the caller checks the whole of it as UTF-8.
    fn read_str_into(&mut self, scratch: &mut Vec<u8>) -> Result<(), Error> {
        scratch.clear();
        // Length of the prefix of `scratch` known to be valid UTF-8.
        let mut checked = 0;
        loop {
            let buffered = &self.buffer[..self.filled];
            let chunk_start = self.index;
            let special = find_string_special(buffered, chunk_start);
            let chunk_offset = scratch.len();
            scratch.extend_from_slice(&buffered[chunk_start..special]);
            self.index = special;
            // Check new bytes while their place in the input is known. A
            // character cut by the end of the buffer is finished later.
            match str::from_utf8(&scratch[checked..]) {
                Ok(_) => checked = scratch.len(),
                Err(error) if error.error_len().is_none() && special == self.filled => {
                    checked += error.valid_up_to();
                }
                Err(error) => {
                    let invalid = checked + error.valid_up_to();
                    if invalid >= chunk_offset {
                        self.index = chunk_start + (invalid - chunk_offset);
                        return Err(self.fail(ErrorCode::InvalidUtf8));
                    }
                    // The sequence began in an earlier read: step back over
                    // its bytes (no newlines among them) to where it starts.
                    self.index = chunk_start;
                    let position = self.position();
                    let column = position.column - count_chars(&scratch[invalid..chunk_offset]);
                    return Err(Error::new(ErrorCode::InvalidUtf8, position.line, column));
                }
            }
            if special == self.filled {
                if !self.refill()? {
                    return Err(self.fail(ErrorCode::UnterminatedString));
                }
                continue;
            }
            match self.buffer[special] {
                b'"' => {
                    self.index += 1;
                    return Ok(());
                }
                b'\\' => {
                    self.index += 1;
                    parse_escape(&mut *self, scratch)?;
                }
                control => return Err(self.fail(ErrorCode::ControlCharacterInString(control))),
            }
        }
    }

    /// Collects the run of number bytes (which may cross refills) first.
    fn read_number_unsynced<T>(
        &mut self,
        scratch: &mut Vec<u8>,
        parse: impl FnOnce(&[u8]) -> Result<(T, usize), NumberError>,
    ) -> Result<T, Error> {
        scratch.clear();
        loop {
            let rest = &self.buffer[self.index..self.filled];
            let len = rest
                .iter()
                .position(|&b| !is_number_byte(b))
                .unwrap_or(rest.len());
            scratch.extend_from_slice(&rest[..len]);
            self.index += len;
            if self.index < self.filled || !self.refill()? {
                break;
            }
        }
        // The run holds the whole number: a number cannot be followed by
        // another number byte, so `parse` consumes all of it or fails.
        match parse(scratch) {
            Ok((value, _)) => Ok(value),
            Err(error) => {
                let code = match error.code {
                    // The run ended; the byte that ended it comes next.
                    ErrorCode::NumberExpectedDigit(Found::End) => {
                        ErrorCode::NumberExpectedDigit(Found::from_peek(self.peek()?))
                    }
                    code => code,
                };
                // A run is ASCII without newlines: step back within the line.
                let position = self.position();
                let column = position.column - (scratch.len() - error.offset);
                Err(Error::new(code, position.line, column))
            }
        }
    }
}

/// Implements `Read` for a public input type by handing every call to the
/// `Buffered` it wraps.
macro_rules! read_through_inner {
    ($input:ident, $bound:path) => {
        impl<'de, R: $bound> Read<'de> for $input<R> {
            #[inline]
            fn peek(&mut self) -> Result<Option<u8>, Error> {
                Read::peek(&mut self.inner)
            }

            #[inline]
            fn discard(&mut self) {
                Read::discard(&mut self.inner);
            }

            fn position(&self) -> Position {
                Read::position(&self.inner)
            }

            fn byte_offset(&self) -> usize {
                Read::byte_offset(&self.inner)
            }

            #[cfg(feature = "raw_value")]
            fn begin_raw(&mut self) {
                Read::begin_raw(&mut self.inner);
            }

            #[cfg(feature = "raw_value")]
            fn end_raw<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Reference<'de, 's, [u8]> {
                Read::end_raw(&mut self.inner, scratch)
            }

            #[inline]
            fn parse_str<'s>(
                &'s mut self,
                scratch: &'s mut Vec<u8>,
            ) -> Result<Reference<'de, 's, str>, Error> {
                Read::parse_str(&mut self.inner, scratch)
            }

            #[inline]
            fn read_number<T>(
                &mut self,
                scratch: &mut Vec<u8>,
                parse: impl FnOnce(&[u8]) -> Result<(T, usize), NumberError>,
            ) -> Result<T, Error> {
                Read::read_number(&mut self.inner, scratch, parse)
            }
        }
    };
}

/// Input from an `io::Read` that takes nothing from it after the value:
/// the reader is asked for one byte at a time, and the only byte read past
/// the end of a value is the one that ends a number (a value ending in
/// `}`, `]`, `"` or a literal leaves the reader right after it). The
/// reader can then go on being used by other code. Each byte is one
/// `read` call: give it a `BufReader` rather than a bare file or socket,
/// or better use [`BufIoRead`], which takes the bytes from the reader's
/// own buffer in blocks.
/// Strings are always copied.
pub struct IoRead<R> {
    inner: Buffered<ByteByByte<R>>,
}

impl<R: io::Read> IoRead<R> {
    /// Input from `reader`.
    pub fn new(reader: R) -> Self {
        IoRead {
            inner: Buffered::new(ByteByByte(reader)),
        }
    }
}

read_through_inner!(IoRead, io::Read);

/// Input from an `io::BufRead` that consumes from its buffer only the
/// bytes the parser used: after a value, the rest of the input (even the
/// byte after a number) is still in the reader. Reads as fast as a reader
/// with a buffer of its own; the way to read one value from a shared
/// reader, or a stream of values from a file or socket (wrapped in a
/// `BufReader`). Strings are always copied.
pub struct BufIoRead<R> {
    inner: Buffered<Window<R>>,
}

impl<R: io::BufRead> BufIoRead<R> {
    /// Input from `reader`.
    pub fn new(reader: R) -> Self {
        BufIoRead {
            inner: Buffered::new(Window(reader)),
        }
    }
}

read_through_inner!(BufIoRead, io::BufRead);

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn positions_count_lines_and_characters() {
        let text = "ab\n\u{e9}\u{e9}x\ny";
        let at = |index: usize| Position::START.advanced_over(&text.as_bytes()[..index]);
        assert_eq!(at(0), Position { line: 1, column: 1 });
        assert_eq!(at(2), Position { line: 1, column: 3 });
        assert_eq!(at(3), Position { line: 2, column: 1 });
        assert_eq!(at(7), Position { line: 2, column: 3 });
        assert_eq!(at(9), Position { line: 3, column: 1 });
    }

    /// A reader that hands out one byte per call, to cross every refill.
    struct Trickle<'a>(&'a [u8]);

    impl io::Read for Trickle<'_> {
        fn read(&mut self, buf: &mut [u8]) -> io::Result<usize> {
            match self.0.split_first() {
                Some((&first, rest)) if !buf.is_empty() => {
                    buf[0] = first;
                    self.0 = rest;
                    Ok(1)
                }
                _ => Ok(0),
            }
        }
    }

    #[test]
    fn io_read_unescapes_across_refills() {
        let input = "a\\u00e9\\ud83d\\ude00 \u{e9}\\n\"rest";
        let mut read = IoRead::new(Trickle(input.as_bytes()));
        let mut scratch = Vec::new();
        let parsed = read.parse_str(&mut scratch).unwrap().get().to_owned();
        assert_eq!(parsed, "a\u{e9}\u{1f600} \u{e9}\n");
        assert_eq!(read.next().unwrap(), Some(b'r'));
        assert_eq!(
            read.position(),
            Position {
                line: 1,
                column: 26
            }
        );
    }

    #[test]
    fn slice_read_borrows_unescaped_strings() {
        let input = b"plain\" \"esc\\taped\"";
        let mut read = SliceRead::from_slice(input);
        let mut scratch = Vec::new();
        assert!(matches!(
            read.parse_str(&mut scratch),
            Ok(Reference::Borrowed("plain"))
        ));
        read.discard();
        read.discard();
        assert!(matches!(
            read.parse_str(&mut scratch),
            Ok(Reference::Copied("esc\taped"))
        ));
    }
}
