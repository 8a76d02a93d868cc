#!/usr/bin/env python3
# Reads text on standard input and writes it out with every backtrace frame of the form
# glibc's backtrace_symbols_fd writes ("/path/module(+0x1a2b) [0x55d0...]", or with a
# symbol before the offset) followed by the functions and source lines it stands for,
# found with addr2line in the module named. Every other line passes unchanged, and so
# does a frame whose module cannot be read.
#
# The engine's crash handling writes the failing thread's frames to its error output;
# the tests that start the engine print that output through this when it ends
# abnormally, so that an abort seen once can be read.
#
# Usage: tools/readable_backtrace.py < text
import re
import subprocess
import sys
from collections import defaultdict

FRAME = re.compile(r'^(?P<module>[^(\s]+)\((?P<symbol>[^)+]*)\+0x(?P<offset>[0-9a-fA-F]+)\)\s*\[0x[0-9a-fA-F]+\]\s*$')


def symbol_address(module, symbol):
    """The address of a named symbol in the module's symbol tables, or None."""
    try:
        out = subprocess.run(["nm", "-D", "--defined-only", module], capture_output=True, text=True,
                             timeout=60).stdout
        out += subprocess.run(["nm", "--defined-only", module], capture_output=True, text=True,
                              timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    for row in out.splitlines():
        fields = row.split()
        # Dynamic symbols carry their version ("poll@@GLIBC_2.2.5").
        if len(fields) == 3 and fields[2].split("@")[0] == symbol:
            return int(fields[0], 16)
    return None


def resolve(module, addresses):
    """{address: "function at file:line" lines} for the module's addresses."""
    found = {}
    try:
        out = subprocess.run(["addr2line", "-a", "-f", "-C", "-i", "-p", "-e", module] +
                             [hex(a) for a in addresses], capture_output=True, text=True, timeout=120).stdout
    except (OSError, subprocess.SubprocessError):
        return found
    current = None
    for row in out.splitlines():
        match = re.match(r'^0x([0-9a-fA-F]+): (.*)$', row)
        if match:
            current = int(match.group(1), 16)
            found[current] = [match.group(2)]
        elif current is not None and row.strip():
            found[current].append(row.strip())
    return found


def main():
    lines = sys.stdin.read().splitlines()
    wanted = defaultdict(set)
    frames = {}
    for index, line in enumerate(lines):
        match = FRAME.match(line)
        if not match:
            continue
        module, symbol = match.group("module"), match.group("symbol")
        offset = int(match.group("offset"), 16)
        base = 0
        if symbol:
            base = symbol_address(module, symbol)
            if base is None:
                continue
        # A frame holds the return address: the call stands one byte before it.
        address = max(base + offset - 1, 0)
        frames[index] = (module, address)
        wanted[module].add(address)
    resolved = {module: resolve(module, sorted(addresses)) for module, addresses in wanted.items()}
    out = []
    for index, line in enumerate(lines):
        out.append(line)
        if index in frames:
            module, address = frames[index]
            for text in resolved.get(module, {}).get(address, []):
                out.append("        " + text)
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))


if __name__ == "__main__":
    main()
