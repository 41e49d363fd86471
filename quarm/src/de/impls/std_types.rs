//! Types that only `std` has: paths, OS strings, `SystemTime` and network
//! addresses.
