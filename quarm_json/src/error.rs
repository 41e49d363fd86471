//! The error type: what went wrong and where.

use std::fmt;
use std::io;

/// The result type of every fallible operation of this crate.
pub type Result<T> = std::result::Result<T, Error>;

/// An error while reading or writing JSON, or while converting between
/// `Value` and other types.
///
/// Errors found in the input carry the 1-based line and column of the
/// character where the problem was detected (at the end of the input: the
/// last character read, or column 0 on a line with none). Columns count
/// characters, not bytes. Errors without a place in a document (from `to_value`,
/// `from_value` or serialization) report line and column 0.
pub struct Error {
    inner: Box<ErrorImpl>,
}

struct ErrorImpl {
    code: ErrorCode,
    line: usize,
    column: usize,
    path: Path,
}

/// The keys and indices from the root of a document to a value, as
/// `lines[0].quantity`: `.key` for keys that are identifiers, `["key"]`
/// (JSON-quoted) for other keys, `[index]` for array elements.
#[derive(Clone, Debug, Default, PartialEq, Eq)]
pub struct Path {
    /// Innermost first: errors collect segments on their way out.
    reversed: Vec<Segment>,
}

/// One step of a [`Path`].
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum Segment {
    /// An element of an array.
    Index(usize),
    /// An entry of an object (or the variant key of an enum).
    Key(Box<str>),
}

impl Path {
    /// The steps from the root outwards.
    pub fn segments(&self) -> impl DoubleEndedIterator<Item = &Segment> + '_ {
        self.reversed.iter().rev()
    }

    /// Whether the path leads nowhere (the root).
    pub fn is_empty(&self) -> bool {
        self.reversed.is_empty()
    }
}

impl fmt::Display for Path {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        for (index, segment) in self.segments().enumerate() {
            match segment {
                Segment::Index(element) => write!(f, "[{}]", element)?,
                Segment::Key(key) if is_identifier(key) => {
                    if index > 0 {
                        f.write_str(".")?;
                    }
                    f.write_str(key)?;
                }
                Segment::Key(key) => {
                    f.write_str("[")?;
                    write_json_string(f, key)?;
                    f.write_str("]")?;
                }
            }
        }
        Ok(())
    }
}

fn is_identifier(key: &str) -> bool {
    let mut chars = key.chars();
    matches!(chars.next(), Some('a'..='z' | 'A'..='Z' | '_'))
        && chars.all(|c| c.is_ascii_alphanumeric() || c == '_')
}

fn write_json_string(f: &mut fmt::Formatter<'_>, text: &str) -> fmt::Result {
    f.write_str("\"")?;
    for c in text.chars() {
        match c {
            '"' => f.write_str("\\\"")?,
            '\\' => f.write_str("\\\\")?,
            '\n' => f.write_str("\\n")?,
            '\r' => f.write_str("\\r")?,
            '\t' => f.write_str("\\t")?,
            c if u32::from(c) < 0x20 => write!(f, "\\u{:04x}", u32::from(c))?,
            c => write!(f, "{}", c)?,
        }
    }
    f.write_str("\"")
}

/// The broad kind of an [`Error`].
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum Category {
    /// Reading from or writing to the underlying I/O stream failed.
    Io,
    /// The input is not valid JSON.
    Syntax,
    /// The input is valid JSON but does not fit the target type, or a
    /// value cannot be represented in JSON.
    Data,
    /// The input ended before the document was complete.
    Eof,
}

/// What the parser found where it expected something else.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub(crate) enum Found {
    End,
    Byte(u8),
}

impl Found {
    pub(crate) fn from_peek(peeked: Option<u8>) -> Found {
        match peeked {
            Some(byte) => Found::Byte(byte),
            None => Found::End,
        }
    }
}

impl fmt::Display for Found {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match *self {
            Found::End => f.write_str("end of input"),
            Found::Byte(byte @ 0x20..=0x7e) => write!(f, "`{}`", byte as char),
            Found::Byte(byte @ 0..=0x1f) => write!(f, "control character U+{:04X}", byte),
            Found::Byte(byte) => write!(f, "byte 0x{:02X}", byte),
        }
    }
}

#[derive(Debug)]
pub(crate) enum ErrorCode {
    Message(Box<str>),
    Io(io::Error),
    ExpectedValue(Found),
    ExpectedLiteral(&'static str, Found),
    ExpectedColon(Found),
    ExpectedArrayCommaOrEnd(Found),
    ExpectedObjectCommaOrEnd(Found),
    ExpectedKey(Found),
    ExpectedEnumEnd(Found),
    TrailingCommaInArray,
    TrailingCommaInObject,
    TrailingCharacters(Found),
    TrailingArrayElements,
    TrailingObjectEntries,
    UnterminatedString,
    ControlCharacterInString(u8),
    InvalidEscape(Found),
    InvalidUnicodeEscape(Found),
    LoneSurrogate(u16),
    ExpectedLowSurrogate(u16, Found),
    InvalidUtf8,
    NumberExpectedDigit(Found),
    NumberLeadingZero,
    NumberUnexpected(Found),
    NumberOutOfRange,
    NumberOutOfRangeOfF32,
    DepthLimitExceeded,
    /// Nesting passed a depth limit other than the default.
    RaisedDepthLimitExceeded(usize),
    /// Nesting passed 128 levels plus what the stack budget allows.
    StackBudgetExceeded(usize),
    /// An integer that does not fit 64 bits, handed back to the parser so
    /// that it can give the digits to the target type.
    WideInteger(Box<str>),
    /// A value of a stream was followed by neither whitespace nor the end.
    ExpectedSeparator(Found),
    KeyMustBeAString,
    FloatKeyMustBeFinite,
}

impl ErrorCode {
    /// Whether the input ended where more was needed.
    fn at_end_of_input(&self) -> bool {
        matches!(
            self,
            ErrorCode::UnterminatedString
                | ErrorCode::ExpectedValue(Found::End)
                | ErrorCode::ExpectedLiteral(_, Found::End)
                | ErrorCode::ExpectedColon(Found::End)
                | ErrorCode::ExpectedArrayCommaOrEnd(Found::End)
                | ErrorCode::ExpectedObjectCommaOrEnd(Found::End)
                | ErrorCode::ExpectedKey(Found::End)
                | ErrorCode::ExpectedEnumEnd(Found::End)
                | ErrorCode::InvalidEscape(Found::End)
                | ErrorCode::InvalidUnicodeEscape(Found::End)
                | ErrorCode::ExpectedLowSurrogate(_, Found::End)
                | ErrorCode::NumberExpectedDigit(Found::End)
        )
    }
}

/// Stack the parser may use for nesting beyond the default depth limit of
/// 128 levels, when a bigger limit was set with
/// [`Deserializer::set_depth_limit`](crate::Deserializer::set_depth_limit).
///
/// Only types that recurse per level use it: derived structs and enums
/// and the standard containers of them. `Value`, `Map`, `IgnoredAny`
/// (unknown fields) and `RawValue` are read in a loop and nest as deep as
/// the limit allows on any thread; only arrays nested directly in arrays
/// from the top of a `Value`, which drop by recursion, stop at 4096
/// levels ("recursion limit exceeded", within this budget). A derived level takes about 0.4 KiB of
/// stack for a one-field newtype and 1 KiB for a struct of 16 fields in a
/// release build, about five times that in a debug build; so the default
/// limit needs up to about 128 KiB (release) or 750 KiB (debug) of stack
/// for such types, and a raised limit that much plus this budget. Spawned
/// Rust threads get 2 MiB of stack by default and the main thread 8 MiB,
/// so nesting stays an error there instead of a stack overflow unless the
/// caller already used more than half of a default thread's stack; on a
/// thread with a smaller stack, parse recursive derived types only at the
/// default limit and with room for it.
pub const DEEP_NESTING_STACK_BUDGET: usize = 1 << 20;

/// "invalid value: integer `...`, expected ..." with the digits as written.
#[cold]
pub(crate) fn too_wide(digits: &str, expected: &dyn quarm::de::Expected) -> Error {
    quarm::de::Error::invalid_value(
        quarm::de::Unexpected::Other(&format!("integer `{}`", digits)),
        expected,
    )
}

/// Deepest nesting of arrays and objects the parser accepts.
pub(crate) const DEPTH_LIMIT: usize = 128;

impl fmt::Display for ErrorCode {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        // Most messages are a fixed text, or a fixed text and then what was
        // found: one table of texts and one place that writes them.
        let (text, found): (&str, Option<&Found>) = match self {
            ErrorCode::Message(message) => (message, None),
            ErrorCode::Io(error) => return write!(f, "I/O error: {}", error),
            ErrorCode::ExpectedValue(found) => ("expected a value, found ", Some(found)),
            ErrorCode::ExpectedLiteral(literal, found) => {
                return write!(f, "expected `{}`, found {}", literal, found);
            }
            ErrorCode::ExpectedColon(found) => {
                ("expected `:` after an object key, found ", Some(found))
            }
            ErrorCode::ExpectedArrayCommaOrEnd(found) => {
                ("expected `,` or `]` in an array, found ", Some(found))
            }
            ErrorCode::ExpectedObjectCommaOrEnd(found) => {
                ("expected `,` or `}` in an object, found ", Some(found))
            }
            ErrorCode::ExpectedKey(found) => {
                ("expected a string key in an object, found ", Some(found))
            }
            ErrorCode::ExpectedEnumEnd(found) => (
                "expected `}` after the content of an enum variant, found ",
                Some(found),
            ),
            ErrorCode::TrailingCommaInArray => {
                ("expected a value after `,`, found `]` (trailing comma)", None)
            }
            ErrorCode::TrailingCommaInObject => {
                ("expected a string key after `,`, found `}` (trailing comma)", None)
            }
            ErrorCode::TrailingCharacters(found) => {
                ("expected end of input after the value, found ", Some(found))
            }
            ErrorCode::TrailingArrayElements => (
                "expected `]`, found more array elements than the target type takes",
                None,
            ),
            ErrorCode::TrailingObjectEntries => (
                "expected `}`, found more object entries than the target type takes",
                None,
            ),
            ErrorCode::UnterminatedString => {
                ("expected `\"` to end the string, found end of input", None)
            }
            ErrorCode::ControlCharacterInString(byte) => return write!(
                f,
                "expected a character or an escape in a string, found control character U+{:04X} (control characters must be escaped)",
                byte
            ),
            ErrorCode::InvalidEscape(found) => (
                "expected one of `\"\\/bfnrtu` after `\\` in a string, found ",
                Some(found),
            ),
            ErrorCode::InvalidUnicodeEscape(found) => {
                ("expected four hex digits after `\\u`, found ", Some(found))
            }
            ErrorCode::LoneSurrogate(unit) => return write!(
                f,
                "lone surrogate `\\u{:04X}` in a string, expected a high surrogate followed by a low surrogate",
                unit
            ),
            ErrorCode::ExpectedLowSurrogate(high, found) => return write!(
                f,
                "expected a low surrogate escape (`\\uDC00` to `\\uDFFF`) after `\\u{:04X}` in a string, found {}",
                high, found
            ),
            ErrorCode::InvalidUtf8 => ("invalid UTF-8 in a string", None),
            ErrorCode::NumberExpectedDigit(found) => {
                ("invalid number: expected a digit, found ", Some(found))
            }
            ErrorCode::NumberLeadingZero => {
                ("invalid number: expected no digit after a leading zero", None)
            }
            ErrorCode::NumberUnexpected(found) => (
                "invalid number: expected the end of the number, found ",
                Some(found),
            ),
            ErrorCode::NumberOutOfRange => ("number out of range of f64", None),
            ErrorCode::NumberOutOfRangeOfF32 => ("number out of range of f32", None),
            ErrorCode::DepthLimitExceeded => return depth_limit_exceeded(f, DEPTH_LIMIT),
            ErrorCode::RaisedDepthLimitExceeded(limit) => {
                return depth_limit_exceeded(f, *limit);
            }
            ErrorCode::StackBudgetExceeded(depth) => return write!(
                f,
                "recursion limit exceeded: arrays and objects nested {} levels deep used the stack budget of {} KiB",
                depth,
                DEEP_NESTING_STACK_BUDGET >> 10
            ),
            ErrorCode::WideInteger(digits) => {
                return write!(f, "integer `{}` out of range", digits);
            }
            ErrorCode::ExpectedSeparator(found) => (
                "expected whitespace or the end of input after a value of the stream, found ",
                Some(found),
            ),
            ErrorCode::KeyMustBeAString => (
                "map key must be a string, an integer, a float, a bool, a char or a unit variant",
                None,
            ),
            ErrorCode::FloatKeyMustBeFinite => ("float map key must be finite", None),
        };
        f.write_str(text)?;
        match found {
            Some(found) => fmt::Display::fmt(found, f),
            None => Ok(()),
        }
    }
}

fn depth_limit_exceeded(f: &mut fmt::Formatter<'_>, limit: usize) -> fmt::Result {
    write!(
        f,
        "recursion limit exceeded: arrays and objects nested deeper than {} levels",
        limit
    )
}

impl Error {
    /// An error at `line` and `column`, the position of the next byte of
    /// the input. An error at the end of the input stands instead at the
    /// last character read (column 0 if the line has none), so that where
    /// it points never depends on how the input was read.
    pub(crate) fn new(code: ErrorCode, line: usize, column: usize) -> Error {
        let column = if line != 0 && code.at_end_of_input() {
            column.saturating_sub(1)
        } else {
            column
        };
        Error {
            inner: Box::new(ErrorImpl {
                code,
                line,
                column,
                path: Path::default(),
            }),
        }
    }

    pub(crate) fn without_position(code: ErrorCode) -> Error {
        Error::new(code, 0, 0)
    }

    pub(crate) fn io(error: io::Error) -> Error {
        Error::without_position(ErrorCode::Io(error))
    }

    pub(crate) fn message(message: impl fmt::Display) -> Error {
        Error::without_position(ErrorCode::Message(message.to_string().into_boxed_str()))
    }

    /// Attaches a position to an error that has none yet.
    pub(crate) fn with_position_if_missing(mut self, line: usize, column: usize) -> Error {
        if self.inner.line == 0 {
            self.inner.line = line;
            self.inner.column = column;
        }
        self
    }

    /// The digits of `ErrorCode::WideInteger`, or the error itself.
    #[cold]
    pub(crate) fn into_wide_integer(self) -> std::result::Result<Box<str>, Error> {
        match self.inner.code {
            ErrorCode::WideInteger(digits) => Ok(digits),
            _ => Err(self),
        }
    }

    /// Records, as the error leaves a container, the position where it
    /// surfaced (if it has none) and the index or key it came through.
    #[cold]
    pub(crate) fn through(mut self, segment: Segment, line: usize, column: usize) -> Error {
        if self.inner.line == 0 {
            self.inner.line = line;
            self.inner.column = column;
        }
        if self.classify() == Category::Data {
            self.inner.path.reversed.push(segment);
        }
        self
    }

    /// Where in the document the value that failed sits: the keys and
    /// indices from the root to it. Empty for errors at the root and for
    /// syntax, end-of-input and I/O errors.
    ///
    /// ```
    /// #[derive(quarm::Deserialize, Debug)]
    /// struct Line { quantity: u32 }
    /// #[derive(quarm::Deserialize, Debug)]
    /// struct Order { lines: Vec<Line> }
    ///
    /// let text = "{\n  \"lines\": [\n    {\"quantity\": \"x\"}\n  ]\n}";
    /// let error = quarm_json::from_str::<Order>(text).unwrap_err();
    /// assert_eq!(error.path().to_string(), "lines[0].quantity");
    /// assert_eq!(
    ///     error.to_string(),
    ///     "invalid type: string \"x\", expected u32 at line 3 column 21, at `lines[0].quantity`"
    /// );
    /// ```
    pub fn path(&self) -> &Path {
        &self.inner.path
    }

    /// The kind of the underlying I/O error, if reading or writing failed.
    ///
    /// ```
    /// use std::io;
    ///
    /// struct Broken;
    /// impl io::Read for Broken {
    ///     fn read(&mut self, _: &mut [u8]) -> io::Result<usize> {
    ///         Err(io::Error::new(io::ErrorKind::ConnectionReset, "gone"))
    ///     }
    /// }
    /// let error = quarm_json::from_reader::<_, u32>(Broken).unwrap_err();
    /// assert_eq!(error.io_error_kind(), Some(io::ErrorKind::ConnectionReset));
    /// assert_eq!(quarm_json::from_str::<u32>("x").unwrap_err().io_error_kind(), None);
    /// ```
    pub fn io_error_kind(&self) -> Option<io::ErrorKind> {
        match &self.inner.code {
            ErrorCode::Io(error) => Some(error.kind()),
            _ => None,
        }
    }

    /// The 1-based line of the error, or 0 if it has no place in a document.
    pub fn line(&self) -> usize {
        self.inner.line
    }

    /// The 1-based column (in characters) of the error, or 0 if it has no
    /// place in a document.
    pub fn column(&self) -> usize {
        self.inner.column
    }

    /// The broad kind of the error.
    pub fn classify(&self) -> Category {
        match &self.inner.code {
            ErrorCode::Io(_) => Category::Io,
            ErrorCode::Message(_)
            | ErrorCode::TrailingArrayElements
            | ErrorCode::TrailingObjectEntries
            | ErrorCode::NumberOutOfRange
            | ErrorCode::WideInteger(_)
            | ErrorCode::NumberOutOfRangeOfF32
            | ErrorCode::KeyMustBeAString
            | ErrorCode::FloatKeyMustBeFinite => Category::Data,
            code if code.at_end_of_input() => Category::Eof,
            _ => Category::Syntax,
        }
    }

    /// Whether the underlying reader or writer failed.
    pub fn is_io(&self) -> bool {
        self.classify() == Category::Io
    }

    /// Whether the input is not valid JSON.
    pub fn is_syntax(&self) -> bool {
        self.classify() == Category::Syntax
    }

    /// Whether valid JSON did not fit the target type.
    pub fn is_data(&self) -> bool {
        self.classify() == Category::Data
    }

    /// Whether the input ended too early.
    pub fn is_eof(&self) -> bool {
        self.classify() == Category::Eof
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Display::fmt(&self.inner.code, f)?;
        if self.inner.line != 0 {
            write!(
                f,
                " at line {} column {}",
                self.inner.line, self.inner.column
            )?;
        }
        if !self.inner.path.is_empty() {
            write!(f, ", at `{}`", self.inner.path)?;
        }
        Ok(())
    }
}

impl fmt::Debug for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "Error({:?}, line: {}, column: {}",
            self.inner.code.to_string(),
            self.inner.line,
            self.inner.column
        )?;
        if !self.inner.path.is_empty() {
            write!(f, ", path: {:?}", self.inner.path.to_string())?;
        }
        f.write_str(")")
    }
}

impl std::error::Error for Error {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match &self.inner.code {
            ErrorCode::Io(error) => Some(error),
            _ => None,
        }
    }
}

impl From<Error> for io::Error {
    /// Unwraps an I/O error; wraps every other error as `InvalidData` (or
    /// `UnexpectedEof` for truncated input).
    fn from(error: Error) -> io::Error {
        let kind = match error.classify() {
            Category::Eof => io::ErrorKind::UnexpectedEof,
            _ => io::ErrorKind::InvalidData,
        };
        match *error.inner {
            ErrorImpl {
                code: ErrorCode::Io(io_error),
                ..
            } => io_error,
            inner => io::Error::new(
                kind,
                Error {
                    inner: Box::new(inner),
                },
            ),
        }
    }
}

impl quarm::de::Error for Error {
    fn custom<T: fmt::Display>(message: T) -> Error {
        Error::message(message)
    }
}

impl quarm::ser::Error for Error {
    fn custom<T: fmt::Display>(message: T) -> Error {
        Error::message(message)
    }
}
