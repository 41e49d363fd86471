//! The parser: JSON text as a `quarm::Deserializer`.
//!
//! [`Deserializer`] reads values from a string, a byte slice or a reader;
//! [`StreamDeserializer`] reads a sequence of values from one input.

use std::io;

use quarm::de::{self, DeserializeOwned, Visitor};

use crate::error::{too_wide, Error, ErrorCode, Found, Result, Segment, DEPTH_LIMIT};
use crate::key::{KeyDeserializer, UnitOnly};
use crate::number::parse::{
    for_float_target, parse_f32_prefix, parse_integer_prefix, parse_number_prefix, NumberError,
    ParsedNumber,
};
use crate::read::Reference;
pub use crate::read::{BufIoRead, IoRead, Read, SliceRead};
pub use crate::stream::StreamDeserializer;

mod build_value;
#[cfg(not(feature = "preserve_order"))]
mod key_orders;

pub use crate::error::DEEP_NESTING_STACK_BUDGET;

/// Reads JSON values from a source: a string ([`Deserializer::from_str`]),
/// bytes ([`Deserializer::from_slice`]) or a reader
/// ([`Deserializer::from_reader`]).
///
/// `&mut Deserializer` is a `quarm::Deserializer`: read a value with
/// `T::deserialize(&mut de)`, then call [`end`](Deserializer::end) to check
/// that only whitespace follows, or read a sequence of values with
/// [`into_iter`](Deserializer::into_iter).
///
/// ```
/// use quarm::Deserialize;
///
/// let mut de = quarm_json::Deserializer::from_str("[1, 2] ");
/// let numbers = Vec::<u8>::deserialize(&mut de).unwrap();
/// de.end().unwrap();
/// assert_eq!(numbers, [1, 2]);
/// ```
pub struct Deserializer<R> {
    read: R,
    /// Room for unescaped strings and for numbers that cross buffer refills.
    scratch: Vec<u8>,
    /// Number of arrays and objects currently open.
    depth: usize,
    /// Depth from which `enter_container` takes its slow path: the depth
    /// limit or 128, whichever is smaller.
    fast_depth: usize,
    /// Deepest nesting allowed.
    depth_limit: usize,
    /// Stack address where nesting passed 128 levels, for the stack budget.
    deep_stack_base: usize,
    /// Copied keys of the open objects and variants, so that an error in a
    /// value can name its key; borrowed keys are not copied.
    keys: String,
}

impl<'de> Deserializer<SliceRead<'de>> {
    /// Reads from text; strings without escapes are lent from it.
    #[allow(clippy::should_implement_trait)]
    pub fn from_str(text: &'de str) -> Self {
        Deserializer::new(SliceRead::from_str(text))
    }

    /// Reads from bytes, which must be UTF-8; strings without escapes are
    /// lent from them.
    pub fn from_slice(bytes: &'de [u8]) -> Self {
        Deserializer::new(SliceRead::from_slice(bytes))
    }
}

impl<R: io::Read> Deserializer<IoRead<R>> {
    /// Reads from a reader, taking nothing from it after the value: one
    /// value can be read and the reader used on (see [`IoRead`]). The
    /// reader is asked for one byte per call, so pass a `BufReader` (or
    /// anything cheap to read byte by byte), and prefer
    /// [`from_buf_reader`](Deserializer::from_buf_reader) for speed.
    pub fn from_reader(reader: R) -> Self {
        Deserializer::new(IoRead::new(reader))
    }
}

impl<R: io::BufRead> Deserializer<BufIoRead<R>> {
    /// Reads from a buffered reader, consuming only the bytes the parser
    /// used: after a value, everything that follows it is still in the
    /// reader (see [`BufIoRead`]). This is the fast way to read from a
    /// file or socket (in a `BufReader`), one value or a stream of them.
    ///
    /// ```
    /// use std::io::{BufRead, BufReader};
    /// use quarm::Deserialize;
    ///
    /// let mut input = BufReader::new(&b"{\"rows\": 2}\nrow one\nrow two\n"[..]);
    /// let mut de = quarm_json::Deserializer::from_buf_reader(&mut input);
    /// let header = quarm_json::Value::deserialize(&mut de).unwrap();
    /// assert_eq!(header["rows"], 2);
    /// let mut rest = String::new();
    /// input.read_line(&mut rest).unwrap();
    /// assert_eq!(rest, "\n");
    /// input.read_line(&mut rest).unwrap();
    /// assert_eq!(rest, "\nrow one\n");
    /// ```
    pub fn from_buf_reader(reader: R) -> Self {
        Deserializer::new(BufIoRead::new(reader))
    }
}

/// Bits of a stack of open containers: one bit per level, set for objects.
/// The innermost 64 levels live in `top`; each further 64 outer levels
/// move as one word into `outer`, so the stack holds any depth the limit
/// allows.
#[derive(Default)]
struct ContainerStack {
    top: u64,
    outer: Vec<u64>,
    len: usize,
}

impl ContainerStack {
    fn push(&mut self, is_object: bool) {
        if self.len != 0 && self.len % 64 == 0 {
            self.outer.push(self.top);
            self.top = 0;
        }
        self.top = (self.top << 1) | u64::from(is_object);
        self.len += 1;
    }

    fn pop(&mut self) {
        self.top >>= 1;
        self.len -= 1;
        if self.len != 0 && self.len % 64 == 0 {
            self.top = self.outer.pop().unwrap_or(0);
        }
    }

    fn top_is_object(&self) -> bool {
        self.top & 1 == 1
    }
}

impl<'de, R: Read<'de>> Deserializer<R> {
    /// Reads from `read`, one of [`SliceRead`] and [`IoRead`].
    pub fn new(read: R) -> Self {
        Deserializer {
            read,
            scratch: Vec::new(),
            depth: 0,
            fast_depth: DEPTH_LIMIT,
            depth_limit: DEPTH_LIMIT,
            deep_stack_base: 0,
            keys: String::new(),
        }
    }

    /// Allows arrays and objects to nest `limit` levels deep instead of
    /// 128, for trusted input. `Value`, skipped values and `RawValue` take
    /// no stack per level; types that recurse per level (derived ones) may
    /// use at most [`DEEP_NESTING_STACK_BUDGET`] bytes of stack beyond 128
    /// levels, so that deep input stays an error ("recursion limit
    /// exceeded") rather than a stack overflow; how many levels fit depends
    /// on the target types and the build.
    ///
    /// ```
    /// use quarm::Deserialize;
    ///
    /// let text = format!("{}{}", "[".repeat(300), "]".repeat(300));
    /// assert!(quarm_json::from_str::<quarm_json::Value>(&text).is_err());
    ///
    /// let mut de = quarm_json::Deserializer::from_str(&text);
    /// de.set_depth_limit(300);
    /// let value = quarm_json::Value::deserialize(&mut de).unwrap();
    /// de.end().unwrap();
    /// assert!(value.is_array());
    /// ```
    pub fn set_depth_limit(&mut self, limit: usize) {
        self.depth_limit = limit;
        self.fast_depth = limit.min(DEPTH_LIMIT);
    }

    /// Removes the limit of nesting (like `set_depth_limit(usize::MAX)`),
    /// for trusted input that nests deeper than any limit one would choose.
    /// Behind the feature `unbounded_depth`, so that a program opts in
    /// where it declares its dependencies. Nesting past 128 levels still
    /// uses at most [`DEEP_NESTING_STACK_BUDGET`] bytes of stack: input
    /// deeper than that budget allows is an error ("recursion limit
    /// exceeded"), never a stack overflow.
    ///
    /// ```
    /// use quarm::Deserialize;
    ///
    /// let text = format!("{}{}", "[".repeat(200), "]".repeat(200));
    /// let mut de = quarm_json::Deserializer::from_str(&text);
    /// de.disable_recursion_limit();
    /// assert!(quarm_json::Value::deserialize(&mut de).is_ok());
    /// ```
    #[cfg(feature = "unbounded_depth")]
    pub fn disable_recursion_limit(&mut self) {
        self.set_depth_limit(usize::MAX);
    }

    /// Reads the values of the input one after another, as `T`.
    #[allow(clippy::should_implement_trait)]
    pub fn into_iter<T: de::Deserialize<'de>>(self) -> StreamDeserializer<'de, R, T> {
        StreamDeserializer::from_deserializer(self)
    }

    /// How many bytes of the input have been consumed.
    pub(crate) fn byte_offset(&self) -> usize {
        self.read.byte_offset()
    }

    /// Skips whitespace and returns the next byte, for the stream.
    pub(crate) fn peek_after_whitespace(&mut self) -> Result<Option<u8>> {
        self.skip_whitespace()
    }

    /// The next byte, without skipping whitespace, for the stream.
    pub(crate) fn peek_next(&mut self) -> Result<Option<u8>> {
        self.peek()
    }

    /// An error at the current position, for the stream.
    pub(crate) fn error_here(&self, code: ErrorCode) -> Error {
        self.error(code)
    }

    /// Gives an error that surfaced after the value was read the current
    /// position, for the stream and the `from_*` functions.
    pub(crate) fn position_error(&self, error: Error) -> Error {
        self.fix_position(error)
    }

    /// Passes an error out of the element at `index` of an array.
    #[cold]
    #[inline(never)]
    fn error_at_index(&self, error: Error, index: usize) -> Error {
        let position = self.read.position();
        error.through(Segment::Index(index), position.line, position.column)
    }

    /// Passes an error out of the value of the entry `key` of an object.
    #[cold]
    #[inline(never)]
    fn error_at_key(&self, error: Error, key: KeyText<'de>) -> Error {
        let position = self.read.position();
        let key = key.get(&self.keys);
        error.through(Segment::Key(key.into()), position.line, position.column)
    }

    /// An error at the position of the next byte.
    fn error(&self, code: ErrorCode) -> Error {
        let position = self.read.position();
        Error::new(code, position.line, position.column)
    }

    /// Gives an error from a visitor or data type the current position.
    fn fix_position(&self, error: Error) -> Error {
        if error.line() != 0 {
            return error;
        }
        let position = self.read.position();
        error.with_position_if_missing(position.line, position.column)
    }

    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        self.read.peek()
    }

    /// Skips whitespace and returns the next byte without consuming it.
    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        self.read.skip_whitespace()
    }

    /// Checks that only whitespace follows the document.
    pub fn end(&mut self) -> Result<()> {
        match self.skip_whitespace()? {
            None => Ok(()),
            Some(byte) => Err(self.error(ErrorCode::TrailingCharacters(Found::Byte(byte)))),
        }
    }

    /// Consumes a literal whose first byte was peeked.
    fn parse_literal(&mut self, literal: &'static str) -> Result<()> {
        self.read.discard();
        for &expected in &literal.as_bytes()[1..] {
            let byte = self.peek()?;
            if byte != Some(expected) {
                return Err(self.error(ErrorCode::ExpectedLiteral(literal, Found::from_peek(byte))));
            }
            self.read.discard();
        }
        Ok(())
    }

    /// `parse_literal` for the targets that expect the literal: the whole
    /// literal compared at once where the source can, so that only a
    /// mismatch takes the byte loop (which finds the error).
    #[inline]
    fn parse_expected_literal(&mut self, literal: &'static str) -> Result<()> {
        if self.read.eat(literal.as_bytes()) {
            return Ok(());
        }
        self.parse_literal(literal)
    }

    /// Reads a string whose opening quote was peeked.
    #[inline(always)]
    fn parse_str(&mut self) -> Result<Reference<'de, '_, str>> {
        self.read.discard();
        self.read.parse_str(&mut self.scratch)
    }

    /// Reads a number whose first byte was peeked.
    fn parse_number(&mut self) -> Result<ParsedNumber> {
        self.read_number_with(parse_number_prefix)
    }

    /// Reads the text of a number whose first byte was peeked and converts
    /// it with `convert`, positioning its errors.
    fn read_number_with<T>(
        &mut self,
        convert: impl FnOnce(&[u8]) -> std::result::Result<(T, usize), NumberError>,
    ) -> Result<T> {
        self.read.read_number(&mut self.scratch, convert)
    }

    /// Hands a number whose first byte was peeked to the visitor.
    fn visit_number_token<V: Visitor<'de>>(
        &mut self,
        visitor: V,
        convert: impl FnOnce(&[u8]) -> std::result::Result<(NumberToken, usize), NumberError>,
    ) -> Result<V::Value> {
        let result = match self.read_number_with(convert)? {
            NumberToken::Number(number) => visit_number(number, visitor),
            NumberToken::Signed(value) => visitor.visit_i128(value),
            NumberToken::Unsigned(value) => visitor.visit_u128(value),
            NumberToken::Single(value) => visitor.visit_f32(value),
            NumberToken::TooWide(digits) => Err(too_wide(&digits, &visitor)),
        };
        result.map_err(|error| self.fix_position(error))
    }

    /// Hands an integer to the visitor exactly, even beyond 64 bits.
    fn deserialize_integer<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                // Integers beyond 64 bits (rare) leave through the error
                // channel, so that 64-bit ones take the path of
                // `deserialize_any`.
                let result = match self.read_number_with(parse_integer_prefix) {
                    Ok(number) => visit_number(number, visitor),
                    Err(error) => match error.into_wide_integer() {
                        Ok(digits) => visit_wide_integer(wide_integer(digits.as_bytes()), visitor),
                        Err(error) => return Err(error),
                    },
                };
                result.map_err(|error| self.fix_position(error))
            }
            _ => de::Deserializer::deserialize_any(self, visitor),
        }
    }

    #[inline]
    fn enter_container(&mut self) -> Result<()> {
        if self.depth >= self.fast_depth {
            return self.enter_deep_container();
        }
        self.depth += 1;
        Ok(())
    }

    /// Enters a container at or beyond the default depth limit: only with
    /// a raised limit, and within the stack budget.
    #[cold]
    #[inline(never)]
    fn enter_deep_container(&mut self) -> Result<()> {
        if self.depth >= self.depth_limit {
            return Err(self.error(if self.depth_limit == DEPTH_LIMIT {
                ErrorCode::DepthLimitExceeded
            } else {
                ErrorCode::RaisedDepthLimitExceeded(self.depth_limit)
            }));
        }
        let marker = 0u8;
        let here = std::hint::black_box(&marker) as *const u8 as usize;
        if self.depth == DEPTH_LIMIT {
            self.deep_stack_base = here;
        } else if self.deep_stack_base.abs_diff(here) > DEEP_NESTING_STACK_BUDGET {
            return Err(self.error(ErrorCode::StackBudgetExceeded(self.depth)));
        }
        self.depth += 1;
        Ok(())
    }

    fn leave_container(&mut self) {
        self.depth -= 1;
    }

    /// Reads an array whose `[` was peeked, handing it to the visitor.
    fn visit_array<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter_container()?;
        self.read.discard();
        let mut access = SeqAccess {
            de: self,
            index: 0,
            ended: false,
        };
        let value = visitor.visit_seq(&mut access);
        let (index, ended) = (access.index, access.ended);
        self.leave_container();
        let value = match value {
            Ok(value) => value,
            // An error before the end comes from the last element started.
            Err(error) if index > 0 && !ended => return Err(self.error_at_index(error, index - 1)),
            Err(error) => return Err(self.fix_position(error)),
        };
        let nothing_read = index == 0;
        self.end_array(nothing_read)?;
        Ok(value)
    }

    /// Consumes the `]` after the elements the visitor took.
    fn end_array(&mut self, nothing_read: bool) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b']') => {
                self.read.discard();
                Ok(())
            }
            Some(b',') => Err(self.error(ErrorCode::TrailingArrayElements)),
            Some(_) if nothing_read => Err(self.error(ErrorCode::TrailingArrayElements)),
            other => Err(self.error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other)))),
        }
    }

    /// Reads an object whose `{` was peeked, handing it to the visitor.
    fn visit_object<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter_container()?;
        self.read.discard();
        let keys_start = self.keys.len();
        let mut access = MapAccess {
            de: self,
            keys_start,
            key: KeyText::Start,
        };
        let value = visitor.visit_map(&mut access);
        let key = access.key;
        self.leave_container();
        let value = match value {
            Ok(value) => value,
            // An error before the end comes from the last entry started.
            Err(error) if key.is_entry() => return Err(self.error_at_key(error, key)),
            Err(error) => return Err(self.fix_position(error)),
        };
        let nothing_read = matches!(key, KeyText::Start);
        self.end_object(nothing_read)?;
        Ok(value)
    }

    /// Consumes the `}` after the entries the visitor took.
    fn end_object(&mut self, nothing_read: bool) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b'}') => {
                self.read.discard();
                Ok(())
            }
            Some(b',') => Err(self.error(ErrorCode::TrailingObjectEntries)),
            Some(_) if nothing_read => Err(self.error(ErrorCode::TrailingObjectEntries)),
            other => Err(self.error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other)))),
        }
    }

    /// Consumes `:` between a key and its value.
    #[inline(always)]
    fn parse_colon(&mut self) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b':') => {
                self.read.discard();
                Ok(())
            }
            other => Err(self.error(ErrorCode::ExpectedColon(Found::from_peek(other)))),
        }
    }

    /// Reads a key (its `"` peeked) and hands it to `visit`. Returns the
    /// key too, for the path of errors in its value: borrowed keys as they
    /// are, copied keys in `keys` from `keys_start` on.
    fn with_key<T>(
        &mut self,
        keys_start: usize,
        visit: impl FnOnce(KeyDeserializer<'de, '_>) -> Result<T>,
    ) -> Result<(T, KeyText<'de>)> {
        self.read.discard();
        let (result, key) = match self.read.parse_str(&mut self.scratch)? {
            Reference::Borrowed(text) => (
                visit(KeyDeserializer::Borrowed(text)),
                KeyText::Borrowed(text),
            ),
            Reference::Copied(text) => {
                self.keys.truncate(keys_start);
                self.keys.push_str(text);
                let key = KeyText::Copied {
                    start: keys_start,
                    len: text.len(),
                };
                (visit(KeyDeserializer::Copied(text)), key)
            }
        };
        match result {
            Ok(value) => Ok((value, key)),
            Err(error) => Err(self.error_at_key(error, key)),
        }
    }

    /// Checks and skips one value without building anything, iteratively
    /// so that nesting costs no stack.
    fn ignore_value(&mut self) -> Result<()> {
        let mut open = ContainerStack::default();
        'value: loop {
            match self.skip_whitespace()? {
                Some(b'n') => self.parse_literal("null")?,
                Some(b't') => self.parse_literal("true")?,
                Some(b'f') => self.parse_literal("false")?,
                Some(b'-' | b'0'..=b'9') => {
                    self.parse_number()?;
                }
                Some(b'"') => self.ignore_str()?,
                Some(b'[') => {
                    self.enter_container()?;
                    self.read.discard();
                    open.push(false);
                    if self.skip_whitespace()? != Some(b']') {
                        continue 'value;
                    }
                    self.read.discard();
                    open.pop();
                    self.leave_container();
                }
                Some(b'{') => {
                    self.enter_container()?;
                    self.read.discard();
                    open.push(true);
                    match self.skip_whitespace()? {
                        Some(b'}') => {
                            self.read.discard();
                            open.pop();
                            self.leave_container();
                        }
                        Some(b'"') => {
                            self.ignore_str()?;
                            self.parse_colon()?;
                            continue 'value;
                        }
                        other => {
                            return Err(self.error(ErrorCode::ExpectedKey(Found::from_peek(other))))
                        }
                    }
                }
                other => return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other)))),
            }
            // After a value: close containers until one continues.
            while open.len > 0 {
                let is_object = open.top_is_object();
                match self.skip_whitespace()? {
                    Some(b',') => {
                        self.read.discard();
                        let next = self.skip_whitespace()?;
                        if !is_object {
                            if next == Some(b']') {
                                return Err(self.error(ErrorCode::TrailingCommaInArray));
                            }
                            continue 'value;
                        }
                        match next {
                            Some(b'"') => {
                                self.ignore_str()?;
                                self.parse_colon()?;
                                continue 'value;
                            }
                            Some(b'}') => return Err(self.error(ErrorCode::TrailingCommaInObject)),
                            other => {
                                return Err(
                                    self.error(ErrorCode::ExpectedKey(Found::from_peek(other)))
                                )
                            }
                        }
                    }
                    Some(b']') if !is_object => {}
                    Some(b'}') if is_object => {}
                    other if is_object => {
                        return Err(self
                            .error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other))))
                    }
                    other => {
                        return Err(
                            self.error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other)))
                        )
                    }
                }
                self.read.discard();
                open.pop();
                self.leave_container();
            }
            return Ok(());
        }
    }

    /// Hands the text of the next value, exactly as written, to the
    /// visitor: lent from slice input, copied from a reader.
    #[cfg(feature = "raw_value")]
    fn deserialize_raw_value<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.skip_whitespace()?;
        self.read.begin_raw();
        self.ignore_value()?;
        let result = match self.read.end_raw(&mut self.scratch) {
            Reference::Borrowed(bytes) => match std::str::from_utf8(bytes) {
                Ok(text) => visitor.visit_borrowed_str(text),
                Err(_) => return Err(self.error(ErrorCode::InvalidUtf8)),
            },
            Reference::Copied(bytes) => match std::str::from_utf8(bytes) {
                Ok(text) => visitor.visit_str(text),
                Err(_) => return Err(self.error(ErrorCode::InvalidUtf8)),
            },
        };
        result.map_err(|error| self.fix_position(error))
    }

    /// Checks and skips a string whose `"` was peeked.
    fn ignore_str(&mut self) -> Result<()> {
        self.read.discard();
        self.read.ignore_str(&mut self.scratch)
    }
}

/// A key kept for the path of an error in its value.
#[derive(Copy, Clone)]
pub(crate) enum KeyText<'de> {
    /// No entry has been read yet.
    Start,
    /// The object's end has been seen.
    End,
    /// Lent from the input.
    Borrowed(&'de str),
    /// Copied into the deserializer's `keys`.
    Copied { start: usize, len: usize },
}

impl<'de> KeyText<'de> {
    fn is_entry(&self) -> bool {
        matches!(self, KeyText::Borrowed(_) | KeyText::Copied { .. })
    }

    fn get<'k>(&self, keys: &'k str) -> &'k str
    where
        'de: 'k,
    {
        match *self {
            KeyText::Borrowed(text) => text,
            KeyText::Copied { start, len } => keys.get(start..start + len).unwrap_or(""),
            KeyText::Start | KeyText::End => "",
        }
    }
}

/// A number as the target type asked for it.
enum NumberToken {
    Number(ParsedNumber),
    Signed(i128),
    Unsigned(u128),
    Single(f32),
    /// An integer beyond 128 bits, as written.
    TooWide(Box<str>),
}

#[cold]
fn visit_wide_integer<'de, V: Visitor<'de>>(token: NumberToken, visitor: V) -> Result<V::Value> {
    match token {
        NumberToken::Signed(value) => visitor.visit_i128(value),
        NumberToken::Unsigned(value) => visitor.visit_u128(value),
        NumberToken::TooWide(digits) => Err(too_wide(&digits, &visitor)),
        NumberToken::Number(number) => visit_number(number, visitor),
        NumberToken::Single(value) => visitor.visit_f32(value),
    }
}

/// Reads an integer that does not fit 64 bits as `i128`/`u128`, or keeps
/// its digits when it does not fit those either, so that integer targets
/// get the exact value.
#[cold]
#[inline(never)]
fn wide_integer(text: &[u8]) -> NumberToken {
    let text = std::str::from_utf8(text).unwrap_or("");
    let wide = if text.starts_with('-') {
        text.parse::<i128>().ok().map(NumberToken::Signed)
    } else {
        text.parse::<u128>().ok().map(NumberToken::Unsigned)
    };
    wide.unwrap_or_else(|| NumberToken::TooWide(text.into()))
}

/// Converts a number straight to `f32`, rounding once; 64-bit integers
/// other than `-0` go to the visitor as integers.
fn single_float(input: &[u8]) -> std::result::Result<(NumberToken, usize), NumberError> {
    match parse_number_prefix(input) {
        Ok((number @ ParsedNumber::PosInt(_), len)) => Ok((NumberToken::Number(number), len)),
        Ok((number @ ParsedNumber::NegInt(value), len)) if value != 0 => {
            Ok((NumberToken::Number(number), len))
        }
        Ok(_)
        | Err(NumberError {
            code: ErrorCode::NumberOutOfRange,
            ..
        }) => parse_f32_prefix(input).map(|(value, len)| (NumberToken::Single(value), len)),
        Err(error) => Err(error),
    }
}

/// Any number, with `-0` as negative zero.
fn double_float(input: &[u8]) -> std::result::Result<(ParsedNumber, usize), NumberError> {
    let (number, len) = parse_number_prefix(input)?;
    Ok((for_float_target(number), len))
}

fn visit_number<'de, V: Visitor<'de>>(number: ParsedNumber, visitor: V) -> Result<V::Value> {
    match number {
        ParsedNumber::PosInt(value) => visitor.visit_u64(value),
        ParsedNumber::NegInt(value) => visitor.visit_i64(value),
        ParsedNumber::Float(value) => visitor.visit_f64(value),
    }
}

impl<'de, R: Read<'de>> de::Deserializer<'de> for &mut Deserializer<R> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let result = match self.skip_whitespace()? {
            Some(b'"') => match self.parse_str()? {
                Reference::Borrowed(text) => visitor.visit_borrowed_str(text),
                Reference::Copied(text) => visitor.visit_str(text),
            },
            Some(b'-' | b'0'..=b'9') => {
                let number = self.parse_number()?;
                visit_number(number, visitor)
            }
            Some(b'[') => return self.visit_array(visitor),
            Some(b'{') => return self.visit_object(visitor),
            Some(b'n') => {
                self.parse_literal("null")?;
                visitor.visit_unit()
            }
            Some(b't') => {
                self.parse_literal("true")?;
                visitor.visit_bool(true)
            }
            Some(b'f') => {
                self.parse_literal("false")?;
                visitor.visit_bool(false)
            }
            other => return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other)))),
        };
        result.map_err(|error| self.fix_position(error))
    }

    /// `true` and `false` without the dispatch of `deserialize_any`.
    fn deserialize_bool<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let value = match self.skip_whitespace()? {
            Some(b't') => {
                self.parse_expected_literal("true")?;
                true
            }
            Some(b'f') => {
                self.parse_expected_literal("false")?;
                false
            }
            _ => return self.deserialize_any(visitor),
        };
        visitor
            .visit_bool(value)
            .map_err(|error| self.fix_position(error))
    }

    /// A string without the dispatch of `deserialize_any`.
    fn deserialize_str<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if self.skip_whitespace()? != Some(b'"') {
            return self.deserialize_any(visitor);
        }
        let result = match self.parse_str()? {
            Reference::Borrowed(text) => visitor.visit_borrowed_str(text),
            Reference::Copied(text) => visitor.visit_str(text),
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_string<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_str(visitor)
    }

    /// `null` without the dispatch of `deserialize_any`.
    fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if self.skip_whitespace()? != Some(b'n') {
            return self.deserialize_any(visitor);
        }
        self.parse_expected_literal("null")?;
        visitor
            .visit_unit()
            .map_err(|error| self.fix_position(error))
    }

    fn deserialize_i8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_i16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_i32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_i64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_i128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_u8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_u16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_u32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_u64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_u128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }

    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => self.visit_number_token(visitor, single_float),
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_f64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                // A plain `ParsedNumber`, not a `NumberToken`: every number
                // fits an `f64` target, and the smaller result is cheaper.
                let number = self.read_number_with(double_float)?;
                visit_number(number, visitor).map_err(|error| self.fix_position(error))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_bytes<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if self.skip_whitespace()? != Some(b'"') {
            return self.deserialize_any(visitor);
        }
        let result = match self.parse_str()? {
            Reference::Borrowed(text) => visitor.visit_borrowed_bytes(text.as_bytes()),
            Reference::Copied(text) => visitor.visit_bytes(text.as_bytes()),
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_byte_buf<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_bytes(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let result = if self.skip_whitespace()? == Some(b'n') {
            self.parse_expected_literal("null")?;
            visitor.visit_none()
        } else {
            visitor.visit_some(&mut *self)
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        #[cfg(feature = "raw_value")]
        if name == crate::raw::TOKEN {
            return self.deserialize_raw_value(visitor);
        }
        let _ = name;
        let result = visitor.visit_newtype_struct(&mut *self);
        result.map_err(|error| self.fix_position(error))
    }

    /// A unit variant as `"Name"`, any other variant as `{"Name": content}`.
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'"') => {
                let result = visitor.visit_enum(UnitVariantAccess { de: &mut *self });
                result.map_err(|error| self.fix_position(error))
            }
            Some(b'{') => {
                self.enter_container()?;
                self.read.discard();
                let key = self.skip_whitespace()?;
                if key != Some(b'"') {
                    return Err(self.error(ErrorCode::ExpectedKey(Found::from_peek(key))));
                }
                let keys_start = self.keys.len();
                let result = visitor.visit_enum(VariantAccess {
                    de: &mut *self,
                    keys_start,
                    key: KeyText::Start,
                });
                self.leave_container();
                let value = result.map_err(|error| self.fix_position(error))?;
                match self.skip_whitespace()? {
                    Some(b'}') => {
                        self.read.discard();
                        Ok(value)
                    }
                    other => Err(self.error(ErrorCode::ExpectedEnumEnd(Found::from_peek(other)))),
                }
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.ignore_value()?;
        visitor.visit_unit()
    }

    /// Builds a `Value` in a loop instead of through its visitor: faster,
    /// and nesting takes no stack.
    fn __private_build_document(
        self,
        slot: &mut dyn std::any::Any,
    ) -> std::result::Result<Result<()>, Self> {
        match slot.downcast_mut::<Option<crate::Value>>() {
            Some(slot) => Ok(self.build_value().map(|value| *slot = Some(value))),
            None => Err(self),
        }
    }

    forward_to_deserialize_any! {
        deserialize_char
        deserialize_seq deserialize_map deserialize_identifier deserialize_unit_struct
        deserialize_tuple deserialize_tuple_struct deserialize_struct
    }
}

/// The elements of an array.
struct SeqAccess<'a, R> {
    de: &'a mut Deserializer<R>,
    /// Index of the next element.
    index: usize,
    /// The array's end has been seen. (Errors before it come from the
    /// last element started; the array adds its index as they leave.)
    ended: bool,
}

impl<'de, 'a, R: Read<'de>> de::SeqAccess<'de> for SeqAccess<'a, R> {
    type Error = Error;

    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>>
    where
        T: de::DeserializeSeed<'de>,
    {
        match self.de.skip_whitespace()? {
            Some(b']') => {
                self.ended = true;
                return Ok(None);
            }
            Some(b',') if self.index != 0 => {
                self.de.read.discard();
                if self.de.skip_whitespace()? == Some(b']') {
                    return Err(self.de.error(ErrorCode::TrailingCommaInArray));
                }
            }
            _ if self.index == 0 => {}
            other => {
                return Err(self
                    .de
                    .error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other))))
            }
        }
        self.index += 1;
        seed.deserialize(&mut *self.de).map(Some)
    }
}

/// The entries of an object.
struct MapAccess<'a, 'de, R> {
    de: &'a mut Deserializer<R>,
    /// Where this object's copied keys start in the deserializer's `keys`.
    keys_start: usize,
    /// The key of the entry being read. (Errors before the end come from
    /// this entry; the object adds the key as they leave.)
    key: KeyText<'de>,
}

impl<'de, 'a, R: Read<'de>> de::MapAccess<'de> for MapAccess<'a, 'de, R> {
    type Error = Error;

    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>>
    where
        K: de::DeserializeSeed<'de>,
    {
        let first = matches!(self.key, KeyText::Start);
        let next = match self.de.skip_whitespace()? {
            Some(b'}') => {
                self.key = KeyText::End;
                return Ok(None);
            }
            Some(b',') if !first => {
                self.de.read.discard();
                match self.de.skip_whitespace()? {
                    Some(b'}') => return Err(self.de.error(ErrorCode::TrailingCommaInObject)),
                    next => next,
                }
            }
            next if first => next,
            other => {
                return Err(self
                    .de
                    .error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other))))
            }
        };
        if next != Some(b'"') {
            return Err(self
                .de
                .error(ErrorCode::ExpectedKey(Found::from_peek(next))));
        }
        let de = &mut *self.de;
        de.read.discard();
        // One call of the seed for both kinds of key, so that it compiles
        // into this function.
        let key = match de.read.parse_str(&mut de.scratch)? {
            Reference::Borrowed(text) => {
                self.key = KeyText::Borrowed(text);
                KeyDeserializer::Borrowed(text)
            }
            Reference::Copied(text) => {
                de.keys.truncate(self.keys_start);
                de.keys.push_str(text);
                self.key = KeyText::Copied {
                    start: self.keys_start,
                    len: text.len(),
                };
                KeyDeserializer::Copied(text)
            }
        };
        seed.deserialize(key).map(Some)
    }

    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value>
    where
        V: de::DeserializeSeed<'de>,
    {
        self.de.parse_colon()?;
        seed.deserialize(&mut *self.de)
    }
}

/// An enum written as a bare string: a unit variant.
struct UnitVariantAccess<'a, R> {
    de: &'a mut Deserializer<R>,
}

impl<'de, 'a, R: Read<'de>> de::EnumAccess<'de> for UnitVariantAccess<'a, R> {
    type Error = Error;
    type Variant = UnitOnly;

    fn variant_seed<S>(self, seed: S) -> Result<(S::Value, UnitOnly)>
    where
        S: de::DeserializeSeed<'de>,
    {
        let keys_start = self.de.keys.len();
        let (variant, _) = self.de.with_key(keys_start, |key| seed.deserialize(key))?;
        Ok((variant, UnitOnly))
    }
}

/// An enum written as `{"Name": content}`, positioned at the key.
struct VariantAccess<'a, 'de, R> {
    de: &'a mut Deserializer<R>,
    keys_start: usize,
    /// The variant's name, for the path of errors in its content.
    key: KeyText<'de>,
}

impl<'de, 'a, R: Read<'de>> de::EnumAccess<'de> for VariantAccess<'a, 'de, R> {
    type Error = Error;
    type Variant = Self;

    fn variant_seed<S>(mut self, seed: S) -> Result<(S::Value, Self)>
    where
        S: de::DeserializeSeed<'de>,
    {
        let (variant, key) = self
            .de
            .with_key(self.keys_start, |key| seed.deserialize(key))?;
        self.key = key;
        self.de.parse_colon()?;
        Ok((variant, self))
    }
}

impl<'de, 'a, R: Read<'de>> VariantAccess<'a, 'de, R> {
    /// Passes an error out of the variant's content.
    fn content<T>(self, read: impl FnOnce(&mut Deserializer<R>) -> Result<T>) -> Result<T> {
        match read(&mut *self.de) {
            Ok(value) => Ok(value),
            Err(error) => Err(self.de.error_at_key(error, self.key)),
        }
    }
}

impl<'de, 'a, R: Read<'de>> de::VariantAccess<'de> for VariantAccess<'a, 'de, R> {
    type Error = Error;

    fn unit_variant(self) -> Result<()> {
        self.content(|de| de::Deserialize::deserialize(de))
    }

    fn newtype_variant_seed<T>(self, seed: T) -> Result<T::Value>
    where
        T: de::DeserializeSeed<'de>,
    {
        self.content(|de| seed.deserialize(de))
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        self.content(|de| de::Deserializer::deserialize_seq(de, visitor))
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        self.content(|de| de::Deserializer::deserialize_struct(de, "", fields, visitor))
    }
}

fn from_source<'de, R, T>(mut de: Deserializer<R>) -> Result<T>
where
    R: Read<'de>,
    T: de::Deserialize<'de>,
{
    let value = T::deserialize(&mut de).map_err(|error| de.fix_position(error))?;
    de.end()?;
    Ok(value)
}

/// Reads a `T` from JSON text. Strings without escapes are lent from
/// `text`, so `T` may hold `&'a str`. Only whitespace may follow the value.
///
/// ```
/// use quarm::Deserialize;
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct User<'a> {
///     name: &'a str,
///     admin: bool,
/// }
///
/// let text = r#"{"name": "ada", "admin": true}"#;
/// let user: User = quarm_json::from_str(text).unwrap();
/// assert_eq!(user, User { name: "ada", admin: true });
///
/// let error = quarm_json::from_str::<User>(r#"{"name": "ada"}"#).unwrap_err();
/// assert_eq!(error.to_string(), "missing field `admin` at line 1 column 15");
/// ```
pub fn from_str<'a, T: de::Deserialize<'a>>(text: &'a str) -> Result<T> {
    from_source(Deserializer::from_str(text))
}

/// Reads a `T` from JSON bytes, which must be UTF-8. Strings without
/// escapes are lent from `bytes`, so `T` may hold `&'a str`.
///
/// ```
/// use quarm::Deserialize;
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct Entry<'a> {
///     name: &'a str,
///     size: u64,
/// }
///
/// let bytes = br#"{"name": "notes.txt", "size": 512}"#;
/// let entry: Entry = quarm_json::from_slice(bytes).unwrap();
/// assert_eq!(entry, Entry { name: "notes.txt", size: 512 });
///
/// // Bytes that are not UTF-8 are an error with a position.
/// let error = quarm_json::from_slice::<String>(b"\"\xff\"").unwrap_err();
/// assert_eq!((error.line(), error.column()), (1, 2));
/// ```
pub fn from_slice<'a, T: de::Deserialize<'a>>(bytes: &'a [u8]) -> Result<T> {
    from_source(Deserializer::from_slice(bytes))
}

/// Reads a `T` from a reader, which must hold nothing but whitespace after
/// the value. It reads the input to its end through a buffer of its own
/// (wrapping the reader in a `BufReader` gains nothing), so on an error it
/// may have taken more of the reader than the error's position. To read a
/// value and go on using the reader, or to read several values, use
/// [`Deserializer::from_buf_reader`] (or
/// [`from_reader`](Deserializer::from_reader)) and
/// [`into_iter`](Deserializer::into_iter).
///
/// ```
/// use std::collections::BTreeMap;
///
/// // Any `io::Read`: a file, a socket, standard input, or here bytes.
/// let input: &[u8] = b"{\"retries\": 3, \"timeout\": 30}\n";
/// let settings: BTreeMap<String, u32> = quarm_json::from_reader(input).unwrap();
/// assert_eq!(settings["timeout"], 30);
/// ```
pub fn from_reader<R: io::Read, T: DeserializeOwned>(reader: R) -> Result<T> {
    // The value is followed by the end of the input, so reading ahead in
    // large blocks takes nothing another reader of `reader` could want.
    let reader = io::BufReader::with_capacity(64 * 1024, reader);
    from_source(Deserializer::from_buf_reader(reader))
}
