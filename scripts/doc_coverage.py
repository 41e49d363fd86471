#!/usr/bin/env python3
"""Doc coverage with examples, for the public crates of the workspace.

Counts the public items of `quarm`, `quarm_json` and `quarm_test` (free
items, inherent `pub` methods, trait methods, modules and exported macros;
not the hidden `__private` support module, `#[doc(hidden)]` items, re-exports
or trait impls), and for each whether its doc comment holds an example (a
Rust code block). Then lists every trait, every free public function of
`quarm_json`, and every entry of the derive attribute reference.

It reads the sources, so it is an approximation of what rustdoc counts:
items inside nested inline modules are attributed to their file, and
`#[doc = include_str!(...)]` is followed to the included file.

Usage: scripts/doc_coverage.py [--list]   (from the workspace root)
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CRATES = ["quarm", "quarm_json", "quarm_test"]
ITEM = re.compile(
    r"^(?P<indent>\s*)pub\s+(?:unsafe\s+)?(?P<kind>fn|struct|enum|trait|type|const|static|mod|union)\s+(?P<name>[A-Za-z_][A-Za-z0-9_]*)"
)
TRAIT_METHOD = re.compile(r"^    (?:unsafe\s+)?(?:fn|type|const)\s+(?P<name>[A-Za-z_][A-Za-z0-9_]*)")
MACRO = re.compile(r"^macro_rules!\s+(?P<name>[A-Za-z_][A-Za-z0-9_]*)")
INCLUDE = re.compile(r'#\[doc\s*=\s*include_str!\("(?P<path>[^"]+)"\)\]')
RUST_FENCE = re.compile(r"^```(\s*|rust.*|compile_fail.*|no_run.*|should_panic.*|edition\d+.*)$")


def has_example(doc_lines):
    return any(RUST_FENCE.match(line.strip()) for line in doc_lines)


def doc_before(lines, index, file):
    """The doc lines and attributes directly above line `index`."""
    doc, attrs = [], []
    i = index - 1
    while i >= 0:
        text = lines[i].strip()
        if text.startswith("///"):
            doc.insert(0, text[3:].lstrip() if text[3:4] == " " else text[3:])
        elif text.startswith("#["):
            attrs.append(text)
            include = INCLUDE.search(text)
            if include:
                doc[:0] = (file.parent / include.group("path")).read_text().splitlines()
        elif text.startswith("//") or text == "":
            if text == "":
                break
        else:
            break
        i -= 1
    return doc, attrs


def module_doc(lines):
    return [l.strip()[3:].lstrip() for l in lines if l.strip().startswith("//!")]


def reexported_names(src):
    """Every name that a `pub use` of the crate mentions."""
    names = set()
    for file in src.rglob("*.rs"):
        for statement in re.findall(r"^\s*pub use ([^;]*);", file.read_text(), re.M | re.S):
            names.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", statement))
    return names


def is_public_module(src, file):
    """Whether every module from the crate root down to `file` is `pub mod`."""
    rel = file.relative_to(src)
    parts = list(rel.parts)
    if parts == ["lib.rs"]:
        return True
    if parts[-1] == "mod.rs":
        parts = parts[:-1]
    else:
        parts[-1] = parts[-1][:-3]
    for depth in range(len(parts)):
        parent = src.joinpath(*parts[:depth])
        declarer = next(
            (f for f in [parent / "mod.rs", parent.with_suffix(".rs"), parent / "lib.rs"] if f.is_file()),
            None,
        )
        if declarer is None:
            return False
        name = re.escape(parts[depth])
        if not re.search(rf"^pub mod {name}\b", declarer.read_text(), re.M):
            return False
    return True


def items_of(crate):
    """(crate, file, kind, name, documented, example) for every public item.

    Items of private modules count when a `pub use` names them; their
    methods count when the file defines such a re-exported type.
    """
    src = ROOT / crate / "src"
    reexported = reexported_names(src)
    found = []
    for file in sorted(src.rglob("*.rs")):
        if "private" in file.relative_to(src).parts:
            continue
        public_module = is_public_module(src, file)
        lines = file.read_text().splitlines()
        rel = file.relative_to(ROOT)
        if public_module and (file.name in ("lib.rs", "mod.rs") or module_doc(lines)):
            doc = module_doc(lines)
            name = crate if file.name == "lib.rs" else file.stem if file.name != "mod.rs" else file.parent.name
            found.append((crate, rel, "module", name, bool(doc), has_example(doc)))
        context = None  # the enclosing top-level block: "trait", "impl" or "other"
        reachable_impl = True  # whether that trait or impl's type is public
        for index, line in enumerate(lines):
            if line and not line[0].isspace() and not line.startswith(("//", "#", "}")):
                trait = re.match(r"pub\s+(?:unsafe\s+)?trait\s+([A-Za-z_][A-Za-z0-9_]*)", line)
                if trait:
                    context = "trait"
                    reachable_impl = public_module or trait.group(1) in reexported
                elif re.match(r"impl\b", line) and " for " not in line:
                    context = "impl"
                    target = re.match(r"impl(?:<[^>]*>)?\s+([A-Za-z_][A-Za-z0-9_]*)", line)
                    reachable_impl = public_module or bool(target and target.group(1) in reexported)
                else:
                    context = "other"
            doc, attrs = doc_before(lines, index, file)
            if any("doc(hidden)" in a for a in attrs):
                continue
            item = ITEM.match(line)
            if item and "(crate)" not in line and "(super)" not in line:
                indent = len(item.group("indent"))
                if indent == 0 or (indent == 4 and context == "impl" and item.group("kind") == "fn"):
                    kind = item.group("kind") if indent == 0 else "method"
                    if kind == "mod" and line.rstrip().endswith(";"):
                        continue  # the module's own file reports it
                    if kind == "method" and not reachable_impl:
                        continue
                    if kind != "method" and not public_module and item.group("name") not in reexported:
                        continue
                    found.append((crate, rel, kind, item.group("name"), bool(doc), has_example(doc)))
                continue
            method = TRAIT_METHOD.match(line)
            if method and context == "trait" and reachable_impl and not method.group("name").startswith("__"):
                found.append((crate, rel, "trait item", method.group("name"), bool(doc), has_example(doc)))
                continue
            macro = MACRO.match(line)
            if macro and any("macro_export" in a for a in attrs):
                found.append((crate, rel, "macro", macro.group("name"), bool(doc), has_example(doc)))
    return found


def derive_entries():
    """(page, keyword heading, has a running example) of the attribute reference."""
    entries = []
    for page in ["container.md", "variant.md", "field.md"]:
        text = (ROOT / "quarm_derive" / "docs" / page).read_text().split("\n### ")[1:]
        for section in text:
            heading, _, body = section.partition("\n")
            blocks = re.findall(r"^```([^\n]*)\n", body, re.M)
            running = any(
                info.strip() in ("", "rust") for info in blocks[::2]
            )  # opening fences only
            entries.append((page, heading, running))
    return entries


def main():
    listing = "--list" in sys.argv
    all_items = []
    print("public items: documented / with an example")
    for crate in CRATES:
        items = items_of(crate)
        all_items += items
        documented = sum(1 for i in items if i[4])
        examples = sum(1 for i in items if i[5])
        print(f"  {crate:11} {len(items):4} items, {documented:4} documented, {examples:3} with an example")
    print()
    traits = [i for i in all_items if i[2] == "trait"]
    with_example = [t for t in traits if t[5]]
    print(f"traits: {len(with_example)} of {len(traits)} with an example")
    for t in traits:
        if listing or not t[5]:
            print(f"  {'yes' if t[5] else 'NO ':3} {t[0]}::{t[3]}  ({t[1]})")
    functions = [i for i in all_items if i[0] == "quarm_json" and i[2] == "fn"]
    print(f"quarm_json public functions: {sum(1 for f in functions if f[5])} of {len(functions)} with an example")
    for f in functions:
        if listing or not f[5]:
            print(f"  {'yes' if f[5] else 'NO ':3} {f[3]}  ({f[1]})")
    entries = derive_entries()
    print(f"derive reference entries: {sum(1 for e in entries if e[2])} of {len(entries)} with a running example")
    for page, heading, running in entries:
        if listing or not running:
            print(f"  {'yes' if running else 'NO ':3} {page}: {heading}")
    if listing:
        print("\nitems without an example:")
        for i in all_items:
            if not i[5]:
                print(f"  {i[0]} {i[2]} {i[3]}  ({i[1]})")


if __name__ == "__main__":
    try:
        main()
    except BrokenPipeError:  # output piped into `head`
        sys.exit(0)
