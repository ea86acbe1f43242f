#!/usr/bin/env python3
"""Reads an output of vxutil with Python's own csv or json module and
writes what it read, one record a line, for the C++ test to compare:

    read_back.py csv-bytes FILE   CSV whose text is code page 437 bytes
    read_back.py csv-utf8 FILE    CSV in UTF-8
    read_back.py json FILE [DATE_MEMBER...]
                                  JSON Lines in UTF-8; the members named are
                                  ISO 8601 days or null

CSV rows are written as their fields' bytes in hex, separated by blanks.
JSON objects are written as NAME=VALUE pairs separated by blanks, in the
order of the object: s and the UTF-8 bytes in hex for a string, n and the
decimal value for a number, b1 or b0 for true or false, z for null, and d
and the day as datetime.date.fromisoformat read it for a date member.
"""
import csv
import datetime
import json
import sys


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode in ("csv-bytes", "csv-utf8"):
        # latin-1 gives every byte a character of the same value, so the
        # fields come back byte for byte.
        encoding = "latin-1" if mode == "csv-bytes" else "utf-8"
        with open(path, newline="", encoding=encoding, errors="strict") as f:
            for row in csv.reader(f, strict=True):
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
                    day = datetime.date.fromisoformat(value)
                    pairs.append(name + "=d" + day.isoformat())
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
