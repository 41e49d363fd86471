//! `Serialize` for the types of `core`, `alloc` and `std`.

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::collections::{BTreeMap, BTreeSet, BinaryHeap, LinkedList, VecDeque};
use alloc::rc::Rc;
use alloc::string::String;
use alloc::sync::Arc;
use alloc::vec::Vec;
use core::cell::{Cell, RefCell};
use core::cmp::Reverse;
use core::marker::PhantomData;
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize, Wrapping,
};
use core::ops::{Range, RangeInclusive};
use core::time::Duration;

use super::{Error, Serialize, SerializeStruct, SerializeTuple, Serializer};

macro_rules! primitive {
    ($($ty:ty => $method:ident,)*) => {$(
        impl Serialize for $ty {
            #[inline]
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                serializer.$method(*self)
            }
        }
    )*};
}

primitive! {
    bool => serialize_bool,
    i8 => serialize_i8,
    i16 => serialize_i16,
    i32 => serialize_i32,
    i64 => serialize_i64,
    i128 => serialize_i128,
    u8 => serialize_u8,
    u16 => serialize_u16,
    u32 => serialize_u32,
    u64 => serialize_u64,
    u128 => serialize_u128,
    f32 => serialize_f32,
    f64 => serialize_f64,
    char => serialize_char,
}

// Pointer-sized integers are written as 64-bit integers, so that data moves
// between platforms of different widths.
impl Serialize for isize {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_i64(*self as i64)
    }
}

impl Serialize for usize {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_u64(*self as u64)
    }
}

macro_rules! nonzero {
    ($($ty:ty,)*) => {$(
        impl Serialize for $ty {
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                self.get().serialize(serializer)
            }
        }
    )*};
}

nonzero! {
    NonZeroI8, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI128, NonZeroIsize,
    NonZeroU8, NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU128, NonZeroUsize,
}

impl Serialize for str {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(self)
    }
}

impl Serialize for String {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(self)
    }
}

impl Serialize for core::fmt::Arguments<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_str(self)
    }
}

impl<T: Serialize> Serialize for Option<T> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self {
            Some(value) => serializer.serialize_some(value),
            None => serializer.serialize_none(),
        }
    }
}

impl<T: ?Sized> Serialize for PhantomData<T> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_unit_struct("PhantomData")
    }
}

impl Serialize for () {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_unit()
    }
}

/// A slice or array is a sequence; arrays are sequences of known length.
impl<T: Serialize> Serialize for [T] {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_seq(self)
    }
}

impl<T: Serialize, const N: usize> Serialize for [T; N] {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut tuple = serializer.serialize_tuple(N)?;
        for element in self {
            tuple.serialize_element(element)?;
        }
        tuple.end()
    }
}

macro_rules! sequence {
    ($($ty:ident < T $(: $bound:ident)* >,)*) => {$(
        impl<T: Serialize $(+ $bound)*> Serialize for $ty<T> {
            #[inline]
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                serializer.collect_seq(self)
            }
        }
    )*};
}

sequence! {
    Vec<T>,
    VecDeque<T>,
    LinkedList<T>,
    BTreeSet<T>,
    BinaryHeap<T: Ord>,
}

impl<K: Serialize, V: Serialize> Serialize for BTreeMap<K, V> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_map(self)
    }
}

#[cfg(feature = "std")]
impl<T: Serialize, H> Serialize for std::collections::HashSet<T, H> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_seq(self)
    }
}

#[cfg(feature = "std")]
impl<K: Serialize, V: Serialize, H> Serialize for std::collections::HashMap<K, V, H> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_map(self)
    }
}

macro_rules! tuple {
    ($($len:literal => ($($name:ident . $index:tt),+),)*) => {$(
        impl<$($name: Serialize),+> Serialize for ($($name,)+) {
            // A match per element instead of `?`: no error conversion for the
            // compiler to resolve and lower, in sixteen arities of up to
            // sixteen elements.
            #[allow(clippy::question_mark)]
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                let mut tuple = serializer.serialize_tuple($len)?;
                $(
                    if let Err(error) = tuple.serialize_element(&self.$index) {
                        return Err(error);
                    }
                )+
                tuple.end()
            }
        }
    )*};
}

tuple! {
    1 => (T0.0),
    2 => (T0.0, T1.1),
    3 => (T0.0, T1.1, T2.2),
    4 => (T0.0, T1.1, T2.2, T3.3),
    5 => (T0.0, T1.1, T2.2, T3.3, T4.4),
    6 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5),
    7 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6),
    8 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7),
    9 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8),
    10 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9),
    11 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10),
    12 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10, T11.11),
    13 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10, T11.11,
           T12.12),
    14 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10, T11.11,
           T12.12, T13.13),
    15 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10, T11.11,
           T12.12, T13.13, T14.14),
    16 => (T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10, T11.11,
           T12.12, T13.13, T14.14, T15.15),
}

// References and smart pointers are transparent: they write what they point at.
macro_rules! transparent_pointer {
    ($($ty:ty,)*) => {$(
        impl<T: ?Sized + Serialize> Serialize for $ty {
            #[inline]
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                (**self).serialize(serializer)
            }
        }
    )*};
}

transparent_pointer! {
    &T,
    &mut T,
    Box<T>,
    Rc<T>,
    Arc<T>,
}

impl<T: ?Sized + Serialize + ToOwned> Serialize for Cow<'_, T> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        (**self).serialize(serializer)
    }
}

impl<T: Serialize + Copy> Serialize for Cell<T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.get().serialize(serializer)
    }
}

impl<T: ?Sized + Serialize> Serialize for RefCell<T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.try_borrow() {
            Ok(value) => value.serialize(serializer),
            Err(_) => Err(S::Error::custom("already mutably borrowed")),
        }
    }
}

#[cfg(feature = "std")]
impl<T: ?Sized + Serialize> Serialize for std::sync::Mutex<T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.lock() {
            Ok(value) => value.serialize(serializer),
            Err(_) => Err(S::Error::custom("lock poison error while serializing")),
        }
    }
}

#[cfg(feature = "std")]
impl<T: ?Sized + Serialize> Serialize for std::sync::RwLock<T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.read() {
            Ok(value) => value.serialize(serializer),
            Err(_) => Err(S::Error::custom("lock poison error while serializing")),
        }
    }
}

impl<T: Serialize> Serialize for Wrapping<T> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.0.serialize(serializer)
    }
}

impl<T: Serialize> Serialize for Reverse<T> {
    #[inline]
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.0.serialize(serializer)
    }
}

/// `Ok` and `Err` are the variants 0 and 1 of an enum named `Result`.
impl<T: Serialize, E: Serialize> Serialize for Result<T, E> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self {
            Ok(value) => serializer.serialize_newtype_variant("Result", 0, "Ok", value),
            Err(value) => serializer.serialize_newtype_variant("Result", 1, "Err", value),
        }
    }
}

/// A duration is a struct `Duration { secs: u64, nanos: u32 }`.
impl Serialize for Duration {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut state = serializer.serialize_struct("Duration", 2)?;
        state.serialize_field("secs", &self.as_secs())?;
        state.serialize_field("nanos", &self.subsec_nanos())?;
        state.end()
    }
}

/// A range is a struct `Range { start, end }`.
impl<Idx: Serialize> Serialize for Range<Idx> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut state = serializer.serialize_struct("Range", 2)?;
        state.serialize_field("start", &self.start)?;
        state.serialize_field("end", &self.end)?;
        state.end()
    }
}

/// An inclusive range is a struct `RangeInclusive { start, end }`.
impl<Idx: Serialize> Serialize for RangeInclusive<Idx> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut state = serializer.serialize_struct("RangeInclusive", 2)?;
        state.serialize_field("start", self.start())?;
        state.serialize_field("end", self.end())?;
        state.end()
    }
}

#[cfg(feature = "std")]
mod std_only {
    use std::ffi::{OsStr, OsString};
    use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr, SocketAddrV4, SocketAddrV6};
    use std::path::{Path, PathBuf};
    use std::time::{SystemTime, UNIX_EPOCH};

    use crate::ser::{Error, Serialize, SerializeStruct, SerializeTuple, Serializer};

    impl Serialize for Path {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            match self.to_str() {
                Some(text) => serializer.serialize_str(text),
                None => Err(S::Error::custom("path contains invalid UTF-8 characters")),
            }
        }
    }

    impl Serialize for PathBuf {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            self.as_path().serialize(serializer)
        }
    }

    impl Serialize for OsStr {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            match self.to_str() {
                Some(text) => serializer.serialize_str(text),
                None => Err(S::Error::custom(
                    "OS string contains invalid UTF-8 characters",
                )),
            }
        }
    }

    impl Serialize for OsString {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            self.as_os_str().serialize(serializer)
        }
    }

    /// The time since the Unix epoch, as a struct
    /// `SystemTime { secs_since_epoch: u64, nanos_since_epoch: u32 }`.
    impl Serialize for SystemTime {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            let since_epoch = match self.duration_since(UNIX_EPOCH) {
                Ok(duration) => duration,
                Err(_) => return Err(S::Error::custom("SystemTime must be later than UNIX_EPOCH")),
            };
            let mut state = serializer.serialize_struct("SystemTime", 2)?;
            state.serialize_field("secs_since_epoch", &since_epoch.as_secs())?;
            state.serialize_field("nanos_since_epoch", &since_epoch.subsec_nanos())?;
            state.end()
        }
    }

    // Network addresses are written as their text form to human-readable
    // formats, and compactly (octets and port numbers) to the others.

    impl Serialize for Ipv4Addr {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                serializer.collect_str(self)
            } else {
                self.octets().serialize(serializer)
            }
        }
    }

    impl Serialize for Ipv6Addr {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                serializer.collect_str(self)
            } else {
                self.octets().serialize(serializer)
            }
        }
    }

    /// Compact form: the newtype variant `V4` or `V6` of an enum `IpAddr`.
    impl Serialize for IpAddr {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                return serializer.collect_str(self);
            }
            match self {
                IpAddr::V4(addr) => serializer.serialize_newtype_variant("IpAddr", 0, "V4", addr),
                IpAddr::V6(addr) => serializer.serialize_newtype_variant("IpAddr", 1, "V6", addr),
            }
        }
    }

    /// Compact form: the tuple `(address, port)`.
    impl Serialize for SocketAddrV4 {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                return serializer.collect_str(self);
            }
            let mut tuple = serializer.serialize_tuple(2)?;
            tuple.serialize_element(self.ip())?;
            tuple.serialize_element(&self.port())?;
            tuple.end()
        }
    }

    /// Compact form: the tuple `(address, port)`; flow information and scope
    /// id are not written.
    impl Serialize for SocketAddrV6 {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                return serializer.collect_str(self);
            }
            let mut tuple = serializer.serialize_tuple(2)?;
            tuple.serialize_element(self.ip())?;
            tuple.serialize_element(&self.port())?;
            tuple.end()
        }
    }

    /// Compact form: the newtype variant `V4` or `V6` of an enum `SocketAddr`.
    impl Serialize for SocketAddr {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            if serializer.is_human_readable() {
                return serializer.collect_str(self);
            }
            match self {
                SocketAddr::V4(addr) => {
                    serializer.serialize_newtype_variant("SocketAddr", 0, "V4", addr)
                }
                SocketAddr::V6(addr) => {
                    serializer.serialize_newtype_variant("SocketAddr", 1, "V6", addr)
                }
            }
        }
    }
}
