#!/usr/bin/env python3
"""Reads an output of vxutil stats with Python's own json or xml module and
writes what it read, one fact a line, for the C++ test to compare with its
own count:

    stats_read_back.py json FILE   the JSON object
    stats_read_back.py svg FILE    the SVG picture

json: "NAME VALUE" for each plain member (a string as the hex of its UTF-8
bytes, null as "null", true and false as they are), "CalledWithin DAYS N",
"Month YYYY-MM N", "Level L N", "OtherLevels LEVELS USERS" and
"Counter NAME TOTAL MEDIAN".
svg: "title HEX" (the document's title), "heading HEX" (the first text),
"bar KIND LABEL USERS WIDTH" for each bar, and the number of elements that
a self-contained picture must not hold: "script N", "href N",
"foreignObject N".
"""
import json
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def hexed(text):
    return text.encode("utf-8").hex()


def plain(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return hexed(value)
    if isinstance(value, int):
        return str(value)
    sys.exit("unexpected value %r" % (value,))


def read_json(path):
    with open(path, "rb") as f:
        stats = json.loads(f.read().decode("utf-8", errors="strict"))
    for name, value in stats.items():
        if name == "CalledWithin":
            for days, users in value.items():
                print("CalledWithin", days, users)
        elif name == "LastCallByMonth":
            for month in value:
                print("Month", month["Month"], month["Users"])
        elif name == "SecurityLevels":
            for level in value:
                print("Level", level["Level"], level["Users"])
        elif name == "OtherLevels":
            print("OtherLevels", value["Levels"], value["Users"])
        elif name == "Counters":
            for counter, figures in value.items():
                median = figures["Median"]
                print("Counter", counter, figures["Total"],
                      "null" if median is None else repr(float(median)))
        else:
            print(name, plain(value))


def read_svg(path):
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg":
        sys.exit("the root is " + root.tag)
    title = root.find(SVG + "title")
    print("title", hexed(title.text if title is not None else ""))
    first = root.find(SVG + "text")
    print("heading", hexed(first.text if first is not None else ""))
    for rect in root.iter(SVG + "rect"):
        classes = rect.get("class", "").split()
        if "bar" not in classes:
            continue
        kind = [c for c in classes if c != "bar"][0]
        print("bar", kind, rect.get("data-label"), rect.get("data-users"), rect.get("width"))
    hrefs = sum(1 for e in root.iter() for k in e.attrib if k.endswith("href"))
    print("script", sum(1 for _ in root.iter(SVG + "script")))
    print("href", hrefs)
    print("foreignObject", sum(1 for _ in root.iter(SVG + "foreignObject")))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "json":
        read_json(path)
    elif mode == "svg":
        read_svg(path)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
