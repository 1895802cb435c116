#!/usr/bin/env python3
"""Writes the game's English catalogue as the plain table stage/text_catalogue.h reads: one text a
line, context TAB Japanese TAB English, escaped. Only texts with an English of their own, as Qt's
lrelease keeps them.
    catalogue_table.py translations/slidora_en.ts OUT.tsv"""
import os
import sys
import xml.etree.ElementTree as ElementTree


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def table(ts_path):
    lines = []
    for context in ElementTree.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name") or ""
        if not name:
            continue
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("obsolete", "vanished"):
                continue
            source, english = message.findtext("source") or "", translation.text or ""
            if source and english:
                lines.append("\t".join(escaped(field) for field in (name, source, english)))
    return "".join(line + "\n" for line in lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text = table(sys.argv[1])
    # Written beside and moved over, so a build stopped half way never leaves half a table.
    with open(sys.argv[2] + ".new", "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(sys.argv[2] + ".new", sys.argv[2])


if __name__ == "__main__":
    main()
