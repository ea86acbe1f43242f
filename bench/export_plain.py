#!/usr/bin/env python3
"""The delimited export written the straightforward way a sysop would write
it in Python: read the user file 128 bytes at a time, unpack the fields with
struct, and print one line of 24 double-quoted items per listable user.
It writes the same bytes as vx's VX_DEL.TXT (and vxutil export), which
bench/whole_process.sh checks before it times the two against each other.

    export_plain.py USERS > VX_DEL.TXT
"""
import struct
import sys

PROTOCOLS = {"A": "ASCII", "C": "CRCXmod", "K": "Kermit", "N": "None",
             "W": "WindowX", "Y": "Ymodem", "X": "Xmodem", "Z": "Zmodem"}
GRAPHICS = ["NONE", "ASCII", "COLOR"]
PLACEHOLDER = b"NEWUSER" + b" " * 24


def signed(n):
    return (" " if n >= 0 else "-") + str(abs(n))


def tf(flag):
    return "T" if flag else "F"


def main():
    out = sys.stdout.buffer
    with open(sys.argv[1], "rb") as f:
        while True:
            rec = f.read(128)
            if len(rec) < 128:
                break
            name = rec[0:31]
            level, calls = struct.unpack_from("<hh", rec, 46)
            protocol = chr(rec[52])
            margin, flags = struct.unpack_from("<hH", rec, 54)
            high, low = rec[58], rec[59]
            downloads, uploads = struct.unpack_from("<hh", rec, 122)
            if name == PLACEHOLDER or level <= 0:
                continue
            key = protocol.upper() if "a" <= protocol <= "z" else protocol
            date = "%02d-%02d-%02d" % ((high & 1) * 8 + (low >> 5), low & 31,
                                       (1980 + (high >> 1)) % 100)
            bits = [flags >> b & 1 for b in (0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11)]
            items = [
                name.rstrip(b" ").decode("latin-1"),
                rec[62:86].rstrip(b" ").decode("latin-1"),
                "",
                rec[105:119].decode("latin-1"),
                signed(downloads),
                signed(uploads),
                date,
                signed(level),
                GRAPHICS[rec[53] % 3],
                PROTOCOLS.get(key, protocol + " (Unk)"),
                signed(calls),
                signed(min(margin, 72)),
                tf(rec[48] not in b"ICR"),
                tf(bits[0]), tf(bits[1]), tf(bits[2]),
                "UPPER" if bits[3] else "BOTH",
            ] + [tf(b) for b in bits[4:]]
            line = ",".join('"' + item + '"' for item in items) + "\r\n"
            out.write(line.encode("latin-1"))


if __name__ == "__main__":
    main()
