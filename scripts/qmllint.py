#!/usr/bin/env python3
"""qmllint over qml/: syntax errors always fail; of the other warnings only new ones do.

    scripts/qmllint.py            # check (the qmllint test runs this)
    scripts/qmllint.py --update   # take today's warnings as the baseline

Warnings come from `qmllint -U` (unqualified access, unknown properties), one file at a time.
A warning is known by its file, its kind and the name it is about (the underlined text), not
by its line, so edits elsewhere in a file do not make old warnings new; a further use of a
name the baseline already lists for that file is no new warning either. The baseline is
scripts/qmllint-baseline.txt (file<TAB>kind<TAB>name, sorted). Warnings about the
environment (modules of our own registered from C++, Qt's own files) are left out.
"""
import os
import re
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
baseline_path = os.path.join(root, "scripts", "qmllint-baseline.txt")
qmllint = "/usr/lib/qt5/bin/qmllint"
ignored = (re.compile(r"was not found\. Did you add all import paths\?"),
           re.compile(r"is listed as component in .* but does not exist"))


def files():
    out = []
    for folder, _, names in os.walk(os.path.join(root, "qml")):
        out += [os.path.join(folder, n) for n in names if n.endswith((".qml", ".js"))]
    return sorted(out)


def warnings_of(path):
    rel = os.path.relpath(path, root)
    run = subprocess.run([qmllint, "-U", path], capture_output=True, text=True)
    lines = (run.stdout + run.stderr).split("\n")
    found = set()
    i = 0
    while i < len(lines):
        line = lines[i]
        if any(p.search(line) for p in ignored):
            i += 1
            continue
        m = re.match(r"Warning: (.*?) at (\d+):(\d+)$", line)
        if m:
            # Type names in the text are not stable from run to run (QQuickWindow or its QML
            # subclass); the kind leaves every quoted name out.
            kind = re.sub(r'"[^"]*"', '""', m.group(1))
            name = m.group(1)
            quoted = re.findall(r'"([^"]*)"', m.group(1))
            # The underlined text names what the warning is about.
            if i + 2 < len(lines) and "^" in lines[i + 2]:
                start = lines[i + 2].index("^")
                end = lines[i + 2].rindex("^") + 1
                name = lines[i + 1][start:end].strip() or name
            elif quoted:
                name = quoted[0]
            found.add("%s\t%s\t%s" % (rel, kind, name))
            i += 3
            continue
        i += 1
    return found


def syntax_errors(paths):
    run = subprocess.run([qmllint, *paths], capture_output=True, text=True)
    text = (run.stdout + run.stderr).strip()
    return [l for l in text.split("\n") if l and not any(p.search(l) for p in ignored)]


def main(argv):
    if not os.path.exists(qmllint):
        print("qmllint.py: %s is missing (qtdeclarative5-dev-tools)" % qmllint)
        return 1
    paths = files()
    errors = syntax_errors(paths)
    current = set()
    for path in paths:
        current |= warnings_of(path)
    if "--update" in argv:
        with open(baseline_path, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in sorted(current)))
        print("qmllint.py: %d warnings in the baseline" % len(current))
        return 1 if errors else 0
    baseline = set()
    if os.path.exists(baseline_path):
        with open(baseline_path, encoding="utf-8") as f:
            baseline = {l.rstrip("\n") for l in f if l.strip()}
    new = sorted(current - baseline)
    gone = len(baseline - current)
    for line in errors:
        print("syntax:", line)
    for line in new:
        print("new warning:", line.replace("\t", " | "))
    print("qmllint.py: %d files, %d warnings (%d new), %d baseline entries gone%s" % (
        len(paths), len(current), len(new), gone, " (scripts/qmllint.py --update drops them)" if gone else ""))
    if new:
        print("qmllint.py: fix the new warnings (qualify the name: root.x, id.x, a declared property),")
        print("or, where a warning is wanted, take it into the baseline: scripts/qmllint.py --update")
    return 1 if errors or new else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
