"""Read the stored pictures back byte by byte and check every format rule.

Usage: /usr/bin/python3 assets/src/check_formats.py   (exit status 1 on a failure)
"""

import struct
import sys
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

RULES = Path(__file__).resolve().parent / "format_rules.csv"


def read_rules():
    """The rows of format_rules.csv, shared with the assetformat test."""
    lines = [l for l in RULES.read_text().splitlines() if l and not l.startswith("#")]
    header = lines[0].split(",")
    rows = [dict(zip(header, l.split(","))) for l in lines[1:]]
    for r in rows:
        for k in ("width", "height", "colours"):
            r[k] = int(r[k])
        for k in ("transparent", "interlaced"):
            r[k] = r[k] == "yes"
    return rows


def gif_facts(b):
    assert b[:6] == b"GIF89a", "signature"
    w, h, packed = struct.unpack_from("<HHB", b, 6)
    assert packed & 0x80, "no global colour table"
    entries = 2 << (packed & 7)
    pos = 13 + 3 * entries
    transparent = None
    while True:
        tag = b[pos]
        if tag == 0x21:
            label = b[pos + 1]
            if label == 0xF9:
                assert b[pos + 2] == 4
                if b[pos + 3] & 1:
                    transparent = b[pos + 6]
            pos += 2
            while b[pos]:
                pos += b[pos] + 1
            pos += 1
        elif tag == 0x2C:
            iw, ih = struct.unpack_from("<HH", b, pos + 5)
            flags = b[pos + 9]
            assert not flags & 0x80, "local colour table"
            return dict(size=(w, h), image=(iw, ih), entries=entries,
                        transparent=transparent, interlaced=bool(flags & 0x40),
                        palette=[tuple(b[13 + 3 * i:16 + 3 * i]) for i in range(entries)])
        else:
            raise AssertionError(f"unexpected block 0x{tag:02x}")


def jpeg_facts(b):
    assert b[:2] == b"\xFF\xD8", "SOI"
    pos = 2
    facts = {"jfif": False}
    first = True
    while pos < len(b):
        assert b[pos] == 0xFF
        marker = b[pos + 1]
        length = struct.unpack_from(">H", b, pos + 2)[0]
        seg = b[pos + 4:pos + 2 + length]
        if first:
            facts["jfif"] = marker == 0xE0 and seg[:5] == b"JFIF\0"
            first = False
        if marker in (0xC0, 0xC1, 0xC2, 0xC3):
            facts["sof"] = marker
            facts["precision"] = seg[0]
            facts["height"], facts["width"] = struct.unpack_from(">HH", seg, 1)
            facts["components"] = seg[5]
            return facts
        pos += 2 + length
    raise AssertionError("no frame header")


def ico_facts(b):
    reserved, kind, count = struct.unpack_from("<HHH", b, 0)
    assert reserved == 0 and kind == 1
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", b, 6 + 16 * i)
        dib = b[offset:offset + size]
        hs, dw, dh, dplanes, dbits, comp = struct.unpack_from("<IiiHHI", dib, 0)
        assert hs == 40 and comp == 0
        ncol = struct.unpack_from("<I", dib, 32)[0] or (1 << dbits)
        pal = [(dib[40 + 4 * k + 2], dib[40 + 4 * k + 1], dib[40 + 4 * k]) for k in range(ncol)]
        xor = ((dw * dbits + 31) // 32) * 4 * dw
        andm = ((dw + 31) // 32) * 4 * dw
        images.append(dict(entry=(w or 256, h or 256, colours, bits), dib=(dw, dh, dbits),
                           palette=pal, mask=len(dib) == 40 + 4 * ncol + xor + andm))
    return images


def main():
    failures = 0

    def check(name, cond, what):
        nonlocal failures
        print(("ok   " if cond else "FAIL ") + f"{name}: {what}")
        failures += not cond

    rules = read_rules()
    files = sorted(p.name for p in ASSETS.iterdir() if p.is_file())
    check("assets/", files == sorted(r["file"] for r in rules), "exactly the fourteen pictures")
    for r in rules:
        name, w, h, n = r["file"], r["width"], r["height"], r["colours"]
        data = (ASSETS / name).read_bytes()
        if r["format"] == "gif":
            f = gif_facts(data)
            check(name, f["size"] == (w, h) and f["image"] == (w, h), f"{w} x {h}")
            check(name, f["entries"] == n, f"{n}-entry palette")
            check(name, (f["transparent"] is not None) == r["transparent"],
                  "one transparent entry" if r["transparent"] else "no transparency")
            check(name, f["interlaced"] == r["interlaced"],
                  "interlaced" if r["interlaced"] else "not interlaced")
        elif r["format"] == "jpeg":
            j = jpeg_facts(data)
            check(name, j["jfif"], "JFIF APP0 header")
            check(name, j["sof"] == 0xC0, "baseline (SOF0)")
            check(name, j["components"] == 3 and j["precision"] == 8, "24-bit colour")
            check(name, (j["width"], j["height"]) == (w, h), f"{w} x {h}")
        elif r["format"] == "ico":
            # The large image first, then one of half its size.
            ico = ico_facts(data)
            check(name, [i["entry"][:2] for i in ico] == [(w, h), (w // 2, h // 2)],
                  f"{w} x {h} and {w // 2} x {h // 2}")
            for i in ico:
                s = i["entry"][0]
                check(name, i["entry"][2:] == (n, 4) and i["dib"] == (s, 2 * s, 4),
                      f"{s}: 4 bits per pixel")
                check(name, i["palette"] == VGA16, f"{s}: standard 16-colour palette")
                check(name, i["mask"] == r["transparent"], f"{s}: 1-bit transparency mask")
        else:
            check(name, False, f"unknown format {r['format']}")
    print("all format checks passed" if not failures else f"{failures} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
