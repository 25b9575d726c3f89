#!/usr/bin/env python3
"""Refreshes the catalogues from the sources and fills the English one.

    scripts/translations.py            # lupdate + fill en.ts from scripts/en-texts.tsv
English texts live in scripts/en-texts.tsv and scripts/en-texts/<module>.tsv
(source<TAB>translation, one per line, "\\n" for a line break); each screen keeps its own file. cn.ts keeps the Chinese source texts untranslated.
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
            src, dst = line.split("\t", 1)
            table[src.replace("\\n", "\n")] = dst.replace("\\n", "\n")

path = os.path.join(lang, "en.ts")
text = open(path, encoding="utf-8").read()
missing = []

def fill(m):
    src = html.unescape(m.group(1))
    if src in table:
        return "<source>%s</source>\n        <translation>%s</translation>" % (m.group(1), html.escape(table[src], quote=False))
    missing.append(src)
    return m.group(0)

text = re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", fill, text, flags=re.S)
text = text.replace('<TS version="2.1">', '<TS version="2.1" language="en_US">', 1)
open(path, "w", encoding="utf-8").write(text)
if missing:
    print("untranslated:", *missing, sep="\n  ")
