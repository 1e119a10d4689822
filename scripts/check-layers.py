#!/usr/bin/env python3
"""Checks the #include lines of src/ against the folder rules in scripts/layers.txt.

Usage: check-layers.py [src-folder] [rules-file]. Exits 1 naming every include that breaks a rule.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def read_rules(path):
    allowed, exceptions = {}, {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if "->" in line:
            pair, _, reason = line.partition(": ")
            source, _, header = (part.strip() for part in pair.partition("->"))
            if not reason.strip():
                sys.exit(f"{path}:{number}: an exception needs its reason")
            exceptions.setdefault(source, set()).add(header)
        else:
            folder, _, below = line.partition(":")
            allowed[folder.strip()] = set(below.split())
    return allowed, exceptions


def check(src, allowed, exceptions):
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    problems = [f"src/{f}/: no rule in layers.txt" for f in sorted(folders - allowed.keys())]
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or len(path.relative_to(src).parts) < 2:
            continue
        source = path.relative_to(src).parts[0]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            header = match.group(1)
            target = header.split("/")[0]
            if target not in folders or target == source:
                continue
            if target in allowed.get(source, set()) or header in exceptions.get(source, set()):
                continue
            problems.append(f"{path.relative_to(src.parent)}:{number}: {source}/ may not include {header}")
    return problems


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "src"
    rules = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "scripts" / "layers.txt"
    problems = check(src, *read_rules(rules))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the folder rules in {rules.name}")
        return 1
    print("folder rules hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
