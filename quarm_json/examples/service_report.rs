//! A service tool as JSON code is usually written in Rust: load a config
//! file, apply overrides given as JSON, read an access log of
//! newline-delimited JSON records, and print a report built with `json!`.
//!
//! Written in the style of the ecosystem's usual JSON crate; moving it here
//! changed only the crate names.
//!
//! Run with `cargo run -p quarm_json --example service_report`.

use std::collections::{BTreeMap, HashMap, HashSet};
use std::error::Error;
use std::io::{self, BufReader, Read, Write};

use quarm::{Deserialize, Serialize};
use quarm_json::{json, Map, Value};

#[derive(Debug, Clone, PartialEq, Eq, Hash, Serialize, Deserialize)]
#[quarm(rename_all = "camelCase")]
struct ServiceConfig {
    name: String,
    listen_port: u16,
    #[quarm(default = "default_replicas")]
    replicas: u32,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    owner: Option<String>,
    #[quarm(default)]
    labels: BTreeMap<String, String>,
    backends: Vec<Backend>,
    /// Settings this tool does not know, kept as they are.
    #[quarm(default)]
    extra: Value,
}

fn default_replicas() -> u32 {
    1
}

#[derive(Debug, Clone, PartialEq, Eq, Hash, Serialize, Deserialize)]
#[quarm(tag = "kind", rename_all = "snake_case")]
enum Backend {
    Http {
        url: String,
        #[quarm(default)]
        timeout_ms: Option<u64>,
    },
    Static {
        root: String,
    },
}

#[derive(Debug, Clone, Copy, PartialEq, Eq, Hash, Serialize, Deserialize)]
#[quarm(rename_all = "lowercase")]
enum Level {
    Debug,
    Info,
    Warn,
    Error,
}

#[derive(Debug, Deserialize)]
struct LogRecord {
    ts: String,
    level: Level,
    status: u16,
    path: String,
    #[quarm(default)]
    latency_ms: f64,
    /// Whatever else a record carries (request ids, user agents, ...).
    #[quarm(flatten)]
    fields: Map<String, Value>,
}

/// Reads the config; any I/O or JSON error is returned with its position.
fn load_config<R: Read>(reader: R) -> Result<ServiceConfig, Box<dyn Error>> {
    let config = quarm_json::from_reader(BufReader::new(reader))?;
    Ok(config)
}

/// Merges `patch` into `target` the way a JSON merge patch does: objects
/// merge key by key, `null` removes a key, anything else replaces.
fn merge(target: &mut Value, patch: &Value) {
    match (target, patch) {
        (Value::Object(target), Value::Object(patch)) => {
            for (key, value) in patch {
                if value.is_null() {
                    target.remove(key);
                } else {
                    merge(target.entry(key.clone()).or_insert(Value::Null), value);
                }
            }
        }
        (target, patch) => *target = patch.clone(),
    }
}

fn apply_overrides(
    config: &ServiceConfig,
    overrides: &str,
) -> Result<ServiceConfig, Box<dyn Error>> {
    let mut value = quarm_json::to_value(config)?;
    let patch: Value = quarm_json::from_str(overrides)?;
    merge(&mut value, &patch);
    value["labels"]["patched"] = json!("true");
    Ok(quarm_json::from_value(value)?)
}

#[derive(Debug, Default)]
struct Summary {
    requests: u64,
    by_status: BTreeMap<u16, u64>,
    by_level: HashMap<Level, u64>,
    slowest: Option<(f64, String)>,
    request_ids: HashSet<Value>,
    bad_record: Option<String>,
}

/// Reads log records until the end or the first bad record, which is
/// reported with its line and column (the stream does not skip it).
fn summarize<R: Read>(log: R) -> Summary {
    let mut summary = Summary::default();
    let records = quarm_json::Deserializer::from_reader(log).into_iter::<LogRecord>();
    for record in records {
        let record = match record {
            Ok(record) => record,
            Err(error) => {
                summary.bad_record = Some(format!(
                    "line {}, column {}: {}",
                    error.line(),
                    error.column(),
                    error
                ));
                break;
            }
        };
        summary.requests += 1;
        *summary.by_status.entry(record.status).or_insert(0) += 1;
        *summary.by_level.entry(record.level).or_default() += 1;
        if summary
            .slowest
            .as_ref()
            .map_or(true, |(ms, _)| record.latency_ms > *ms)
        {
            summary.slowest = Some((record.latency_ms, format!("{} {}", record.ts, record.path)));
        }
        if let Some(id) = record.fields.get("request_id") {
            summary.request_ids.insert(id.clone());
        }
    }
    summary
}

fn report(config: &ServiceConfig, summary: &Summary) -> Value {
    let errors = summary.by_level.get(&Level::Error).copied().unwrap_or(0);
    let mut report = json!({
        "service": config.name,
        "port": config.listen_port,
        "replicas": config.replicas,
        "backends": config.backends.len(),
        "requests": summary.requests,
        "by_status": summary.by_status,
        "errors": errors,
        "distinct_request_ids": summary.request_ids.len(),
        "slowest": summary.slowest.as_ref().map(|(ms, what)| json!({ "ms": ms, "request": what })),
    });
    if let Some(bad) = &summary.bad_record {
        report["bad_record"] = Value::String(bad.clone());
    }
    if let Some(owner) = config.extra.get("oncall").and_then(Value::as_str) {
        report["oncall"] = json!(owner);
    }
    report
}

const CONFIG: &str = r#"{
  "name": "checkout",
  "listenPort": 8443,
  "owner": "payments",
  "labels": {"tier": "1"},
  "backends": [
    {"kind": "http", "url": "http://10.0.0.7:9000", "timeout_ms": 250},
    {"kind": "static", "root": "/srv/checkout"}
  ],
  "extra": {"oncall": "payments-oncall", "canary": false}
}"#;

const OVERRIDES: &str = r#"{"replicas": 3, "owner": null, "labels": {"region": "eu-west"}}"#;

const ACCESS_LOG: &str = r#"{"ts":"12:00:01","level":"info","status":200,"path":"/cart","latency_ms":12.5,"request_id":"a1"}
{"ts":"12:00:02","level":"info","status":200,"path":"/pay","latency_ms":88.0,"request_id":"a2"}
{"ts":"12:00:02","level":"error","status":502,"path":"/pay","latency_ms":250.0,"request_id":"a3","upstream":"10.0.0.7"}
{"ts":"12:00:03","level":"warn","status":404,"path":"/favicon.ico","request_id":"a4"}
{"ts":"12:00:04","level":"info","status":"200","path":"/cart"}
{"ts":"12:00:05","level":"info","status":200,"path":"/cart"}
"#;

fn run(out: &mut dyn Write) -> Result<Value, Box<dyn Error>> {
    let config = load_config(CONFIG.as_bytes())?;
    let config = apply_overrides(&config, OVERRIDES)?;
    let summary = summarize(ACCESS_LOG.as_bytes());
    let report = report(&config, &summary);
    quarm_json::to_writer_pretty(&mut *out, &report)?;
    writeln!(out)?;
    Ok(report)
}

fn main() -> Result<(), Box<dyn Error>> {
    run(&mut io::stdout().lock())?;
    Ok(())
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn the_report_reads_everything_up_to_the_bad_record() {
        let mut out = Vec::new();
        let report = run(&mut out).unwrap();
        assert_eq!(report["service"], "checkout");
        assert_eq!(report["replicas"], 3);
        assert_eq!(report["requests"], 4);
        assert_eq!(report["by_status"]["200"], 2);
        assert_eq!(report.pointer("/by_status/502"), Some(&json!(1)));
        assert_eq!(report["errors"], 1);
        assert_eq!(report["distinct_request_ids"], 4);
        assert_eq!(report["slowest"]["ms"], 250.0);
        assert_eq!(report["oncall"], "payments-oncall");
        assert_eq!(
            report["bad_record"],
            "line 5, column 47: invalid type: string \"200\", expected u16 at line 5 column 47, at `status`"
        );
        let printed: Value = quarm_json::from_slice(&out).unwrap();
        assert_eq!(printed, report);
    }

    #[test]
    fn overrides_merge_and_remove_keys() {
        let config = load_config(CONFIG.as_bytes()).unwrap();
        let patched = apply_overrides(&config, OVERRIDES).unwrap();
        assert_eq!(patched.owner, None);
        assert_eq!(patched.labels["region"], "eu-west");
        assert_eq!(patched.labels["tier"], "1");
        assert_eq!(patched.backends, config.backends);
        let mut seen = HashSet::new();
        assert!(seen.insert(patched.clone()));
        assert!(!seen.insert(patched));
    }

    #[test]
    fn a_broken_config_names_the_place() {
        let broken = CONFIG.replace("8443", "84430");
        let error = load_config(broken.as_bytes()).unwrap_err();
        assert_eq!(
            error.to_string(),
            "invalid value: integer `84430`, expected u16 at line 3 column 22, at `listenPort`"
        );
    }
}
