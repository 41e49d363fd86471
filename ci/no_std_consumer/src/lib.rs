//! Derived types and hand-written impls in a crate without `std`.
//!
//! The panic handler is what makes this a check: were `std` anywhere in the
//! crate graph (a dependency linking it in the `alloc` configuration), its
//! own panic handler would clash with this one and the build would fail.
#![no_std]

extern crate alloc;

use alloc::borrow::Cow;
use alloc::boxed::Box;
use alloc::collections::BTreeMap;
use alloc::string::String;
use alloc::vec::Vec;
use core::marker::PhantomData;

use quarm::{Deserialize, Deserializer, Serialize, Serializer};

/// A struct with owned, borrowed, optional and defaulted fields.
#[derive(Serialize, Deserialize)]
#[quarm(rename_all = "camelCase")]
pub struct Reading<'a> {
    pub sensor_name: String,
    #[quarm(borrow)]
    pub unit: Cow<'a, str>,
    pub values: Vec<i32>,
    pub labels: BTreeMap<String, String>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    pub note: Option<Box<str>>,
}

/// Internally tagged and untagged enums buffer content, which needs only
/// `alloc`.
#[derive(Serialize, Deserialize)]
#[quarm(tag = "kind")]
pub enum Event {
    Started { at: u64 },
    Reading { sensor: String, value: f64 },
    Stopped,
}

#[derive(Serialize, Deserialize)]
#[quarm(untagged)]
pub enum Limit {
    Fixed(u32),
    Range { low: u32, high: u32 },
}

/// A generic wrapper: bounds are inferred for `T`.
#[derive(Serialize, Deserialize)]
pub struct Tagged<T> {
    pub tag: u8,
    #[quarm(flatten)]
    pub inner: T,
}

/// A hand-written impl next to the derived ones.
pub struct Celsius(pub i16);

impl Serialize for Celsius {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_i16(self.0)
    }
}

impl<'de> Deserialize<'de> for Celsius {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        i16::deserialize(deserializer).map(Celsius)
    }
}

/// Generic code over any format, as a `no_std` library would write it.
pub fn write_with<S: Serializer>(event: &Event, serializer: S) -> Result<S::Ok, S::Error> {
    event.serialize(serializer)
}

pub fn read_with<'de, D: Deserializer<'de>>(deserializer: D) -> Result<Tagged<Event>, D::Error> {
    let _: PhantomData<Limit> = PhantomData;
    Tagged::deserialize(deserializer)
}

#[panic_handler]
fn panic(_: &core::panic::PanicInfo) -> ! {
    loop {}
}
