#!/usr/bin/env python3
"""Reads the public headers' comments into a C++ table of docstrings, one per name.

    docstrings.py OUT.h HEADER...    writes the table
    docstrings.py --names HEADER...  prints the names, one a line, kind first (function, variable)

A declaration's docstring is the `///` comment above it; overloads are joined, each under its
C++ declaration.
"""
import re
import sys



def declared(statement):
    """The kind and name of a declaration: a variable (extern) or a function."""
    if statement.startswith("extern "):
        m = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*;", statement)
        return ("variable", m.group(1)) if m else None
    # The function's name stands before the first parenthesis outside a template's brackets.
    depth = 0
    for pos, c in enumerate(statement):
        depth += (c == "<") - (c == ">")
        if c == "(" and depth == 0:
            m = re.search(r"([A-Za-z_]\w*)\s*$", statement[:pos])
            return ("function", m.group(1)) if m else None
    return None


def declarations(path):
    """Yields (kind, name, comment, declaration) for each documented top-level name."""
    comment, depth, lines = [], 0, open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if depth > 0:
            depth += line.count("{") - line.count("}")
            continue
        if line.startswith("///"):
            text = line[3:]
            comment.append(text[1:] if text.startswith(" ") else text)
            continue
        if not line or line.startswith("#") or line.startswith("//"):
            if not line.startswith("///"):
                comment = [] if not line.startswith("#") else comment
            continue
        if line.startswith("struct ") or line.startswith("class "):
            name = line.split()[1].rstrip("{;")
            yield "record", name, comment, line
            depth += line.count("{") - line.count("}")
            comment = []
            continue
        if line.startswith("using "):
            comment = []
            continue
        statement = line
        while not re.search(r"[;{]\s*$", statement) and i < len(lines):
            statement += " " + lines[i].strip()
            i += 1
        found = declared(statement)
        if found and comment:
            yield found[0], found[1], comment, re.sub(r"\s+", " ", statement.rstrip(";{ "))
        comment = []


def collect(headers):
    table = {}
    for header in headers:
        for kind, name, comment, declaration in declarations(header):
            table.setdefault(name, (kind, []))[1].append((declaration, " ".join(comment)))
    return table


def main(argv):
    if argv[1] == "--names":
        for name, (kind, _) in sorted(collect(argv[2:]).items()):
            print(kind, name)
        return 0
    table = collect(argv[2:])
    with open(argv[1], "w", encoding="utf-8") as out:
        out.write("// Made by python/docstrings.py from the public headers.\n#pragma once\n#include <map>\n#include <string>\n\n")
        out.write("inline const std::map<std::string, std::string>& headerDocs() {\n")
        out.write("  static const std::map<std::string, std::string> docs = {\n")
        def entry(key, text):
            literal = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
            out.write(f'      {{"{key}", "{literal}"}},\n')

        for name, (kind, entries) in sorted(table.items()):
            # One docstring for the name, and one for each overload (name#1, name#2, ...).
            entry(name, "\n\n".join(f"{c}\n\nC++: {d}" for d, c in entries))
            if len(entries) > 1:
                for n, (d, c) in enumerate(entries, 1):
                    entry(f"{name}#{n}", f"{c}\n\nC++: {d}")
        out.write("  };\n  return docs;\n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
