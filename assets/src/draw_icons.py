"""Program icons for the desktop menu: the fir of window_icon.ico as PNGs.

Usage: /usr/bin/python3 assets/src/draw_icons.py

Writes packaging/icons/hicolor/<N>x<N>/apps/<application id>.png. The 16 and
32 px icons are the two images of window_icon.ico, pixel for pixel; 48 and
64 px are the same fir redrawn by the same code with its tiers, trunk, tip
and baubles scaled; 128 and 256 px repeat each pixel of the 64 px icon, so
the pixel art stays sharp. Nothing in assets/ is written.
"""

import sys

sys.dont_write_bytecode = True
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from PIL import Image  # noqa: E402

import branding  # noqa: E402
from formats import VGA16  # noqa: E402

APP_ID = "tr.com.zerkavo.Orvela"
ROOT = HERE.parent.parent
OUT = ROOT / "packaging" / "icons" / "hicolor"


def _window_icon_drawing():
    """Runs the window icon's own drawing and returns {size: (rows, parameters)}."""
    calls = []
    images = {}
    fir_icon, write_ico = branding._fir_icon, branding.write_ico

    def recording_fir_icon(size, **kwargs):
        rows = fir_icon(size, **kwargs)
        calls.append((size, kwargs))
        return rows

    def capture(_path, imgs):
        images.update(imgs)

    branding._fir_icon, branding.write_ico = recording_fir_icon, capture
    try:
        branding.draw_icon(Path("unused"))  # capture() writes nothing
    finally:
        branding._fir_icon, branding.write_ico = fir_icon, write_ico
    return {size: (images[size], kwargs) for size, kwargs in calls}


def _round(v):
    return int(v + 0.5)


def _scaled_fir(size, big):
    """The 32 px fir's parameters scaled to size, drawn by the same code."""
    f = size / 32
    tiers = [(_round(top * f), _round(bottom * f), hw0 * f, hw1 * f)
             for top, bottom, hw0, hw1 in big["tiers"]]
    # The trunk starts right under the last tier, as on the 32 px fir.
    ty0, ty1, thw = big["trunk"]
    trunk_top = tiers[-1][1] + 1
    trunk = (trunk_top, trunk_top + _round((ty1 - ty0 + 1) * f) - 1, _round(thw * f))
    cx = size // 2
    # The red tip: a cross of arm r standing on the top tier.
    r = 2 if f > 1 else 1
    tip_y = tiers[0][0] - 1 - r
    tip = [(cx, tip_y + dy) for dy in range(-r, r + 1)] + \
          [(cx + dx, tip_y) for dx in range(-r, r + 1) if dx]
    # Baubles: one pixel at 48, two by two at 64, on the body nearest their
    # scaled place.
    b = max(1, int(f))
    body = branding._fir_icon(size, tiers=tiers, trunk=trunk, tip=tip, baubles=[])
    taken = set()
    baubles = []
    for (x, y), colour in big["baubles"]:
        sx, sy = _round(x * f), _round(y * f)
        best = None
        for dist in range(0, 4):
            for yy in range(sy - dist, sy + dist + 1):
                for xx in range(sx - dist, sx + dist + 1):
                    block = [(xx + i, yy + j) for j in range(b) for i in range(b)]
                    around = {(px + i, py + j) for px, py in block
                              for j in (-1, 0, 1) for i in (-1, 0, 1)}
                    if all(0 <= px < size and 0 <= py < size and body[py][px] == branding.GREEN
                           for px, py in block) and not (around & taken):
                        best = block
                        break
                if best:
                    break
            if best:
                break
        assert best, (size, x, y)
        taken.update(best)
        baubles += [(p, colour) for p in best]
    return branding._fir_icon(size, tiers=tiers, trunk=trunk, tip=tip, baubles=baubles)


def _png(rows):
    size = len(rows)
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    for y, row in enumerate(rows):
        for x, v in enumerate(row):
            if v is not None:
                img.putpixel((x, y), VGA16[v] + (255,))
    return img


def _stored_icon(size):
    ico = Image.open(ROOT / "assets" / "window_icon.ico")
    ico.size = (size, size)
    return ico.convert("RGBA")


def _same(a, b):
    """Equal pixels; transparent pixels match whatever their colour."""
    return a.size == b.size and all(
        p == q or (p[3] == 0 and q[3] == 0) for p, q in zip(a.getdata(), b.getdata()))


def _write(img):
    size = img.width
    folder = OUT / f"{size}x{size}" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    img.save(folder / f"{APP_ID}.png", optimize=True)


def main():
    drawn = _window_icon_drawing()
    for size in (16, 32):
        img = _png(drawn[size][0])
        assert _same(img, _stored_icon(size)), f"window_icon.ico differs at {size} px"
        _write(img)
    big = drawn[32][1]
    for size in (48, 64):
        _write(_png(_scaled_fir(size, big)))
    sixty_four = _png(_scaled_fir(64, big))
    for size in (128, 256):
        _write(sixty_four.resize((size, size), Image.NEAREST))


if __name__ == "__main__":
    main()
