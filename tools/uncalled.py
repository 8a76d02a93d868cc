#!/usr/bin/env python3
# Lists the functions and methods declared in the headers of app/ and framework/
# whose names stand nowhere in the tree but where they are declared or defined:
# no call, no test, no bench, no tool takes them, so they are code nobody runs.
#
# Usage: tools/uncalled.py [TREE]   (the git checkout to read; this one by default)
# Prints one line per name, "name<TAB>header:line", nothing when every name is used.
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
    over the tree and the count on each (file, line)."""
    total = Counter()
    at = Counter()
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in TOKEN.finditer(text):
            name = m.group(2)
            if name in wanted:
                total[name] += 1
                at[(name, path, text.count("\n", 0, m.start()) + 1)] += 1
    return total, at


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = tree_files(root)
    tags = list(declarations(root, files))
    candidates = defaultdict(list)
    for name, path, line, scope in tags:
        if (path.startswith(("app/", "framework/")) and path.endswith(".h")
                and not name.startswith(("operator", "~", "__anon"))
                and name != scope.rsplit("::", 1)[-1]):
            candidates[name].append(f"{path}:{line}")
    total, at = uses_by_line(root, files, set(candidates))
    # Each declaration or definition accounts for one occurrence on its line.
    declared = Counter((name, path, line) for name, path, line, _ in tags if name in candidates)
    for key, n in declared.items():
        total[key[0]] -= min(n, at[key])
    for name in sorted(candidates):
        if total[name] <= 0:
            print(f"{name}\t{min(candidates[name])}")


if __name__ == "__main__":
    main()
