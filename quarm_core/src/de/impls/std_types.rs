//! Types that only `std` has: paths, OS strings, `SystemTime` and network
//! addresses.

use alloc::boxed::Box;
use alloc::string::String;
use core::fmt;
use core::marker::PhantomData;
use core::str::FromStr;
use std::ffi::OsString;
use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr, SocketAddrV4, SocketAddrV6};
use std::path::{Path, PathBuf};
use std::time::{SystemTime, UNIX_EPOCH};

use super::variant_name::VariantName;
use crate::de::{
    Deserialize, Deserializer, EnumAccess, Error, MapAccess, SeqAccess, Unexpected, VariantAccess,
    Visitor,
};

struct PathBufVisitor;

impl Visitor<'_> for PathBufVisitor {
    type Value = PathBuf;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("path string")
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<PathBuf, E> {
        Ok(PathBuf::from(v))
    }

    fn visit_string<E: Error>(self, v: String) -> Result<PathBuf, E> {
        Ok(PathBuf::from(v))
    }

    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<PathBuf, E> {
        core::str::from_utf8(v)
            .map(PathBuf::from)
            .map_err(|_| E::invalid_value(Unexpected::Bytes(v), &self))
    }
}

impl<'de> Deserialize<'de> for PathBuf {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_string(PathBufVisitor)
    }
}

impl<'de> Deserialize<'de> for Box<Path> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        PathBuf::deserialize(deserializer).map(PathBuf::into_boxed_path)
    }
}

struct BorrowedPathVisitor;

impl<'de> Visitor<'de> for BorrowedPathVisitor {
    type Value = &'de Path;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a borrowed path")
    }

    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<&'de Path, E> {
        Ok(Path::new(v))
    }

    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<&'de Path, E> {
        core::str::from_utf8(v)
            .map(Path::new)
            .map_err(|_| E::invalid_value(Unexpected::Bytes(v), &self))
    }
}

/// A `&Path` borrows its text from the input, like `&str`.
impl<'de: 'a, 'a> Deserialize<'de> for &'a Path {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_str(BorrowedPathVisitor)
    }
}

impl<'de> Deserialize<'de> for OsString {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        String::deserialize(deserializer).map(OsString::from)
    }
}

/// A struct `SystemTime { secs_since_epoch, nanos_since_epoch }`; a time
/// that the platform cannot represent is an error.
impl<'de> Deserialize<'de> for SystemTime {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        const FIELDS: &[&str] = &["secs_since_epoch", "nanos_since_epoch"];
        let (secs, nanos) =
            deserializer.deserialize_struct("SystemTime", FIELDS, SystemTimeVisitor)?;
        let since_epoch = super::structs::duration_from_parts(secs, nanos)
            .ok_or_else(|| D::Error::custom("overflow deserializing SystemTime"))?;
        UNIX_EPOCH
            .checked_add(since_epoch)
            .ok_or_else(|| D::Error::custom("overflow deserializing SystemTime"))
    }
}

struct SystemTimeVisitor;

impl<'de> Visitor<'de> for SystemTimeVisitor {
    type Value = (u64, u32);

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("struct SystemTime")
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<(u64, u32), A::Error> {
        let secs = seq
            .next_element()?
            .ok_or_else(|| A::Error::invalid_length(0, &self))?;
        let nanos = seq
            .next_element()?
            .ok_or_else(|| A::Error::invalid_length(1, &self))?;
        Ok((secs, nanos))
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<(u64, u32), A::Error> {
        let mut secs: Option<u64> = None;
        let mut nanos: Option<u32> = None;
        while let Some(key) = map.next_key::<String>()? {
            match key.as_str() {
                "secs_since_epoch" if secs.is_some() => {
                    return Err(A::Error::duplicate_field("secs_since_epoch"))
                }
                "secs_since_epoch" => secs = Some(map.next_value()?),
                "nanos_since_epoch" if nanos.is_some() => {
                    return Err(A::Error::duplicate_field("nanos_since_epoch"))
                }
                "nanos_since_epoch" => nanos = Some(map.next_value()?),
                other => {
                    return Err(A::Error::unknown_field(
                        other,
                        &["secs_since_epoch", "nanos_since_epoch"],
                    ))
                }
            }
        }
        let secs = secs.ok_or_else(|| A::Error::missing_field("secs_since_epoch"))?;
        let nanos = nanos.ok_or_else(|| A::Error::missing_field("nanos_since_epoch"))?;
        Ok((secs, nanos))
    }
}

/// Parses the text form of an address (human-readable formats).
struct ParseVisitor<T> {
    expecting: &'static str,
    marker: PhantomData<T>,
}

impl<T: FromStr> Visitor<'_> for ParseVisitor<T>
where
    T::Err: fmt::Display,
{
    type Value = T;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(self.expecting)
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<T, E> {
        v.parse().map_err(E::custom)
    }
}

fn parse_text<'de, D, T>(deserializer: D, expecting: &'static str) -> Result<T, D::Error>
where
    D: Deserializer<'de>,
    T: FromStr,
    T::Err: fmt::Display,
{
    deserializer.deserialize_str(ParseVisitor {
        expecting,
        marker: PhantomData,
    })
}

impl<'de> Deserialize<'de> for Ipv4Addr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            parse_text(deserializer, "IPv4 address")
        } else {
            <[u8; 4]>::deserialize(deserializer).map(Ipv4Addr::from)
        }
    }
}

impl<'de> Deserialize<'de> for Ipv6Addr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            parse_text(deserializer, "IPv6 address")
        } else {
            <[u8; 16]>::deserialize(deserializer).map(Ipv6Addr::from)
        }
    }
}

impl<'de> Deserialize<'de> for SocketAddrV4 {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            parse_text(deserializer, "IPv4 socket address")
        } else {
            <(Ipv4Addr, u16)>::deserialize(deserializer)
                .map(|(ip, port)| SocketAddrV4::new(ip, port))
        }
    }
}

impl<'de> Deserialize<'de> for SocketAddrV6 {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            parse_text(deserializer, "IPv6 socket address")
        } else {
            <(Ipv6Addr, u16)>::deserialize(deserializer)
                .map(|(ip, port)| SocketAddrV6::new(ip, port, 0, 0))
        }
    }
}

const V4_V6: &[&str] = &["V4", "V6"];

/// The compact form of `IpAddr` and `SocketAddr`: the newtype variant `V4`
/// or `V6` holding `A4` or `A6`.
struct V4OrV6<T, A4, A6> {
    expecting: &'static str,
    make_v4: fn(A4) -> T,
    make_v6: fn(A6) -> T,
    marker: PhantomData<(A4, A6)>,
}

impl<'de, T, A4: Deserialize<'de>, A6: Deserialize<'de>> Visitor<'de> for V4OrV6<T, A4, A6> {
    type Value = T;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(self.expecting)
    }

    fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<T, A::Error> {
        match data.variant_seed(VariantName::new(V4_V6))? {
            (0, variant) => variant.newtype_variant().map(self.make_v4),
            (_, variant) => variant.newtype_variant().map(self.make_v6),
        }
    }
}

impl<'de> Deserialize<'de> for IpAddr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            return parse_text(deserializer, "IP address");
        }
        deserializer.deserialize_enum(
            "IpAddr",
            V4_V6,
            V4OrV6 {
                expecting: "IP address",
                make_v4: IpAddr::V4,
                make_v6: IpAddr::V6,
                marker: PhantomData,
            },
        )
    }
}

impl<'de> Deserialize<'de> for SocketAddr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            return parse_text(deserializer, "socket address");
        }
        deserializer.deserialize_enum(
            "SocketAddr",
            V4_V6,
            V4OrV6 {
                expecting: "socket address",
                make_v4: SocketAddr::V4,
                make_v6: SocketAddr::V6,
                marker: PhantomData,
            },
        )
    }
}
