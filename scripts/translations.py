#!/usr/bin/env python3
"""Refreshes the catalogues from the sources and fills the English one.

    scripts/translations.py            # lupdate + fill en.ts from scripts/en-texts.tsv
English texts live in scripts/en-texts.tsv and scripts/en-texts/<module>.tsv
(source<TAB>translation, one per line, "\\n" for a line break); each screen keeps its own file.
A third column names the context (the QML file's name, e.g. DeviceInfo) for a text that
translates differently there; such an entry wins over the plain one in that context only.
cn.ts keeps the Chinese source texts untranslated.
"""
import html
import os
import re
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
lang = os.path.join(root, "qml", "res", "language")
sources = [d for d in ("app", "qml", "session", "media", "talk", "items", "qmlvlc") if os.path.isdir(os.path.join(root, d))]
subprocess.run(["/usr/lib/qt5/bin/lupdate", "-no-obsolete", "-locations", "none", *sources,
                "-ts", os.path.join(lang, "en.ts"), os.path.join(lang, "cn.ts")], cwd=root, check=True)

table = {}
in_context = {}
tables = [os.path.join(root, "scripts", "en-texts.tsv")]
folder = os.path.join(root, "scripts", "en-texts")
if os.path.isdir(folder):
    tables += sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".tsv"))
for table_path in tables:
    with open(table_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            src, dst = fields[0].replace("\\n", "\n"), fields[1].replace("\\n", "\n")
            if len(fields) > 2 and fields[2]:
                in_context[(fields[2], src)] = dst
            else:
                table[src] = dst

path = os.path.join(lang, "en.ts")
text = open(path, encoding="utf-8").read()
missing = []

def fill_context(block):
    name = re.search(r"<name>(.*?)</name>", block.group(0), flags=re.S).group(1)

    def fill(m):
        src = html.unescape(m.group(1))
        dst = in_context.get((name, src), table.get(src))
        if dst is not None:
            return "<source>%s</source>\n        <translation>%s</translation>" % (m.group(1), html.escape(dst, quote=False))
        missing.append(src)
        return m.group(0)

    return re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", fill, block.group(0), flags=re.S)

text = re.sub(r"<context>.*?</context>", fill_context, text, flags=re.S)
text = text.replace('<TS version="2.1">', '<TS version="2.1" language="en_US">', 1)
open(path, "w", encoding="utf-8").write(text)
if missing:
    print("untranslated:", *missing, sep="\n  ")
