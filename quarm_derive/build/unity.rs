//! Unity units: the engine's sources grouped into a few units, each
//! compiled as one translation unit, so the standard headers are parsed
//! once per group instead of once per source. The grouping is a pure function of the
//! file names, their texts and the unit count, so a build is reproducible.

use std::fs;
use std::path::Path;

use super::plan::{Level, Plan};

/// A source of the engine: its path relative to the engine directory (with
/// `/` separators, as written in `#include`) and an estimate of what it
/// costs to compile.
pub struct Source {
    pub relative: String,
    pub cost: u64,
}

/// The sources of one unit, in name order, and their level.
#[cfg_attr(test, derive(PartialEq, Debug))]
pub struct Group {
    pub level: Level,
    pub sources: Vec<String>,
}

/// Splits `sources` into about `count` units. Hot and cold sources (by the
/// plan's rule) never share a unit, so there is at least one unit per level
/// present; the units are shared out between the levels in proportion to
/// their cost at their level, and each level's sources are partitioned among
/// its units. Hot units come first.
pub fn units(plan: &Plan, sources: &[Source], count: usize) -> Vec<Group> {
    let hot_percent = plan.level(Level::Hot).cost_percent;
    let cold_percent = plan.level(Level::Cold).cost_percent;
    let mut hot = Vec::new();
    let mut cold = Vec::new();
    let (mut hot_cost, mut cold_cost) = (0, 0);
    for source in sources {
        if plan.level_of(&source.relative) == Level::Hot {
            hot_cost += source.cost * hot_percent as u64;
            hot.push(source);
        } else {
            cold_cost += source.cost * cold_percent as u64;
            cold.push(source);
        }
    }
    let levels = usize::from(!hot.is_empty()) + usize::from(!cold.is_empty());
    let count = count.max(levels);
    // Units for the hot sources: their share of the cost, rounded, leaving
    // at least one unit to each level present.
    let total = (hot_cost + cold_cost).max(1);
    let mut hot_units = ((hot_cost * count as u64 + total / 2) / total) as usize;
    if !hot.is_empty() {
        hot_units = hot_units.clamp(1, count - usize::from(!cold.is_empty()));
    } else {
        hot_units = 0;
    }
    let mut groups = Vec::new();
    add_groups(&mut groups, Level::Hot, hot, hot_units);
    add_groups(&mut groups, Level::Cold, cold, count - hot_units);
    groups
}

/// Adds the units of one level: its sources shared out among `units`.
fn add_groups(groups: &mut Vec<Group>, level: Level, members: Vec<&Source>, units: usize) {
    if members.is_empty() {
        return;
    }
    for sources in &mut partition(members, units) {
        groups.push(Group {
            level,
            sources: std::mem::take(sources),
        });
    }
}

/// The compile cost estimate of a source text: its `(` outside comments and
/// literals, that is its calls, conditions and loops, whose inlined code is
/// where the compiler spends its time. Statements (`;`) would overrate
/// declarations, bytes the generated data tables, and a plain count of `(`
/// the Rust code in the templates' string literals, which is only text to
/// the compiler (bench/bridge/README.md, "How the engine is built").
pub fn cost_of(text: &[u8]) -> u64 {
    let mut cost = 1;
    let mut i = 0;
    while i < text.len() {
        i = match text[i] {
            b'(' => {
                cost += 1;
                i + 1
            }
            b'/' if text.get(i + 1) == Some(&b'/') => skip_past(text, i + 2, b"\n"),
            b'/' if text.get(i + 1) == Some(&b'*') => skip_past(text, i + 2, b"*/"),
            b'"' if i > 0 && text[i - 1] == b'R' => skip_raw_string(text, i + 1),
            quote @ (b'"' | b'\'') => skip_quoted(text, i + 1, quote),
            _ => i + 1,
        };
    }
    cost
}

/// The index just past the first `end` at or after `from`, else the end.
fn skip_past(text: &[u8], from: usize, end: &[u8]) -> usize {
    let mut i = from;
    while i < text.len() {
        if text[i..].starts_with(end) {
            return i + end.len();
        }
        i += 1;
    }
    text.len()
}

/// The index just past a raw string literal whose delimiter starts at
/// `from`: `R"delimiter( ... )delimiter"`.
fn skip_raw_string(text: &[u8], from: usize) -> usize {
    let mut open = from;
    while open < text.len() && text[open] != b'(' {
        open += 1;
    }
    let mut end = vec![b')'];
    end.extend_from_slice(&text[from..open]);
    end.push(b'"');
    skip_past(text, open, &end)
}

/// The index just past the `quote` that closes a literal starting at `from`.
fn skip_quoted(text: &[u8], from: usize, quote: u8) -> usize {
    let mut i = from;
    while i < text.len() {
        if text[i] == b'\\' {
            i += 1;
        } else if text[i] == quote {
            return i + 1;
        }
        i += 1;
    }
    text.len()
}

/// Splits the sources into at most `count` groups of about equal cost: the
/// costliest source first, each to the group with the least cost so far
/// (ties to the lowest index). Each group lists its sources in name order;
/// empty groups are dropped. The order they come in does not matter.
pub fn partition(mut order: Vec<&Source>, count: usize) -> Vec<Vec<String>> {
    sort(&mut order, costlier_first);
    // Per group: its cost so far, and its sources.
    let mut loads = Vec::new();
    let mut groups: Vec<Vec<String>> = Vec::new();
    while groups.len() < count.max(1) {
        loads.push(0);
        groups.push(Vec::new());
    }
    for source in &order {
        let mut lightest = 0;
        for k in 1..loads.len() {
            if loads[k] < loads[lightest] {
                lightest = k;
            }
        }
        loads[lightest] += source.cost;
        groups[lightest].push(source.relative.clone());
    }
    let mut named = Vec::new();
    for group in &mut groups {
        if !group.is_empty() {
            sort(group, name_before);
            named.push(std::mem::take(group));
        }
    }
    named
}

fn costlier_first(a: &&Source, b: &&Source) -> bool {
    a.cost > b.cost || (a.cost == b.cost && a.relative < b.relative)
}

/// Sorts `items` so that no item is `before` an earlier one. An insertion
/// sort: the engine has a few dozen sources, and the standard sorts cost
/// this script more compile time than they could ever save it.
fn sort<T>(items: &mut [T], before: fn(&T, &T) -> bool) {
    for i in 1..items.len() {
        let mut j = i;
        while j > 0 && before(&items[j], &items[j - 1]) {
            items.swap(j, j - 1);
            j -= 1;
        }
    }
}

/// The shipped files under `engine`, by the plan's rule: the sources (each
/// `.cpp`, with its cost) to compile and every file (sources and headers,
/// relative, in name order) whose change must rebuild the engine.
pub struct Shipped {
    pub sources: Vec<Source>,
    pub files: Vec<String>,
}

pub fn collect(engine: &Path, plan: &Plan) -> std::io::Result<Shipped> {
    let mut shipped = Shipped {
        sources: Vec::new(),
        files: Vec::new(),
    };
    // Directories to read, by their path relative to `engine` as an
    // `#include` prefix ("" or "syntax/").
    let mut pending = vec![String::new()];
    while let Some(prefix) = pending.pop() {
        for entry in fs::read_dir(engine.join(&prefix))? {
            let entry = entry?;
            let mut relative = prefix.clone();
            relative.push_str(&entry.file_name().to_string_lossy());
            if entry.file_type()?.is_dir() {
                if !prefix.is_empty() || plan.walks_into(&relative) {
                    relative.push('/');
                    pending.push(relative);
                }
            } else if plan.ships(&relative) {
                if relative.ends_with(".cpp") {
                    shipped.sources.push(Source {
                        relative: relative.clone(),
                        cost: cost_of(&fs::read(entry.path())?),
                    });
                }
                shipped.files.push(relative);
            }
        }
    }
    sort(&mut shipped.files, name_before);
    Ok(shipped)
}

fn name_before(a: &String, b: &String) -> bool {
    a < b
}
