#!/usr/bin/env python3
"""Refreshes the catalogues from the sources and fills the English one.

    scripts/translations.py            # lupdate + fill en.ts from the tables below
    scripts/translations.py --check    # no lupdate, no writing: the tables are sound and en.ts
                                       # holds what they say (the translations test runs this)
    scripts/translations.py --lengths  # English texts much wider than their Chinese source

English texts live in scripts/en-texts.tsv and scripts/en-texts/<module>.tsv, one text a line:

    source<TAB>translation                 the text's English everywhere (the default)
    source<TAB>translation<TAB>Context     its English in one context only

"\\n" stands for a line break. A context is what lupdate names it: the QML file's name
without ".qml" (e.g. DeviceInfo), or the C++ class. A context line wins over the default in
that context only, so one Chinese text can read differently per screen ("关闭" is "Close" on
buttons and "Off" for a switch's state in DeviceInfo). A source text has at most one default
across all tables: two different defaults would make the English depend on which table was
read last, so --check refuses them (give one of them a context instead).
cn.ts keeps the Chinese source texts untranslated.
"""
import html
import os
import re
import signal
import subprocess
import sys
import unicodedata

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
lang = os.path.join(root, "qml", "res", "language")
en_path = os.path.join(lang, "en.ts")


def table_paths():
    paths = [os.path.join(root, "scripts", "en-texts.tsv")]
    folder = os.path.join(root, "scripts", "en-texts")
    if os.path.isdir(folder):
        paths += sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".tsv"))
    return paths


def read_tables(problems):
    """(defaults, in_context); every malformed or conflicting line goes into `problems`."""
    defaults = {}   # source -> (translation, where)
    in_context = {}  # (context, source) -> (translation, where)
    for path in table_paths():
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                where = "%s:%d" % (rel, number)
                fields = line.split("\t")
                if len(fields) < 2 or len(fields) > 3 or not fields[0] or not fields[1]:
                    problems.append("%s: not source<TAB>translation[<TAB>Context]: %r" % (where, line))
                    continue
                src, dst = fields[0].replace("\\n", "\n"), fields[1].replace("\\n", "\n")
                context = fields[2].strip() if len(fields) == 3 else ""
                key, book = ((context, src), in_context) if context else (src, defaults)
                if key in book and book[key][0] != dst:
                    problems.append("%s: %r is %r here but %r at %s%s" % (
                        where, src, dst, book[key][0], book[key][1],
                        "" if context else " (add a context to one of them)"))
                    continue
                book.setdefault(key, (dst, where))
    return defaults, in_context


def contexts_of(text):
    """[(context name, [(escaped source, translation attributes, escaped translation)])] of a catalogue."""
    out = []
    for block in re.findall(r"<context>.*?</context>", text, flags=re.S):
        name = re.search(r"<name>(.*?)</name>", block, flags=re.S).group(1)
        entries = re.findall(r"(<source>(.*?)</source>\s*<translation([^>]*)>(.*?)</translation>)", block, flags=re.S)
        out.append((name, [(m[1], m[2], m[3]) for m in entries]))
    return out


def wanted(defaults, in_context, context, src):
    entry = in_context.get((context, src)) or defaults.get(src)
    return entry[0] if entry else None


def fill(defaults, in_context):
    sources = [d for d in ("app", "qml", "session", "media", "talk", "items", "qmlvlc")
               if os.path.isdir(os.path.join(root, d))]
    subprocess.run(["/usr/lib/qt5/bin/lupdate", "-no-obsolete", "-locations", "none", *sources,
                    "-ts", en_path, os.path.join(lang, "cn.ts")], cwd=root, check=True)
    text = open(en_path, encoding="utf-8").read()
    missing = []

    def fill_context(block):
        name = re.search(r"<name>(.*?)</name>", block.group(0), flags=re.S).group(1)

        def one(m):
            src = html.unescape(m.group(1))
            dst = wanted(defaults, in_context, name, src)
            if dst is not None:
                return "<source>%s</source>\n        <translation>%s</translation>" % (
                    m.group(1), html.escape(dst, quote=False))
            missing.append(src)
            return m.group(0)

        return re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", one, block.group(0), flags=re.S)

    text = re.sub(r"<context>.*?</context>", fill_context, text, flags=re.S)
    text = text.replace('<TS version="2.1">', '<TS version="2.1" language="en_US">', 1)
    open(en_path, "w", encoding="utf-8").write(text)
    return missing


def check(defaults, in_context, problems):
    """en.ts holds what the tables say; every context named in a table exists."""
    text = open(en_path, encoding="utf-8").read()
    known = set()
    for name, entries in contexts_of(text):
        for esc_src, attrs, esc_dst in entries:
            src = html.unescape(esc_src)
            known.add((name, src))
            dst = wanted(defaults, in_context, name, src)
            if dst is not None and ("unfinished" in attrs or html.unescape(esc_dst) != dst):
                problems.append("en.ts, %s: %r reads %r, the tables say %r (run scripts/translations.py)" % (
                    name, src, html.unescape(esc_dst), dst))
    for (context, src), (_, where) in sorted(in_context.items()):
        if (context, src) not in known:
            problems.append("%s: no text %r in a context %r (the QML file's name without .qml)" % (where, src, context))


def width(text):
    """Rough width in ems: a CJK character is one em, other characters about half of one."""
    line = max(text.split("\n"), key=len) if text else ""
    return sum(1.0 if unicodedata.east_asian_width(c) in "WF" else 0.55 for c in line)


def lengths(defaults, in_context):
    """English texts that need clearly more room than their Chinese source (labels, buttons,
    tabs sized for the Chinese): widest ratio first."""
    text = open(en_path, encoding="utf-8").read()
    rows = []
    for name, entries in contexts_of(text):
        for esc_src, _, esc_dst in entries:
            src, dst = html.unescape(esc_src), html.unescape(esc_dst)
            if not dst or "%" in src and len(src) < 4:
                continue
            cn, en = width(src), width(dst)
            if cn >= 1 and en >= 4 and en / cn >= 1.8:
                rows.append((en / cn, en - cn, name, src, dst))
    rows.sort(key=lambda r: (-r[0], -r[1]))
    print("ratio  extra-em  context  source -> English   (English at least 1.8 times as wide)")
    for ratio, extra, name, src, dst in rows:
        print("%5.1f  %6.1f    %s  %s -> %s" % (ratio, extra, name, src.replace("\n", "\\n"), dst.replace("\n", "\\n")))
    print("%d texts" % len(rows))


def main(argv):
    # A report piped into `head` ends quietly.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    problems = []
    defaults, in_context = read_tables(problems)
    if "--lengths" in argv:
        lengths(defaults, in_context)
        return 0
    if "--check" in argv:
        check(defaults, in_context, problems)
        for p in problems:
            print(p)
        return 1 if problems else 0
    missing = fill(defaults, in_context)
    if missing:
        print("untranslated:", *missing, sep="\n  ")
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
