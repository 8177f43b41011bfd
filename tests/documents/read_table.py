#!/usr/bin/env python3
"""Reads an exported workbook or CSV file as a spreadsheet would and prints what it found as JSON.

    read_table.py xlsx FILE   the first sheet: name, frozen cell, autofilter, widths and every cell with its kind,
                              number format, boldness, and for a formula the value the workbook keeps for it
    read_table.py csv FILE    whether the file starts with a byte-order mark, and its rows split by ";", each cell
                              with the number it holds when it reads as one with a decimal comma
"""
import csv
import datetime
import json
import re
import sys


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    cached = values.worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None:
                continue
            value = c.value
            if isinstance(value, datetime.datetime):
                kind, value = "date", value.strftime("%d.%m.%Y")
            elif isinstance(value, str) and c.data_type == "f":
                kind = "formula"
            elif isinstance(value, str):
                kind = "text"
            else:
                kind = "number"
            cells.append({
                "cell": c.coordinate,
                "kind": kind,
                "value": value,
                "format": c.number_format,
                "bold": bool(c.font and c.font.b),
                "cached": cached[c.coordinate].value if kind == "formula" else None,
            })
    widths = {}
    for letter, dimension in sheet.column_dimensions.items():
        widths[letter] = dimension.width
    return {
        "sheets": book.sheetnames,
        "freeze": sheet.freeze_panes,
        "filter": sheet.auto_filter.ref,
        "widths": widths,
        "cells": cells,
    }


NUMBER = re.compile(r"^-?\d+(,\d+)?$")


def read_csv(path):
    with open(path, "rb") as f:
        bom = f.read(3) == b"\xef\xbb\xbf"
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f, delimiter=";"))
    with open(path, "rb") as f:
        raw = f.read()
    out = []
    for row in rows:
        out.append([{"text": t, "number": float(t.replace(",", ".")) if NUMBER.match(t) else None} for t in row])
    return {"bom": bom, "crlf": raw.count(b"\r\n") >= len(rows), "rows": out}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = read_xlsx(path) if kind == "xlsx" else read_csv(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
