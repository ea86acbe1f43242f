#!/usr/bin/env python3
"""Reads an output of vxutil with Python's own csv or json module and
writes what it read, one record a line, for the C++ test to compare:

    read_back.py csv-bytes FILE [DATE_COLUMN...]
                                  CSV whose text is code page 437 bytes
    read_back.py csv-utf8 FILE [DATE_COLUMN...]
                                  CSV in UTF-8
    read_back.py json FILE [DATE_MEMBER...]
                                  JSON Lines in UTF-8

The columns and members named hold ISO 8601 dates: a day, a day and a time
of hours and minutes after a blank, or nothing (an empty CSV field, a JSON
null).

CSV rows are written as their fields' bytes in hex, separated by blanks; a
date column's field, below the header row, as the text of the day or the
day and time that datetime read from it. JSON objects are written as
NAME=VALUE pairs separated by blanks, in the order of the object: s and the
UTF-8 bytes in hex for a string, n and the decimal value for a number, b1
or b0 for true or false, z for null, and for a date member d and the day as
datetime.date.fromisoformat read it, or t and the day and time as
datetime.datetime.fromisoformat read them, a T between the two.
"""
import csv
import datetime
import json
import sys


def read_date(text):
    """The date as datetime reads it, written again: "d" and the day, or
    "t" and the day and time, which must be in hours and minutes."""
    if len(text) == 10:
        return "d" + datetime.date.fromisoformat(text).isoformat()
    when = datetime.datetime.fromisoformat(text)
    if when.second or when.microsecond or when.tzinfo:
        sys.exit("a time with more than hours and minutes: " + text)
    return "t" + when.strftime("%Y-%m-%d %H:%M")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode in ("csv-bytes", "csv-utf8"):
        # latin-1 gives every byte a character of the same value, so the
        # fields come back byte for byte.
        encoding = "latin-1" if mode == "csv-bytes" else "utf-8"
        dated = set(sys.argv[3:])
        with open(path, newline="", encoding=encoding, errors="strict") as f:
            rows = csv.reader(f, strict=True)
            header = next(rows, None)
            if header is None:
                return
            print(" ".join(field.encode(encoding).hex() for field in header))
            columns = [i for i, name in enumerate(header) if name in dated]
            if len(columns) != len(dated):
                sys.exit("no column of a date named")
            for row in rows:
                for i in columns:
                    if row[i]:
                        row[i] = read_date(row[i])[1:]
                print(" ".join(field.encode(encoding).hex() for field in row))
    elif mode == "json":
        dates = set(sys.argv[3:])
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", errors="strict")
        if text and not text.endswith("\n"):
            sys.exit("the last line has no line feed")
        for line in text.split("\n")[:-1]:
            obj = json.loads(line)
            pairs = []
            for name, value in obj.items():
                if value is None:
                    pairs.append(name + "=z")
                elif name in dates:
                    # A T between day and time, as the pairs are split at blanks.
                    pairs.append(name + "=" + read_date(value).replace(" ", "T"))
                elif isinstance(value, bool):
                    pairs.append(name + "=b" + ("1" if value else "0"))
                elif isinstance(value, int):
                    pairs.append(name + "=n" + str(value))
                elif isinstance(value, str):
                    pairs.append(name + "=s" + value.encode("utf-8").hex())
                else:
                    sys.exit("unexpected value for " + name)
            print(" ".join(pairs))
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
