//! The build plan of `plan.txt`: which engine files ship, the level of each
//! source, and the flags of every compile. Pure: reading the text and
//! answering questions about paths, so the tests can check it whole.

use super::words;

// The derives only the tests use are left out of the build script's
// compile, which is on the critical path of the derive's build.

/// How the sources of a unit are optimised; a unit has one level.
#[derive(Clone, Copy, PartialEq, Eq)]
#[cfg_attr(test, derive(Debug))]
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
#[cfg_attr(test, derive(Debug))]
pub struct LevelFlags {
    pub flag: String,
    pub cost_percent: usize,
}

impl LevelFlags {
    const UNSET: LevelFlags = LevelFlags {
        flag: String::new(),
        cost_percent: 0,
    };
}

#[cfg_attr(test, derive(Debug))]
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
            hot: LevelFlags::UNSET,
            cold: LevelFlags::UNSET,
            max_units: 0,
            required: Vec::new(),
            gcc_tuning: Vec::new(),
        };
        let (mut at, mut line_number) = (0, 0);
        while let Some(line) = words::next_line(text, &mut at) {
            line_number += 1;
            let line = &line[..words::find(line.as_bytes(), 0, b'#')];
            if !plan.read(line) {
                return Err(format!(
                    "build plan, line {line_number}: cannot read `{}`",
                    words::trim(line)
                ));
            }
        }
        if plan.hot.flag.is_empty() || plan.cold.flag.is_empty() || plan.max_units == 0 {
            return Err("build plan: both levels and max-units must be given".to_string());
        }
        Ok(plan)
    }

    /// Takes in one line of the plan (without its comment); false when it
    /// does not fit.
    fn read(&mut self, line: &str) -> bool {
        let Ok(words) = words::split(line) else {
            return false;
        };
        if words.is_empty() {
            return true;
        }
        let args = &words[1..];
        let list = match words[0].as_str() {
            "skip-dir" => &mut self.skip_dirs,
            "skip-suffix" => &mut self.skip_suffixes,
            "hot" => &mut self.hot_prefixes,
            "gcc-tuning" => &mut self.gcc_tuning,
            "required" => {
                self.required.extend_from_slice(args);
                return true;
            }
            "max-units" => {
                let [count] = args else {
                    return false;
                };
                let Some(count) = number(count) else {
                    return false;
                };
                self.max_units = count;
                return true;
            }
            "level" => {
                let [level, flag, percent] = args else {
                    return false;
                };
                let Some(cost_percent) = number(percent) else {
                    return false;
                };
                let flags = LevelFlags {
                    flag: flag.clone(),
                    cost_percent,
                };
                match level.as_str() {
                    "hot" => self.hot = flags,
                    "cold" => self.cold = flags,
                    _ => return false,
                }
                return true;
            }
            _ => return false,
        };
        if args.len() != 1 {
            return false;
        }
        list.push(args[0].clone());
        true
    }

    /// Whether the file at `relative` (to the engine, `/`-separated) is part
    /// of the shipped library: a `.cpp` or `.h` outside the skipped folders
    /// and suffixes.
    pub fn ships(&self, relative: &str) -> bool {
        if !relative.ends_with(".cpp") && !relative.ends_with(".h") {
            return false;
        }
        let slash = words::find(relative.as_bytes(), 0, b'/');
        if slash < relative.len() && !self.walks_into(&relative[..slash]) {
            return false;
        }
        for suffix in &self.skip_suffixes {
            if relative.ends_with(suffix.as_str()) {
                return false;
            }
        }
        true
    }

    /// Whether a top-level folder of the engine can hold shipped files.
    pub fn walks_into(&self, top_level_dir: &str) -> bool {
        !words::contains(&self.skip_dirs, top_level_dir)
    }

    pub fn level_of(&self, relative: &str) -> Level {
        for prefix in &self.hot_prefixes {
            if relative.starts_with(prefix.as_str()) {
                return Level::Hot;
            }
        }
        Level::Cold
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
