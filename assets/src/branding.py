"""Window icon, logo, offline banner and the three picture-buttons."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from formats import VGA16, quantize, write_gif, write_ico
from shapes import Canvas, bezier

FONTS = "/usr/share/fonts"
SERIF = f"{FONTS}/opentype/urw-base35/C059-Bold.otf"
SANS = f"{FONTS}/truetype/dejavu/DejaVuSans.ttf"
SANS_CONDENSED = f"{FONTS}/truetype/dejavu/DejaVuSansCondensed.ttf"

WHITE = (255, 255, 255)
YELLOW = (252, 212, 40)
ORANGE = (246, 181, 55)


# --- picture-buttons ---------------------------------------------------------------
# Pixel capitals, 8 rows high, strokes two pixels wide.

GLYPHS = {
    "I": ["##"] * 8,
    "L": ["##   "] * 6 + ["#####"] * 2,
    "E": ["######", "######", "##    ", "##### ", "##### ", "##    ", "######", "######"],
    "R": ["##### ", "######", "##  ##", "##  ##", "##### ", "####  ", "## ## ", "##  ##"],
    "G": [" #####", "######", "##    ", "## ###", "## ###", "##  ##", "######", " #####"],
    "K": ["## ##", "## ##", "#### ", "###  ", "###  ", "#### ", "## ##", "## ##"],
    "A": ["  ##  ", " #### ", "##  ##", "##  ##", "######", "######", "##  ##", "##  ##"],
    "P": ["#### ", "#####", "## ##", "## ##", "#####", "#### ", "##   ", "##   "],
    "T": ["######", "######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  "],
}
GLYPH_WIDTH = {"I": 2, "L": 5, "E": 6, "R": 6, "G": 6, "K": 5, "A": 6, "P": 5, "T": 6}

FACE = (175, 171, 161)
SHADOW = (46, 46, 46)
CROSS = (236, 55, 0)


def _word(px, word, x0, dotted=()):
    """Write the word from column x0 on rows 6..13; dotted letters get a dot on row 4."""
    x = x0
    for k, ch in enumerate(word):
        rows = GLYPHS[ch]
        for r, line in enumerate(rows):
            for c, v in enumerate(line[:GLYPH_WIDTH[ch]]):
                if v == "#":
                    px[6 + r][x + c] = 1
        if k in dotted:
            px[4][x] = px[4][x + 1] = 1
        x += GLYPH_WIDTH[ch] + 2
    return x - 3                                   # last column used


def _stamp(px, shape, colour_index, shadow_index):
    """A symbol with its drop shadow one pixel right and below."""
    for (x, y) in shape:
        if (x + 1, y + 1) not in shape:
            px[y + 1][x + 1] = shadow_index
    for (x, y) in shape:
        px[y][x] = colour_index


def _arrow(x_shaft, pointing_right):
    """White arrow, 13 x 15 pixels, on rows 1..15; shaft rows 5..11."""
    pts = set()
    for i in range(13):
        if i < 5:
            rows = range(5, 12)
        else:
            h = 7 - (i - 5)                      # half height of the head
            rows = range(8 - h, 9 + h)
        col = x_shaft + i if pointing_right else x_shaft - i
        for y in rows:
            pts.add((col, y))
    return pts


def _cross(x0, y0, w, h):
    """Diagonal cross over w x h pixels, strokes three pixels wide."""
    pts = set()
    for y in range(h):
        t = y / (h - 1)
        for cx in (x0 + t * (w - 1), x0 + (1 - t) * (w - 1)):
            for dx in (-1, 0, 1):
                x = int(round(cx + dx))
                if x0 <= x < x0 + w:
                    pts.add((x, y0 + y))
    return pts


def draw_buttons(out):
    w, h = 93, 19
    buttons = [
        ("button_ileri.gif", "İLERİ", 19, (0, 4), "right"),
        ("button_geri.gif", "GERİ", 44, (3,), "left"),
        ("button_kapat.gif", "KAPAT", 16, (), "cross"),
    ]
    for name, word, x0, dotted, symbol in buttons:
        px = [[0] * w for _ in range(h)]
        letters = word.replace("İ", "I")
        last = _word(px, letters, x0, dotted)
        assert last == {"İLERİ": 47, "GERİ": 69, "KAPAT": 51}[word], (word, last)
        if symbol == "right":
            _stamp(px, _arrow(71, True), 2, 3)
            palette = [FACE, (0, 0, 0), WHITE, SHADOW]
        elif symbol == "left":
            _stamp(px, _arrow(20, False), 2, 3)
            palette = [FACE, (0, 0, 0), WHITE, SHADOW]
        else:
            _stamp(px, _cross(68, 4, 14, 10), 2, 3)
            palette = [FACE, (0, 0, 0), CROSS, SHADOW]
        img = Image.frombytes("L", (w, h), bytes(v for row in px for v in row))
        write_gif(out / name, img, palette, 4)


# --- window icon ------------------------------------------------------------------

BLACK, MAROON, GREEN, GREY = 0, 1, 2, 8
RED, YELLOW_I, BLUE, AQUA = 9, 11, 12, 14


def _fir_icon(size, tiers, trunk, tip, baubles):
    """A dressed fir as 4-bit palette indices; None is transparent."""
    body = [[False] * size for _ in range(size)]
    cx = size // 2 - (1 if size == 32 else 0)
    ends = []                                     # rows where a tier ends (its branch tips)
    for top, bottom, hw0, hw1 in tiers:
        for y in range(top, bottom + 1):
            hw = hw0 + (hw1 - hw0) * (y - top) / max(1, bottom - top)
            for x in range(size):
                if abs(x - cx) <= hw + 0.01:
                    body[y][x] = True
        ends.append(bottom)
    ty0, ty1, thw = trunk
    for y in range(ty0, ty1 + 1):
        for x in range(cx - thw, cx + thw + 1):
            body[y][x] = "trunk"
    px = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if body[y][x] == "trunk":
                px[y][x] = MAROON
            elif body[y][x]:
                px[y][x] = GREEN
    # black outline around body and trunk
    for y in range(size):
        for x in range(size):
            if px[y][x] is None:
                near = any(0 <= y + dy < size and 0 <= x + dx < size and body[y + dy][x + dx]
                           for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0)))
                if near:
                    px[y][x] = BLACK
    # grey shadow at the right-hand branch ends and under the foot
    for y in ends:
        for yy in (y, y + 1):
            row = px[yy]
            right = max(x for x in range(size) if row[x] is not None)
            if right + 1 < size and row[right + 1] is None:
                row[right + 1] = GREY
    foot = ty1 + 2
    if foot < size:
        for x in range(cx - thw, min(size, cx + thw + 4)):
            if px[foot][x] is None:
                px[foot][x] = GREY
    for (x, y), c in baubles:
        assert px[y][x] == GREEN, (size, x, y)
        px[y][x] = c
    for (x, y) in tip:
        px[y][x] = RED
    return px


def draw_icon(out):
    big = _fir_icon(
        32,
        tiers=[(3, 9, 0.5, 5), (8, 15, 2, 8), (13, 21, 4, 11), (19, 27, 6, 13)],
        trunk=(28, 29, 2),
        tip=[(15, 0), (15, 1), (14, 1), (16, 1), (15, 2)],
        baubles=[((13, 6), RED), ((17, 8), YELLOW_I), ((12, 11), BLUE), ((18, 13), AQUA),
                 ((15, 10), RED), ((10, 16), YELLOW_I), ((15, 15), BLUE), ((20, 17), RED),
                 ((13, 19), AQUA), ((17, 20), YELLOW_I), ((9, 20), RED), ((22, 21), BLUE),
                 ((7, 24), AQUA), ((12, 23), RED), ((16, 24), BLUE), ((20, 24), YELLOW_I),
                 ((24, 25), RED), ((10, 26), YELLOW_I), ((14, 27), AQUA), ((19, 27), RED),
                 ((4, 27), BLUE), ((26, 27), AQUA)],
    )
    small = _fir_icon(
        16,
        tiers=[(2, 5, 0.5, 2), (4, 8, 1, 4), (7, 12, 2, 6)],
        trunk=(13, 13, 1),
        tip=[(8, 0), (8, 1)],
        baubles=[((7, 4), RED), ((9, 6), YELLOW_I), ((6, 8), BLUE), ((10, 9), AQUA),
                 ((8, 10), RED), ((4, 11), YELLOW_I), ((12, 11), BLUE)],
    )
    write_ico(out / "window_icon.ico", [(32, big), (16, small)])


# --- logo and banner -----------------------------------------------------------------

def _tree_silhouette(cv, x0, y0, w, h):
    """White broad-crowned, spreading tree with a short trunk, fitted to the box."""
    def P(u, v):
        return (x0 + u * w, y0 + v * h)

    white = WHITE
    # crown: overlapping lobes, wider than tall
    lobes = [(0.5, 0.30, 0.30, 0.27), (0.27, 0.40, 0.24, 0.21), (0.73, 0.40, 0.24, 0.21),
             (0.10, 0.55, 0.10, 0.09), (0.90, 0.55, 0.10, 0.09), (0.35, 0.22, 0.18, 0.17),
             (0.65, 0.22, 0.18, 0.17), (0.5, 0.50, 0.30, 0.16), (0.2, 0.56, 0.14, 0.09),
             (0.8, 0.56, 0.14, 0.09), (0.5, 0.12, 0.14, 0.11)]
    for u, v, ru, rv in lobes:
        cx, cy = P(u, v)
        cv.ellipse(cx, cy, ru * w, rv * h, white)
    # trunk with spreading main limbs and a root flare
    trunk = [P(0.455, 1.0), P(0.47, 0.80), P(0.47, 0.64), P(0.53, 0.64), P(0.53, 0.80),
             P(0.545, 1.0)]
    cv.poly(trunk, white)
    cv.poly([P(0.40, 1.0), P(0.47, 0.93), P(0.53, 0.93), P(0.60, 1.0)], white)
    # gaps under the crown showing the limbs
    ground = cv.ground
    for side in (-1, 1):
        gap = bezier(P(0.5 + side * 0.08, 0.70), P(0.5 + side * 0.2, 0.66),
                     P(0.5 + side * 0.34, 0.66), P(0.5 + side * 0.44, 0.64), 20)
        lower = [(x, y + 0.09 * h) for x, y in gap[::-1]]
        cv.poly([tuple(p) for p in gap] + lower, ground)
    for side in (-1, 1):
        limb = [P(0.5 - side * 0.02, 0.76), P(0.5 + side * 0.3, 0.62), P(0.5 + side * 0.3, 0.655),
                P(0.5 + side * 0.03, 0.80)]
        cv.poly(limb, white)


def _text_layer(segments, font_path, box_w, box_h, spacing=0.0, big=8, cover=None):
    """Render coloured text segments, crop to the ink and fit exactly into the box.

    Returns an RGBA image of box_w x box_h. With cover, the index of a
    segment, also returns that segment's ink coverage in the box as a
    (box_h, box_w) array of 0..1, averaged over each pixel's area.
    """
    size = box_h * big
    font = ImageFont.truetype(font_path, size)
    text = "".join(t for t, _ in segments)
    width = int(font.getlength(text) + spacing * big * len(text)) + size
    img = Image.new("RGBA", (width, size * 2), (0, 0, 0, 0))
    ink = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(img)
    d_ink = ImageDraw.Draw(ink)
    x = size // 4
    for k, (part, colour) in enumerate(segments):
        for ch in part:
            d.text((x, size // 2), ch, font=font, fill=colour + (255,))
            if k == cover:
                d_ink.text((x, size // 2), ch, font=font, fill=255)
            x += font.getlength(ch) + spacing * big
    bbox = img.getbbox()
    layer = img.crop(bbox).resize((box_w, box_h), Image.LANCZOS)
    if cover is None:
        return layer
    area = ink.crop(bbox).convert("F").resize((box_w, box_h), Image.BOX)
    return layer, np.asarray(area) / 255.0


def _paste(base, layer, x, y):
    base.alpha_composite(layer, (x, y))


def _site_name(base, x0, y0, w, h):
    """'zerkavo' in white serif lower case with the small yellow dot in the line."""
    dot_w = max(3, round(h * 0.26))
    gap = max(1, round(h * 0.08))
    _paste(base, _text_layer([("zerkavo", WHITE)], SERIF, w - dot_w - gap, h), x0, y0)
    # the dot sits on the baseline, like a full stop
    big = 8
    dot = Image.new("RGBA", (dot_w * big, dot_w * big), (0, 0, 0, 0))
    ImageDraw.Draw(dot).ellipse([0, 0, dot_w * big - 1, dot_w * big - 1], fill=YELLOW + (255,))
    _paste(base, dot.resize((dot_w, dot_w), Image.LANCZOS), x0 + w - dot_w, y0 + h - dot_w)


def _finish128(rgb, path, exact=None):
    idx, pal = quantize(rgb, 128, dither=False)
    if exact is not None:
        idx, pal = _with_exact_colour(idx, pal, *exact)
    write_gif(path, idx, pal, 128)


def _with_exact_colour(idx, pal, colour, where):
    """Give the pixels where `where` is true one palette entry of exactly `colour`.

    The reduction to a palette need not keep that colour. This takes the
    entry nearest to it that no other pixel uses, so every other pixel keeps
    its index and its colour.
    """
    a = np.array(idx, dtype=np.uint8)
    assert where.any()
    used = np.zeros(len(pal), bool)
    used[np.unique(a[~where])] = True
    free = [i for i in range(len(pal)) if not used[i]]
    assert free, "no palette entry to spare"
    k = min(free, key=lambda i: (sum((p - c) ** 2 for p, c in zip(pal[i], colour)), i))
    pal = list(pal)
    pal[k] = colour
    a[where] = k
    return Image.fromarray(a, "L"), pal


def draw_logo(out):
    w, h = 93, 60
    ground = (71, 91, 29)
    cv = Canvas(w, h, 4, ground + (255,))
    cv.ground = ground
    _tree_silhouette(cv, 26, 4, 42, 31)
    img = cv.img.resize((w, h), Image.BOX)
    _site_name(img, 3, 39, 85, 17)
    _finish128(img.convert("RGB"), out / "logo_picture.gif")


def _camera(cv):
    """Black single-lens reflex camera seen from the front, lens towards the viewer."""
    body = (18, 18, 18)
    edge = (70, 70, 68)
    mid = (40, 40, 40)
    # prism hump with the hot shoe
    cv.poly([(421, 11), (426, 5), (445, 5), (450, 11), (452, 18), (419, 18)], edge)
    cv.poly([(422, 12), (427, 6.2), (444, 6.2), (449, 12), (450.5, 18), (420.5, 18)], body)
    cv.poly([(428, 4), (443, 4), (443, 6), (428, 6)], mid)
    # body with rounded corners and the grip on the left
    cv.draw.rounded_rectangle([403 * 4, 16 * 4, 465 * 4 + 3, 58 * 4 + 3], radius=22, fill=edge)
    cv.draw.rounded_rectangle([403.8 * 4, 16.8 * 4, 464.2 * 4, 58.2 * 4], radius=20, fill=body)
    cv.draw.rounded_rectangle([404 * 4, 15 * 4, 415 * 4, 59 * 4 + 3], radius=18, fill=edge)
    cv.draw.rounded_rectangle([404.8 * 4, 15.8 * 4, 414.2 * 4, 59 * 4], radius=16, fill=(26, 26, 26))
    for y in range(22, 56, 3):                   # grip texture
        cv.line([(406, y), (413, y)], (36, 36, 36), 0.6)
    cv.ellipse(409.5, 14.5, 4.5, 1.6, (60, 60, 60))   # shutter release
    cv.ellipse(457, 21, 2.2, 2.2, mid)               # lens release / lamp
    cv.ellipse(457, 21, 1.0, 1.0, (120, 40, 30))
    # lens: barrel rings, front glass with reflections
    cx, cy = 437, 38
    for r, c in ((20.5, (60, 60, 60)), (19.5, (12, 12, 12)), (17.5, (48, 48, 48)),
                 (16.7, (22, 22, 22)), (13.5, (52, 52, 52)), (12.6, (8, 8, 12))):
        cv.ellipse(cx, cy, r, r, c)
    cv.ellipse(cx, cy, 9.5, 9.5, (16, 20, 38))
    cv.ellipse(cx, cy, 5.5, 5.5, (8, 10, 20))
    cv.ellipse(cx - 4.5, cy - 4.5, 3.2, 2.2, (120, 130, 170))
    cv.ellipse(cx + 5, cy + 4, 1.6, 1.2, (90, 60, 120))
    cv.ellipse(cx - 1.5, cy - 7.5, 1.2, 0.8, (200, 200, 220))
    for a in range(0, 360, 12):                  # focus ring grip
        t = math.radians(a)
        p = (cx + 18.5 * math.cos(t), cy + 18.5 * math.sin(t))
        q = (cx + 17.8 * math.cos(t), cy + 17.8 * math.sin(t))
        cv.line([p, q], (70, 70, 70), 0.5)


def draw_banner(out):
    w, h = 472, 64
    ground = (73, 93, 31)
    cv = Canvas(w, h, 4, ground + (255,))
    cv.ground = ground
    _tree_silhouette(cv, 7, 4, 75, 56)
    _camera(cv)
    img = cv.img.resize((w, h), Image.BOX)
    _site_name(img, 98, 7, 144, 27)
    # the sentence, broken after "katılın,"; the line ends run over the camera
    _paste(img, _text_layer([("Fotoğraf yarışmalarına katılın,", WHITE)], SANS_CONDENSED,
                            167, 14, spacing=0.2), 252, 16)
    line, cover = _text_layer([("hem ödül kazanın, hem ", WHITE), ("Velmaris", ORANGE),
                               (" zenginleşsin.", WHITE)], SANS, 322, 14, spacing=0.9, cover=1)
    _paste(img, line, 97, 40)
    # the fully covered pixels of "Velmaris" take the orange itself, which
    # the reduction to 128 colours would otherwise round away
    velmaris = np.zeros((h, w), bool)
    velmaris[40:40 + 14, 97:97 + 322] = cover >= 1.0 - 1e-6
    _finish128(img.convert("RGB"), out / "offline_banner.gif", exact=(ORANGE, velmaris))


def draw_all(out):
    draw_icon(out)
    draw_logo(out)
    draw_banner(out)
    draw_buttons(out)
