//! `Option`, `Result`, boxes, reference-counted pointers, `Cow`, cells and
//! other wrappers around one value.

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::rc::Rc;
use alloc::sync::Arc;
use alloc::vec::Vec;
use core::cell::{Cell, RefCell};
use core::cmp::Reverse;
use core::fmt;
use core::marker::PhantomData;
use core::num::Wrapping;

use super::variant_name::VariantName;
use crate::de::{Deserialize, Deserializer, EnumAccess, Error, VariantAccess, Visitor};

struct OptionVisitor<T> {
    marker: PhantomData<T>,
}

impl<'de, T: Deserialize<'de>> Visitor<'de> for OptionVisitor<T> {
    type Value = Option<T>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("option")
    }

    fn visit_none<E: Error>(self) -> Result<Option<T>, E> {
        Ok(None)
    }

    fn visit_unit<E: Error>(self) -> Result<Option<T>, E> {
        Ok(None)
    }

    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<Option<T>, D::Error> {
        T::deserialize(deserializer).map(Some)
    }

    fn __private_visit_untagged_option<D>(self, deserializer: D) -> Result<Option<T>, ()>
    where
        D: Deserializer<'de>,
    {
        Ok(T::deserialize(deserializer).ok())
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Option<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_option(OptionVisitor {
            marker: PhantomData,
        })
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Box<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        T::deserialize(deserializer).map(Box::new)
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Box<[T]> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Vec::<T>::deserialize(deserializer).map(Vec::into_boxed_slice)
    }
}

/// An `Rc` owns a fresh copy of the content: values that were shared before
/// serialization are not shared after deserialization.
impl<'de, T: ?Sized> Deserialize<'de> for Rc<T>
where
    Box<T>: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Box::<T>::deserialize(deserializer).map(Rc::from)
    }
}

/// An `Arc` owns a fresh copy of the content, like `Rc`.
impl<'de, T: ?Sized> Deserialize<'de> for Arc<T>
where
    Box<T>: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Box::<T>::deserialize(deserializer).map(Arc::from)
    }
}

/// A `Cow` is deserialized as owned data. Fields that should borrow from
/// the input use the `borrow` field attribute of the derive.
impl<'de, T> Deserialize<'de> for Cow<'_, T>
where
    T: ?Sized + ToOwned,
    T::Owned: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        T::Owned::deserialize(deserializer).map(Cow::Owned)
    }
}

macro_rules! wrapper {
    ($($ty:ident => $make:expr,)*) => {$(
        impl<'de, T: Deserialize<'de>> Deserialize<'de> for $ty<T> {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                T::deserialize(deserializer).map($make)
            }
        }
    )*};
}

wrapper! {
    Cell => Cell::new,
    RefCell => RefCell::new,
    Wrapping => Wrapping,
    Reverse => Reverse,
}

#[cfg(feature = "std")]
wrapper! {
    Mutex => std::sync::Mutex::new,
    RwLock => std::sync::RwLock::new,
}

#[cfg(feature = "std")]
use std::sync::{Mutex, RwLock};

const RESULT_VARIANTS: &[&str] = &["Ok", "Err"];

struct ResultVisitor<T, E> {
    marker: PhantomData<(T, E)>,
}

impl<'de, T, E> Visitor<'de> for ResultVisitor<T, E>
where
    T: Deserialize<'de>,
    E: Deserialize<'de>,
{
    type Value = Result<T, E>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("enum Result")
    }

    fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Self::Value, A::Error> {
        match data.variant_seed(VariantName::new(RESULT_VARIANTS))? {
            (0, variant) => variant.newtype_variant().map(Ok),
            (_, variant) => variant.newtype_variant().map(Err),
        }
    }
}

/// `Ok` and `Err` are the variants 0 and 1 of an enum named `Result`.
impl<'de, T, E> Deserialize<'de> for Result<T, E>
where
    T: Deserialize<'de>,
    E: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_enum(
            "Result",
            RESULT_VARIANTS,
            ResultVisitor {
                marker: PhantomData,
            },
        )
    }
}
