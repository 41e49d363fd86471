//! The build plan of `plan.txt`: which engine files ship, the level of each
//! source, and the flags of every compile. Pure: reading the text and
//! answering questions about paths, so the tests can check it whole.

use super::words;

/// How the sources of a unit are optimised; a unit has one level.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub enum Level {
    Hot,
    Cold,
}

impl Level {
    pub fn name(self) -> &'static str {
        match self {
            Level::Hot => "hot",
            Level::Cold => "cold",
        }
    }
}

/// A level's compiler option and its compile cost in percent of `-O1`.
#[derive(Clone, PartialEq, Eq, Debug)]
pub struct LevelFlags {
    pub flag: String,
    pub cost_percent: usize,
}

#[derive(Clone, PartialEq, Eq, Debug)]
pub struct Plan {
    /// Top-level folders of the engine that ship nothing.
    pub skip_dirs: Vec<String>,
    /// File name endings that ship nothing (tests).
    pub skip_suffixes: Vec<String>,
    /// Path prefixes (relative to the engine, `/`-separated) of hot sources.
    pub hot_prefixes: Vec<String>,
    pub hot: LevelFlags,
    pub cold: LevelFlags,
    pub max_units: usize,
    pub required: Vec<String>,
    pub gcc_tuning: Vec<String>,
}

impl Plan {
    /// Reads the plan; the error names the line that does not fit.
    pub fn parse(text: &str) -> Result<Plan, String> {
        let mut plan = Plan {
            skip_dirs: Vec::new(),
            skip_suffixes: Vec::new(),
            hot_prefixes: Vec::new(),
            hot: LevelFlags {
                flag: String::new(),
                cost_percent: 0,
            },
            cold: LevelFlags {
                flag: String::new(),
                cost_percent: 0,
            },
            max_units: 0,
            required: Vec::new(),
            gcc_tuning: Vec::new(),
        };
        for (index, line) in text.split('\n').enumerate() {
            let line = match line.find('#') {
                Some(comment) => &line[..comment],
                None => line,
            };
            let bad = || {
                format!(
                    "build plan, line {}: cannot read `{}`",
                    index + 1,
                    line.trim()
                )
            };
            let words = words::split(line).map_err(|_| bad())?;
            let Some((keyword, args)) = words.split_first() else {
                continue;
            };
            let one = || match args {
                [word] => Ok(word.clone()),
                _ => Err(bad()),
            };
            match keyword.as_str() {
                "skip-dir" => plan.skip_dirs.push(one()?),
                "skip-suffix" => plan.skip_suffixes.push(one()?),
                "hot" => plan.hot_prefixes.push(one()?),
                "level" => {
                    let [level, flag, percent] = args else {
                        return Err(bad());
                    };
                    let flags = LevelFlags {
                        flag: flag.clone(),
                        cost_percent: number(percent).ok_or_else(bad)?,
                    };
                    match level.as_str() {
                        "hot" => plan.hot = flags,
                        "cold" => plan.cold = flags,
                        _ => return Err(bad()),
                    }
                }
                "max-units" => plan.max_units = number(&one()?).ok_or_else(bad)?,
                "required" => plan.required.extend_from_slice(args),
                "gcc-tuning" => plan.gcc_tuning.push(one()?),
                _ => return Err(bad()),
            }
        }
        if plan.hot.flag.is_empty() || plan.cold.flag.is_empty() || plan.max_units == 0 {
            return Err("build plan: both levels and max-units must be given".to_string());
        }
        Ok(plan)
    }

    /// Whether the file at `relative` (to the engine, `/`-separated) is part
    /// of the shipped library: a `.cpp` or `.h` outside the skipped folders
    /// and suffixes.
    pub fn ships(&self, relative: &str) -> bool {
        let in_skipped_dir = match relative.split_once('/') {
            Some((top, _)) => !self.walks_into(top),
            None => false,
        };
        (relative.ends_with(".cpp") || relative.ends_with(".h"))
            && !in_skipped_dir
            && !self
                .skip_suffixes
                .iter()
                .any(|s| relative.ends_with(s.as_str()))
    }

    /// Whether a top-level folder of the engine can hold shipped files.
    pub fn walks_into(&self, top_level_dir: &str) -> bool {
        !self.skip_dirs.iter().any(|d| d == top_level_dir)
    }

    pub fn level_of(&self, relative: &str) -> Level {
        if self
            .hot_prefixes
            .iter()
            .any(|p| relative.starts_with(p.as_str()))
        {
            Level::Hot
        } else {
            Level::Cold
        }
    }

    pub fn level(&self, level: Level) -> &LevelFlags {
        match level {
            Level::Hot => &self.hot,
            Level::Cold => &self.cold,
        }
    }
}

/// A decimal number of plain digits.
pub fn number(word: &str) -> Option<usize> {
    let mut value: usize = 0;
    for digit in word.bytes() {
        if !digit.is_ascii_digit() {
            return None;
        }
        value = value
            .checked_mul(10)?
            .checked_add(usize::from(digit - b'0'))?;
    }
    (!word.is_empty()).then_some(value)
}
