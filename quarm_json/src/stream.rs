//! Several JSON values from one input, as an iterator.

use std::marker::PhantomData;

use quarm::de::Deserialize;

use crate::de::Deserializer;
use crate::error::{ErrorCode, Found, Result};
use crate::read::Read;

/// An iterator over the JSON values of one input, each read as `T`: values
/// separated by whitespace (as in newline-delimited JSON) or written one
/// after another where that is unambiguous (`{"a":1}{"a":2}`, `[1]"x"`).
/// After a number, `true`, `false` or `null` the next value must follow
/// whitespace.
///
/// Every value may nest 128 levels deep, like a single document (see
/// [`Deserializer::set_depth_limit`]).
///
/// When a value cannot be read, the iterator yields that error, with the
/// line and column where it was found, and then ends: the rest of a broken
/// value cannot be told from the next value, so the stream never skips
/// ahead. To go on after a bad record of newline-delimited JSON, split the
/// input into lines first and read each line with `from_str`.
///
/// ```
/// use quarm::Deserialize;
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct Event { id: u32 }
///
/// let input = "{\"id\": 1}\n{\"id\": 2}\n{\"id\": \"three\"}\n{\"id\": 4}\n";
/// let mut events = quarm_json::Deserializer::from_str(input).into_iter::<Event>();
/// assert_eq!(events.next().unwrap().unwrap(), Event { id: 1 });
/// assert_eq!(events.byte_offset(), 9);
/// assert_eq!(events.next().unwrap().unwrap(), Event { id: 2 });
/// let error = events.next().unwrap().unwrap_err();
/// assert_eq!((error.line(), error.column()), (3, 15));
/// assert!(events.next().is_none());
/// ```
pub struct StreamDeserializer<'de, R, T> {
    de: Deserializer<R>,
    /// Offset just past the last value read.
    offset: usize,
    /// An error ended the stream.
    failed: bool,
    output: PhantomData<fn() -> T>,
    lifetime: PhantomData<&'de ()>,
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> StreamDeserializer<'de, R, T> {
    /// A stream over the values `read` holds, as [`Deserializer::into_iter`]
    /// gives.
    ///
    /// ```
    /// use quarm_json::de::{IoRead, StreamDeserializer};
    ///
    /// let input: &[u8] = b"1 2 3";
    /// let stream = StreamDeserializer::<_, u8>::new(IoRead::new(input));
    /// assert_eq!(stream.map(Result::unwrap).sum::<u8>(), 6);
    /// ```
    pub fn new(read: R) -> Self {
        StreamDeserializer::from_deserializer(Deserializer::new(read))
    }

    pub(crate) fn from_deserializer(de: Deserializer<R>) -> Self {
        StreamDeserializer {
            offset: de.byte_offset(),
            de,
            failed: false,
            output: PhantomData,
            lifetime: PhantomData,
        }
    }

    /// The offset in bytes just past the last value read successfully (0
    /// before the first); after an error it stays there, before the value
    /// that failed.
    pub fn byte_offset(&self) -> usize {
        self.offset
    }

    fn read_value(&mut self) -> Result<Option<T>> {
        let first = match self.de.peek_after_whitespace()? {
            None => return Ok(None),
            Some(byte) => byte,
        };
        let value = T::deserialize(&mut self.de).map_err(|error| self.de.position_error(error))?;
        // A value that does not end in a bracket, brace or quote would run
        // into a value written right after it.
        if !matches!(first, b'[' | b'{' | b'"') {
            match self.de.peek_next()? {
                None | Some(b' ' | b'\n' | b'\t' | b'\r') => {}
                Some(byte) => {
                    return Err(self
                        .de
                        .error_here(ErrorCode::ExpectedSeparator(Found::Byte(byte))))
                }
            }
        }
        Ok(Some(value))
    }
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> Iterator for StreamDeserializer<'de, R, T> {
    type Item = Result<T>;

    fn next(&mut self) -> Option<Result<T>> {
        if self.failed {
            return None;
        }
        match self.read_value() {
            Ok(Some(value)) => {
                self.offset = self.de.byte_offset();
                Some(Ok(value))
            }
            Ok(None) => {
                self.offset = self.de.byte_offset();
                None
            }
            Err(error) => {
                self.failed = true;
                Some(Err(error))
            }
        }
    }
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> std::iter::FusedIterator
    for StreamDeserializer<'de, R, T>
{
}
