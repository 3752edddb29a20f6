"""Enlarged previews of the stored pictures, cut as the program shows them.

Usage: /usr/bin/python3 assets/src/preview.py [output folder]  (default /tmp/asset_preview)
"""

import sys
from pathlib import Path

from PIL import Image

ASSETS = Path(__file__).resolve().parent.parent
ZOOM = 3


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "/tmp/asset_preview")
    out.mkdir(parents=True, exist_ok=True)
    for f in sorted(ASSETS.iterdir()):
        if not f.is_file():
            continue
        im = Image.open(f)
        if f.suffix == ".ico":
            sizes = sorted(im.info.get("sizes", {im.size}))
            tiles = []
            for s in sizes:
                im.size = s
                tiles.append(im.convert("RGBA").resize((s[0] * 8, s[1] * 8), Image.NEAREST))
            sheet = Image.new("RGB", (sum(t.width for t in tiles) + 24, max(t.height for t in tiles) + 16),
                              (210, 210, 210))
            x = 8
            for t in tiles:
                sheet.paste(t, (x, 8), t)
                x += t.width + 8
            sheet.save(out / (f.stem + ".png"))
            continue
        rgba = im.convert("RGBA")
        if f.stem.startswith("tree_"):
            slot = Image.new("RGBA", (145, 201), (0, 0, 0, 255))
            slot.alpha_composite(rgba.crop((0, 0, min(145, im.width), min(201, im.height))))
            slot.convert("RGB").resize((145 * ZOOM, 201 * ZOOM), Image.NEAREST).save(out / (f.stem + "_slot.png"))
            full = Image.new("RGBA", rgba.size, (0, 0, 0, 255))
            full.alpha_composite(rgba)
            full.convert("RGB").resize((im.width * ZOOM, im.height * ZOOM), Image.NEAREST).save(out / (f.stem + ".png"))
        else:
            rgba.convert("RGB").resize((im.width * ZOOM, im.height * ZOOM), Image.NEAREST).save(out / (f.stem + ".png"))


if __name__ == "__main__":
    main()
