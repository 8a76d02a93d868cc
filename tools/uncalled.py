#!/usr/bin/env python3
# Lists the functions and methods declared in the headers of app/ and framework/
# whose names stand nowhere in the tree but where they are declared or defined:
# no call, no test, no bench, no tool takes them, so they are code nobody runs.
#
# Usage: tools/uncalled.py [TREE]   (the git checkout to read; this one by default)
# Prints one line per name, "name<TAB>header:line", nothing when every name is used.
#
# With --tests-only it lists instead the names that only tests/, bench/ or tools/
# take: a name counts as the product's when it stands in app/ or framework/ outside
# its declarations and definitions. A header declaration whose comment block
# directly above (or above the run of declarations it stands in, with no blank
# line between) holds a line starting "// Test seam:" is a hook the tests are
# meant to reach: it prints as "seam<TAB>name<TAB>header:line". One holding a
# line starting "// Interface:" is an operation the library offers whether or not
# this program calls it yet: it prints as "interface<TAB>name<TAB>header:line".
# Any other such name prints as "unmarked<TAB>name<TAB>header:line" and the exit
# status is 1.
#
# It works on names, not on overload resolution: a name counts as used when any
# occurrence of it is not a declaration or definition, so an overload of a called
# name, an override called through its base, a function taken by address (a
# callback, a signal handler) or named in a test is never reported. Operators,
# constructors and destructors are left out. Comments and string literals do not
# count as uses. Declarations come from universal-ctags (tools/deps.sh installs it).
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
# Comments, string and character literals (raw strings first), or one identifier.
TOKEN = re.compile(
    r'R"([^()\\\s]{0,16})\((?:.|\n)*?\)\1"'
    r'|//[^\n]*'
    r'|/\*(?:.|\n)*?\*/'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'"
    r'|([A-Za-z_]\w*)')


def tree_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-co", "--exclude-standard"],
                         check=True, capture_output=True, text=True).stdout
    return [p for p in out.splitlines()
            if p.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, p))]


def declarations(root, files):
    """(name, file, line, scope) of every function definition and prototype."""
    out = subprocess.run(
        ["ctags", "--languages=C++", "--langmap=C++:+.h", "--kinds-C++=fp",
         "-x", "--_xformat=%N\t%F\t%n\t%s", "-L", "-"],
        cwd=root, input="\n".join(files), check=True, capture_output=True,
        text=True).stdout
    for row in out.splitlines():
        name, path, line, scope = (row.split("\t") + [""])[:4]
        yield name, path, int(line), scope


def uses_by_line(root, files, wanted):
    """Occurrences of the wanted names, outside comments and strings: the count
    on each (file, line)."""
    at = Counter()
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in TOKEN.finditer(text):
            name = m.group(2)
            if name in wanted:
                at[(name, path, text.count("\n", 0, m.start()) + 1)] += 1
    return at


PRODUCT = ("app/", "framework/")
TESTING = ("tests/", "bench/", "tools/")
SEAM_MARK = "// Test seam:"
INTERFACE_MARK = "// Interface:"


def header_candidates(tags):
    """Header declarations of app/ and framework/ by name, constructors,
    destructors and operators left out."""
    candidates = defaultdict(list)
    for name, path, line, scope in tags:
        if (path.startswith(PRODUCT) and path.endswith(".h")
                and not name.startswith(("operator", "~", "__anon"))
                and name != scope.rsplit("::", 1)[-1]):
            candidates[name].append((path, line))
    return candidates


def uses_outside_declarations(tags, candidates, at):
    """Per name, how often it stands on each (file, line) beyond the
    declarations and definitions there: each accounts for one occurrence."""
    declared = Counter((name, path, line) for name, path, line, _ in tags if name in candidates)
    uses = Counter(at)
    for key, n in declared.items():
        uses[key] -= min(n, at[key])
    return uses


def marked_as(root, path, line, mark):
    """Whether the comment block directly above the declaration on `line`, or
    above the run of declarations it stands in (no blank line, no brace between),
    holds a line starting with the mark."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    i = line - 2
    while i >= 0 and not lines[i].strip().startswith(("//", "/*", "*")):
        text = lines[i].strip()
        if not text or "{" in text or "}" in text:
            return False
        i -= 1
    while i >= 0 and lines[i].strip().startswith(("//", "/*", "*")):
        if lines[i].strip().startswith(mark):
            return True
        i -= 1
    return False


def list_uncalled(root, files, tags):
    candidates = header_candidates(tags)
    at = uses_by_line(root, files, set(candidates))
    total = Counter()
    for (name, _, _), n in uses_outside_declarations(tags, candidates, at).items():
        total[name] += n
    for name in sorted(candidates):
        if total[name] <= 0:
            print(f"{name}\t{min(f'{p}:{l}' for p, l in candidates[name])}")


def list_tests_only(root, files, tags):
    candidates = header_candidates(tags)
    at = uses_by_line(root, files, set(candidates))
    uses = uses_outside_declarations(tags, candidates, at)
    in_product = Counter()
    in_testing = Counter()
    for (name, path, _), n in uses.items():
        if n > 0 and path.startswith(PRODUCT):
            in_product[name] += n
        elif n > 0 and path.startswith(TESTING):
            in_testing[name] += n
    unmarked = 0
    for name in sorted(candidates):
        if in_product[name] or not in_testing[name]:
            continue
        where = min(candidates[name])
        kind = "unmarked"
        if any(marked_as(root, p, l, SEAM_MARK) for p, l in candidates[name]):
            kind = "seam"
        elif any(marked_as(root, p, l, INTERFACE_MARK) for p, l in candidates[name]):
            kind = "interface"
        unmarked += kind == "unmarked"
        print(f"{kind}\t{name}\t{where[0]}:{where[1]}")
    return 1 if unmarked else 0


def main():
    args = sys.argv[1:]
    tests_only = "--tests-only" in args
    args = [a for a in args if a != "--tests-only"]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    files = tree_files(root)
    tags = list(declarations(root, files))
    if tests_only:
        return list_tests_only(root, files, tags)
    list_uncalled(root, files, tags)
    return 0


if __name__ == "__main__":
    sys.exit(main())
