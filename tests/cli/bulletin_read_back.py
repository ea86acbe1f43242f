#!/usr/bin/env python3
"""Reads the bulletin's web page with Python's html.parser, or a screenshot
of it as a PNG, and writes what it found, one fact a line, for the C++
test to compare:

    bulletin_read_back.py html FILE   the page's structure and its rows
    bulletin_read_back.py png FILE    the picture's size and colours

html facts: "title HEX", "h1 HEX", "section WORD", "heading HEX",
"row RANK NAME CITY VALUE" (the texts as UTF-8 in hex, "-" for none),
"tag NAME COUNT" for every element used, "external N" (attributes that
fetch or link elsewhere), "handlers N" (on... attributes). Every element
but the void ones must be closed in order, or the script fails.
png facts: "size WIDTH HEIGHT", "colours N" (distinct RGB values),
"commonest RRGGBB SHARE" (the most frequent colour, its share in percent).
"""
import collections
import html.parser
import struct
import sys
import zlib

VOID = {"meta", "br", "hr", "img", "input", "link", "col", "area", "base", "wbr",
        "source", "track", "embed", "param"}
# SVG's own elements that close themselves in the page ("<line .../>").
SELF_CLOSING_OK = {"line", "rect", "path", "circle"}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.tags = collections.Counter()
        self.facts = []
        self.external = 0
        self.handlers = 0
        self.text = None  # the text being gathered for the element on top
        self.row = None
        self.cell = None
        self.errors = []

    def handle_starttag(self, tag, attrs):
        self.tags[tag] += 1
        for name, value in attrs:
            value = value or ""
            if name.startswith("on"):
                self.handlers += 1
            if name in ("src", "href", "action", "formaction", "srcset", "poster", "data") or (
                    "url(" in value):
                self.external += 1
        if tag == "section":
            self.facts.append("section " + dict(attrs).get("id", "-"))
        if tag == "tr" and ("class", "user") in attrs:
            self.row = []
        if tag == "td" and self.row is not None:
            self.cell = ""
        # The page's title (not the titles of the picture's bars).
        if tag in ("h1", "h2") or (tag == "title" and self.stack[-1:] == ["head"]):
            self.text = ""
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID and tag not in SELF_CLOSING_OK:
            self.errors.append("self-closed <%s/>" % tag)
        self.tags[tag] += 1

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> closes <%s>" % (tag, self.stack[-1] if self.stack else "-"))
            return
        self.stack.pop()
        if tag in ("title", "h1", "h2") and self.text is not None and (
                tag != "title" or self.stack[-1:] == ["head"]):
            name = "heading" if tag == "h2" else tag
            self.facts.append(name + " " + (self.text.encode("utf-8").hex() or "-"))
            self.text = None
        if tag == "td" and self.row is not None and self.cell is not None:
            self.row.append(self.cell)
            self.cell = None
        if tag == "tr" and self.row is not None:
            rank, name, city, value = self.row
            self.facts.append("row %s %s %s %s" % (
                rank, name.encode("utf-8").hex() or "-", city.encode("utf-8").hex() or "-", value))
            self.row = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data
        if self.cell is not None:
            self.cell += data


def read_html(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="strict")
    page = Page()
    page.feed(text)
    page.close()
    if page.stack:
        page.errors.append("left open: " + " ".join(page.stack))
    if page.errors:
        sys.exit("; ".join(page.errors))
    for fact in page.facts:
        print(fact)
    for tag, count in sorted(page.tags.items()):
        print("tag %s %d" % (tag, count))
    print("external %d" % page.external)
    print("handlers %d" % page.handlers)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            sys.exit("bad CRC in " + kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit("unexpected PNG form %r" % (header,))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    colours = collections.Counter()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + best) & 255
        for x in range(0, stride, channels):
            colours[bytes(line[x:x + 3])] += 1
        previous = line
    print("size %d %d" % (width, height))
    print("colours %d" % len(colours))
    commonest, count = colours.most_common(1)[0]
    print("commonest %s %d" % (commonest.hex(), 100 * count // (width * height)))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "html":
        read_html(path)
    elif mode == "png":
        read_png(path)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
