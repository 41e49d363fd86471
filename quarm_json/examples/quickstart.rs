//! A tour of the derives with JSON: an order of a small web shop goes out as
//! JSON and comes back, a client's document with unknown fields is read
//! without copying the customer's name, every enum representation is shown,
//! and a malformed document is rejected with its position.
//!
//! Run with `cargo run -p quarm_json --example quickstart`. Every claim the
//! program prints is checked; it exits with 1 if any check fails.

use std::collections::BTreeMap;
use std::process::ExitCode;

use quarm::{Deserialize, Serialize};
use quarm_json::Value;

/// An order as the shop's API exchanges it.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct Order<'a> {
    order_id: u64,
    /// Borrowed from the input document: reading it allocates nothing.
    customer: &'a str,
    lines: Vec<OrderLine>,
    payment: Payment,
    shipping: Shipping,
    status: Status,
    #[quarm(skip_serializing_if = "Option::is_none")]
    coupon: Option<String>,
    #[quarm(default)]
    gift_wrap: bool,
    /// Fields this version does not know: kept and written back.
    #[quarm(flatten)]
    extra: BTreeMap<String, Value>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct OrderLine {
    sku: String,
    quantity: Quantity,
    unit_price_cents: u32,
}

/// Untagged: a plain number counts pieces, an object weighs goods.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum Quantity {
    Pieces(u32),
    Weight { kg: f64 },
}

/// Externally tagged (the default): the variant name is the key.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "snake_case")]
enum Payment {
    Card { last4: String },
    BankTransfer(String),
    OnDelivery,
}

/// Internally tagged: the tag sits next to the variant's fields.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "method", rename_all = "snake_case")]
enum Shipping {
    Pickup { store: String },
    Courier(Address),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Address {
    street: String,
    city: String,
    postcode: String,
}

/// Adjacently tagged: tag and content under two fixed keys.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "state", content = "detail", rename_all = "snake_case")]
enum Status {
    Placed,
    Shipped(String),
    Cancelled { reason: String },
}

/// A client's document: no `giftWrap`, no `coupon`, two fields unknown to
/// `Order`.
const CLIENT_DOCUMENT: &str = r#"{"orderId": 1002, "customer": "Grace Hopper",
 "lines": [{"sku": "TEA-OOLONG", "quantity": {"kg": 0.25}, "unitPriceCents": 1290}],
 "payment": "on_delivery", "shipping": {"method": "pickup", "store": "Harbour St"},
 "status": {"state": "placed"}, "channel": "mobile-app", "priority": 2}"#;

/// The same kind of document with a missing comma after `"customer"`.
const MALFORMED_DOCUMENT: &str = r#"{
  "orderId": 1003,
  "customer": "Alan Turing"
  "lines": []
}"#;

/// The outcome of every check the tour makes.
#[derive(Default)]
struct Checks {
    passed: usize,
    failed: Vec<String>,
}

impl Checks {
    fn check(&mut self, claim: &str, holds: bool) {
        println!("  [{}] {claim}", if holds { "ok" } else { "FAILED" });
        if holds {
            self.passed += 1;
        } else {
            self.failed.push(claim.to_owned());
        }
    }
}

fn sample_order() -> Order<'static> {
    Order {
        order_id: 1001,
        customer: "Ada Lovelace",
        lines: vec![OrderLine {
            sku: "MUG-BLUE".to_owned(),
            quantity: Quantity::Pieces(2),
            unit_price_cents: 1450,
        }],
        payment: Payment::Card {
            last4: "4242".to_owned(),
        },
        shipping: Shipping::Courier(Address {
            street: "12 Analytical Way".to_owned(),
            city: "London".to_owned(),
            postcode: "N1 9GU".to_owned(),
        }),
        status: Status::Shipped("1Z999AA10123456784".to_owned()),
        coupon: None,
        gift_wrap: true,
        extra: BTreeMap::new(),
    }
}

/// Writes the order out pretty and compact and reads both back.
fn round_trip(checks: &mut Checks) -> quarm_json::Result<()> {
    let order = sample_order();
    let pretty = quarm_json::to_string_pretty(&order)?;
    println!("An order, pretty-printed:\n{pretty}");
    let compact = quarm_json::to_string(&order)?;
    println!(
        "Compact it is {} bytes instead of {}.",
        compact.len(),
        pretty.len()
    );
    checks.check(
        "`coupon` is None, so it is skipped",
        !compact.contains("coupon"),
    );
    checks.check(
        "pretty and compact JSON both parse back to an equal order",
        quarm_json::from_str::<Order>(&pretty)? == order
            && quarm_json::from_str::<Order>(&compact)? == order,
    );
    Ok(())
}

/// Reads a client's document: defaults, unknown fields, a borrowed name.
fn client_document(checks: &mut Checks) -> quarm_json::Result<()> {
    println!("\nA client's document without `giftWrap` and with extra fields:");
    let buffer = CLIENT_DOCUMENT.to_owned();
    let order: Order = quarm_json::from_str(&buffer)?;
    checks.check(
        "missing `giftWrap` takes its default (false), missing `coupon` is None",
        !order.gift_wrap && order.coupon.is_none(),
    );
    let expected_extra: BTreeMap<String, Value> = [
        ("channel".to_owned(), Value::from("mobile-app")),
        ("priority".to_owned(), Value::from(2)),
    ]
    .into();
    checks.check(
        "unknown fields land in the flattened `extra` map",
        order.extra == expected_extra,
    );
    checks.check(
        &format!(
            "`customer` ({:?}) points into the input buffer, no copy",
            order.customer
        ),
        buffer
            .as_bytes()
            .as_ptr_range()
            .contains(&order.customer.as_ptr()),
    );
    let written = quarm_json::to_value(&order)?;
    checks.check(
        "the extra fields are written back at the top level",
        written["channel"] == "mobile-app" && written["priority"] == 2,
    );
    Ok(())
}

/// Shows one value of each enum representation and reads it back.
fn enum_representations(checks: &mut Checks) -> quarm_json::Result<()> {
    println!("\nOne enum per representation, compact:");
    let payment = Payment::BankTransfer("DE89 3704 0044 0532 0130 00".to_owned());
    let shipping = Shipping::Pickup {
        store: "Harbour St".to_owned(),
    };
    let status = Status::Cancelled {
        reason: "out of stock".to_owned(),
    };
    let quantity = Quantity::Weight { kg: 0.25 };
    let shown = [
        ("external", quarm_json::to_string(&payment)?),
        ("internal", quarm_json::to_string(&shipping)?),
        ("adjacent", quarm_json::to_string(&status)?),
        ("untagged", quarm_json::to_string(&quantity)?),
    ];
    for (representation, json) in &shown {
        println!("  {representation:<9} {json}");
    }
    checks.check(
        "each enum parses back to an equal value",
        quarm_json::from_str::<Payment>(&shown[0].1)? == payment
            && quarm_json::from_str::<Shipping>(&shown[1].1)? == shipping
            && quarm_json::from_str::<Status>(&shown[2].1)? == status
            && quarm_json::from_str::<Quantity>(&shown[3].1)? == quantity,
    );
    Ok(())
}

/// Feeds a document with a syntax error and reports where it is.
fn malformed_document(checks: &mut Checks) {
    println!("\nA document with a missing comma:\n{MALFORMED_DOCUMENT}");
    match quarm_json::from_str::<Order>(MALFORMED_DOCUMENT) {
        Ok(order) => checks.check(&format!("rejected, but it parsed: {order:?}"), false),
        Err(error) => {
            // The message ends with the position; show the position once, in front.
            let position = format!(" at line {} column {}", error.line(), error.column());
            let message = error.to_string();
            let message = message.strip_suffix(&position).unwrap_or(&message);
            println!(
                "  error at line {}, column {}: {message}",
                error.line(),
                error.column()
            );
            checks.check(
                "rejected as a syntax error at the `\"` opening line 4",
                error.is_syntax() && (error.line(), error.column()) == (4, 3),
            );
        }
    }
}

fn run() -> quarm_json::Result<Checks> {
    let mut checks = Checks::default();
    round_trip(&mut checks)?;
    client_document(&mut checks)?;
    enum_representations(&mut checks)?;
    malformed_document(&mut checks);
    Ok(checks)
}

fn main() -> ExitCode {
    match run() {
        Ok(checks) if checks.failed.is_empty() => {
            println!("\nAll {} checks passed.", checks.passed);
            ExitCode::SUCCESS
        }
        Ok(checks) => {
            println!(
                "\n{} of {} checks FAILED.",
                checks.failed.len(),
                checks.passed + checks.failed.len()
            );
            ExitCode::FAILURE
        }
        Err(error) => {
            println!("\nUnexpected error: {error}");
            ExitCode::FAILURE
        }
    }
}

#[cfg(test)]
mod tests {
    #[test]
    fn every_check_of_the_tour_passes() {
        let checks = super::run().expect("the tour runs without an unexpected error");
        assert!(checks.failed.is_empty(), "failed: {:?}", checks.failed);
    }
}
