"""Program icons for the desktop menu: the fir of window_icon.ico as PNGs.

Usage: /usr/bin/python3 assets/src/draw_icons.py

Writes packaging/icons/hicolor/<N>x<N>/apps/<application id>.png and
packaging/icons/hicolor/scalable/apps/<application id>.svg. The 16 and 32 px
icons are the two images of window_icon.ico, pixel for pixel; 48 and 64 px
are the same fir redrawn by the same code with its tiers, trunk, tip and
baubles scaled. The scalable icon is the 32 px fir's drawing in vectors:
its tiers, trunk, shadows, baubles and tip, each a shape with the black
outline around the body; 128 and 256 px are rendered from it by
rsvg-convert (Debian package librsvg2-bin). Nothing in assets/ is written.
"""

import subprocess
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


def _hex(index):
    return "#%02x%02x%02x" % VGA16[index]


def _svg(big):
    """The 32 px fir as vectors on a 32 x 32 view box.

    A pixel (x, y) of the drawing is the square from (x, y) to (x + 1, y + 1):
    a tier's row y spans the pixels within its half-width of the centre
    column, so the tier is the trapezoid through those squares' outer edges.
    The outline is the body drawn 2 wide in black under the body itself,
    which leaves 1 of it outside.
    """
    cx = 16 - 1 + 0.5                   # the centre of the 32 px fir's middle column
    body = []
    for top, bottom, hw0, hw1 in big["tiers"]:
        w0, w1 = int(hw0 + 0.01) + 0.5, int(hw1 + 0.01) + 0.5
        body.append(f"M{cx - w0:g},{top} H{cx + w0:g} L{cx + w1:g},{bottom + 1} "
                    f"H{cx - w1:g} Z")
    ty0, ty1, thw = big["trunk"]
    trunk = f"M{cx - thw - 0.5:g},{ty0} H{cx + thw + 0.5:g} V{ty1 + 1} H{cx - thw - 0.5:g} Z"
    # The grey shadow at the right branch ends and under the foot: the
    # outlined body once more, a pixel to the right and below, under it all.
    tip_x = sum(x for x, _ in big["tip"]) / len(big["tip"]) + 0.5
    tip_y = sum(y for _, y in big["tip"]) / len(big["tip"]) + 0.5
    arm = max(abs(x + 0.5 - tip_x) for x, _ in big["tip"]) + 0.5
    tip = (f"M{tip_x - 0.5:g},{tip_y - arm:g} h1 V{tip_y - 0.5:g} H{tip_x + arm:g} v1 "
           f"H{tip_x + 0.5:g} V{tip_y + arm:g} h-1 V{tip_y + 0.5:g} H{tip_x - arm:g} v-1 "
           f"H{tip_x - 0.5:g} Z")
    outline = " ".join(body + [trunk])
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
        f'  <path d="{outline}" transform="translate(1,1)" fill="{_hex(branding.GREY)}" '
        f'stroke="{_hex(branding.GREY)}" stroke-width="2" stroke-linejoin="round"/>',
        f'  <path d="{outline}" fill="none" stroke="{_hex(branding.BLACK)}" '
        'stroke-width="2" stroke-linejoin="round"/>',
        f'  <path d="{" ".join(body)}" fill="{_hex(branding.GREEN)}"/>',
        f'  <path d="{trunk}" fill="{_hex(branding.MAROON)}"/>',
    ]
    for (x, y), colour in big["baubles"]:
        lines.append(f'  <circle cx="{x + 0.5:g}" cy="{y + 0.5:g}" r="0.75" fill="{_hex(colour)}"/>')
    lines.append(f'  <path d="{tip}" fill="{_hex(branding.RED)}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def _render(svg_path, size):
    """The scalable icon rendered at size by librsvg."""
    folder = OUT / f"{size}x{size}" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--output", str(folder / f"{APP_ID}.png"), str(svg_path)], check=True)
    # Stored without a time or other text chunk, like the other icons.
    img = Image.open(folder / f"{APP_ID}.png")
    img.load()
    _write(img.convert("RGBA"))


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
    folder = OUT / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    svg_path = folder / f"{APP_ID}.svg"
    svg_path.write_text(_svg(big), encoding="utf-8")
    for size in (128, 256):
        _render(svg_path, size)


if __name__ == "__main__":
    main()
