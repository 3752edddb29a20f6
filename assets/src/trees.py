"""The seven plant pictures shown in the key's picture slots.

Each plant is drawn at four times its size on a transparent layer and
filtered down. GIF transparency is a single bit, so the soft outline is
blended towards black (the slots are black) and every pixel less than half
covered becomes the transparent entry.

A slot shows 145 x 201 pixels from the top-left corner; every subject is kept
inside that area.
"""

import math

import numpy as np
from PIL import Image, ImageFilter

from formats import quantize, write_gif
from shapes import (Canvas, arclength, band, bezier, mix, normals, quad_bezier,
                    rotate, scale, shaded_stroke, taper)

SLOT_W, SLOT_H = 145, 201
TRANSPARENT = 255


def save_tree(cv, path):
    pm = cv.premultiplied()
    opaque = pm[..., 3] >= 0.5
    rgb = np.clip(np.round(pm[..., :3] * 255.0), 0, 255).astype(np.uint8)
    rgb[~opaque] = 0
    idx, pal = quantize(Image.fromarray(rgb, "RGB"), 255, mask=opaque)
    arr = np.array(idx)
    arr[~opaque] = TRANSPARENT
    write_gif(path, Image.fromarray(arr, "L"), pal + [(0, 0, 0)], 256,
              transparent=TRANSPARENT, interlace=True)


def needle(cv, pts, width, dark, mid, light, tip_len=0.18, base_len=0.04,
           light_side=-1.0):
    w = taper(len(pts), width, tip_len=tip_len, base_len=base_len, base_min=0.7)
    shaded_stroke(cv, pts, w, dark, mid, light, light_side=light_side, highlight=0.28)


def curve_from(p0, direction, length, bend, n=24):
    """A gently bent stroke leaving p0; bend > 0 curls to the right."""
    d = np.asarray(direction, dtype=float)
    d /= np.hypot(*d)
    p0 = np.asarray(p0, dtype=float)
    side = np.array([-d[1], d[0]])
    p1 = p0 + d * length * 0.5 + side * bend * length * 0.5
    p2 = p0 + d * length + side * bend * length * 0.25
    return quad_bezier(p0, p1, p2, n)


# --- pine needles in bundles --------------------------------------------------------

def _sheath(cv, base, top, width, rng):
    pts = bezier(base, base + (top - base) * 0.3, base + (top - base) * 0.7, top, 20)
    w = np.linspace(width, width * 0.75, len(pts))
    shaded_stroke(cv, pts, w, (70, 46, 26), (126, 88, 52), (176, 136, 92), highlight=0.25)
    # papery scale edges across the sheath
    n, d = normals(pts)
    for k in (5, 10, 15):
        p = pts[k]
        a = p + n[k] * w[k] * 0.5
        b = p - n[k] * w[k] * 0.5 + d[k] * 1.2
        cv.line([tuple(a), tuple(b)], (82, 56, 32), 0.5)


def _pine_bunch(cv, base, top, tips, rng, colours, width=2.2):
    dark, mid, light = colours
    base = np.asarray(base, float)
    top = np.asarray(top, float)
    up = (top - base) / np.hypot(*(top - base))
    for tip, bend in tips:
        tip = np.asarray(tip, float)
        length = np.hypot(*(tip - top))
        c1 = top + up * length * 0.35
        c2 = tip + (c1 - tip) * 0.45 + np.array([bend, 0.0])
        pts = bezier(top - up * 3, c1, c2, tip, 90)
        k = rng.uniform(0.92, 1.06)
        needle(cv, pts, width, scale(dark, k), scale(mid, k), scale(light, k), tip_len=0.12,
               base_len=0.0)
    _sheath(cv, base, top, width * 2.3, rng)


def draw_needle_bundles(path):
    rng = np.random.default_rng(11)
    cv = Canvas(167, 216)
    pale = ((118, 140, 56), (172, 198, 96), (222, 234, 160))
    # three needles to the upper left and the centre
    _pine_bunch(cv, (47, 198), (50, 183),
                [((7, 20), -6.0), ((30, 5), -3.0), ((70, 9), 4.0)], rng, pale)
    # two needles to the right
    _pine_bunch(cv, (90, 197), (94, 183),
                [((139, 22), 6.0), ((114, 6), 2.0)], rng, pale)
    save_tree(cv, path)


def draw_needle_fascicle(path):
    rng = np.random.default_rng(5)
    cv = Canvas(83, 216)
    colours = ((88, 130, 74), (150, 196, 122), (208, 232, 180))
    _pine_bunch(cv, (40, 198), (41, 180),
                [((10, 8), -10.0), ((45, 3), -2.0), ((73, 12), 9.0)], rng, colours, width=2.4)
    save_tree(cv, path)


# --- the broad leaf --------------------------------------------------------------------

def _leaf_half(side):
    """One half of the blade outline, stalk end to tip, as joined cubic curves."""
    k = 1.0 if side < 0 else 0.95
    cx = 72.0

    def P(x, y):
        return (cx + side * x * k, y)

    segs = [
        (P(0, 19), P(14, 11), P(46, 10), P(58, 36)),
        (P(58, 36), P(67, 56), P(64, 92), P(50, 122)),
        (P(50, 122), P(38, 148), P(18, 170), P(7, 184)),
        (P(7, 184), P(3, 189), P(1, 193), P(0, 197)),
    ]
    return np.concatenate([bezier(*sg, n=160)[:-1] for sg in segs] + [[P(0, 197)]])


def draw_broad_leaf(path):
    W, H, S = 144, 216, 4
    cv = Canvas(W, H, S)
    rng = np.random.default_rng(3)
    y0, y1 = 19.0, 197.0                       # blade base (at the stalk) and tip
    L = y1 - y0

    def mid_x(s):
        return 72.0 + 1.5 * np.sin(np.pi * s)

    halves = {}
    outline = []
    for side in (-1, 1):
        pts = _leaf_half(side)
        pts[:, 0] += 1.5 * np.sin(np.pi * np.clip((pts[:, 1] - y0) / L, 0, 1))
        halves[side] = pts.copy()
        # forward-pointing teeth along the margin
        n, _ = normals(pts)
        n *= -side                                   # make the normal point outwards
        if side < 0:
            n = -n
        arc = arclength(pts)
        saw = (arc / 5.0) % 1.0
        s = (pts[:, 1] - y0) / L
        amp = 2.4 * np.clip((arc - 6.0) / 14.0, 0, 1) * np.clip((1 - s) / 0.08, 0.25, 1)
        outline.append(pts + n * (saw * amp)[:, None])
    left, right = outline
    poly = [tuple(p) for p in left] + [tuple(p) for p in right[::-1]]

    blade = Image.new("L", (W * S, H * S), 0)
    from PIL import ImageDraw
    ImageDraw.Draw(blade).polygon([(x * S, y * S) for x, y in poly], fill=255)

    def half_width(s, side):
        pts = halves[-1] if side < 0 else halves[1]
        ys = y0 + np.clip(s, 0, 1) * L
        order = np.argsort(pts[:, 1])
        return np.abs(np.interp(ys, pts[order, 1], pts[order, 0]) - mid_x(np.clip(s, 0, 1))) + 0.5

    # per-pixel colour of the blade
    yy, xx = np.mgrid[0:H * S, 0:W * S].astype(float) / S
    sp = np.clip((yy - y0) / L, 0.0, 1.0)
    hwl = half_width(sp, -1)
    hwr = half_width(sp, 1)
    dx = xx - mid_x(sp)
    u = np.clip(dx / np.where(dx < 0, hwl, hwr), -1.2, 1.2)
    base = np.array([60.0, 118.0, 36.0])
    tone = 0.84 + 0.24 * np.sqrt(np.clip(1.0 - u * u, 0, 1))
    tone *= np.where(u < 0, 1.08, 0.92)                       # light from the left
    tone *= 1.06 - 0.16 * sp                                   # darker towards the tip
    sheen = 0.6 * np.exp(-(((xx - 46) / 22) ** 2 + ((yy - 62) / 30) ** 2))
    noise = rng.normal(0, 1, (H, W))
    noise = np.asarray(Image.fromarray(((noise * 20 + 128).clip(0, 255)).astype(np.uint8))
                       .resize((W * S, H * S), Image.BICUBIC)
                       .filter(ImageFilter.GaussianBlur(3)), float) / 128.0 - 1.0
    tone *= 1.0 + 0.10 * noise
    edge = np.asarray(blade.filter(ImageFilter.GaussianBlur(10)), float) / 255.0
    rgb = base[None, None, :] * tone[..., None]
    rgb += np.array([40.0, 44.0, 30.0]) * sheen[..., None]
    rgb = rgb * (0.78 + 0.22 * edge[..., None]) + np.array([16.0, 12.0, -6.0]) * (1 - edge[..., None])

    # veins: midrib and side veins arching towards the tip
    veins = Canvas(W, H, S)
    vc = (255, 255, 255)
    ms = np.linspace(0.0, 0.985, 90)
    mid = np.stack([mid_x(ms), y0 + ms * L], axis=1)
    veins.poly(band(mid, np.linspace(2.6, 0.4, len(mid)), -1, 1), vc)
    for side in (-1, 1):
        for s0 in np.linspace(0.05, 0.78, 10):
            s0 = s0 + (0.02 if side > 0 else 0.0)
            p0 = np.array([mid_x(s0), y0 + s0 * L])
            s1 = min(s0 + 0.2, 0.97)
            hw1 = half_width(s1, side) - 3.5
            p3 = np.array([mid_x(s1) + side * hw1, y0 + s1 * L])
            p1 = p0 + np.array([side * hw1 * 0.45, 0.05 * L])
            p2 = p3 - np.array([side * hw1 * 0.12, 0.09 * L])
            pts = bezier(p0, p1, p2, p3, 40)
            veins.poly(band(pts, np.linspace(1.4, 0.3, len(pts)), -1, 1), vc)
            # a fine branch towards the margin from each side vein
            q = pts[22]
            r = q + np.array([side * 6.0, 9.0])
            veins.line([tuple(q), tuple(r)], (255, 255, 255, 120), 0.5)
    vmask = np.asarray(veins.img, float)[..., 3] / 255.0
    groove = np.asarray(Image.fromarray((vmask * 255).astype(np.uint8))
                        .filter(ImageFilter.GaussianBlur(5)), float) / 255.0
    rgb *= (1.0 - 0.25 * np.clip(groove * 1.6 - vmask, 0, 1))[..., None]   # veins sit in grooves
    vein_col = np.array([156.0, 190.0, 92.0]) * (0.85 + 0.15 * tone[..., None])
    rgb = rgb * (1 - 0.8 * vmask[..., None]) + vein_col * (0.8 * vmask[..., None])

    alpha = np.asarray(blade, float)
    img = np.dstack([np.clip(rgb, 0, 255), alpha]).astype(np.uint8)
    cv.img.alpha_composite(Image.fromarray(img, "RGBA"))

    # the stalk, over the blade base
    stalk = bezier((73.0, 0.0), (72.0, 8.0), (72.0, 15.0), (mid_x(0.0), y0 + 5.0), 24)
    shaded_stroke(cv, stalk, np.linspace(3.6, 3.0, len(stalk)), (64, 60, 26), (122, 112, 52),
                  (176, 166, 100))
    save_tree(cv, path)


# --- the scale-leaved sprig ----------------------------------------------------------

def _scale_shoot(cv, pts, w0, w1, rng, light=1.0):
    """An axis clothed in pairs of overlapping scales, drawn tip first."""
    arc = arclength(pts)
    total = arc[-1]
    n, d = normals(pts)
    widths = np.linspace(w0, w1, len(pts))
    green_dark = scale((30, 76, 30), light)
    green = scale((62, 128, 46), light)
    green_light = scale((112, 170, 70), light)
    tip_col = scale((150, 196, 86), light)
    cv.poly(band(pts, widths * 0.9, -1, 1), green_dark)
    step = max(2.0, w0 * 0.8)
    marks = np.arange(total - 0.5, 0.0, -step)
    for k, a in enumerate(marks):
        i = int(np.searchsorted(arc, a))
        i = min(i, len(pts) - 1)
        p, nn, dd, w = pts[i], n[i], d[i], widths[i]
        t = a / total
        col = mix(green, tip_col, max(0.0, t - 0.6) * 1.6)
        lt = mix(green_light, tip_col, max(0.0, t - 0.6))
        j = rng.uniform(0.93, 1.07)
        col, lt = scale(col, j), scale(lt, j)
        length = step * 2.1
        if k % 2 == 0:
            # lateral pair: keeled scales at both edges, tips forward
            for side in (-1, 1):
                b = p + nn * side * w * 0.15
                tip = p + dd * length + nn * side * w * 0.55
                bulge = p + dd * length * 0.45 + nn * side * w * 0.62
                inner = p + dd * length * 0.6 + nn * side * w * 0.1
                cv.poly([tuple(b), tuple(bulge), tuple(tip), tuple(inner)], green_dark)
                b2 = b + dd * 0.2
                cv.poly([tuple(b2), tuple(bulge - nn * side * 0.35), tuple(tip - dd * 0.4),
                         tuple(inner + nn * side * 0.2)], col)
                cv.poly([tuple(b2 + nn * side * w * 0.05), tuple(bulge - nn * side * w * 0.18),
                         tuple(tip - dd * 0.8)], lt)
        else:
            # facial scale: a flat diamond over the axis with a small gland
            b = p
            tip = p + dd * length * 0.95
            l = p + dd * length * 0.45 - nn * w * 0.33
            r = p + dd * length * 0.45 + nn * w * 0.33
            cv.poly([tuple(b), tuple(l), tuple(tip), tuple(r)], green_dark)
            cv.poly([tuple(b + dd * 0.3), tuple(l + nn * 0.25), tuple(tip - dd * 0.4),
                     tuple(r - nn * 0.25)], mix(col, lt, 0.35))
            g = p + dd * length * 0.45
            cv.ellipse(g[0], g[1], w * 0.08, w * 0.12, green_dark)


def _spray(cv, p0, direction, length, w0, w1, level, rng, light):
    """A flattened spray: alternate branchlets to both sides, children drawn first."""
    axis = curve_from(p0, direction, length, rng.uniform(-0.12, 0.12), max(12, int(length)))
    _, d = normals(axis)
    if level < 2:
        spacing = 12.0 if level == 0 else 7.5
        arc = arclength(axis)
        pos = arc[-1] * (0.08 if level == 0 else 0.15)
        side = -1 if rng.uniform() < 0.5 else 1
        children = []
        while pos < arc[-1] - (14.0 if level == 0 else 5.0):
            i = int(np.searchsorted(arc, pos))
            rest = (arc[-1] - pos) / arc[-1]
            if level == 0:
                clen = min(56.0, 10.0 + 50.0 * rest ** 0.9)
                ang = math.radians(rng.uniform(46, 58))
                cw0, cw1 = 6.0, 4.0
            else:
                clen = min(20.0, 4.0 + length * 0.42 * rest)
                ang = math.radians(rng.uniform(44, 56))
                cw0, cw1 = 4.6, 3.2
            cdir = rotate(d[i], side * ang)
            children.append((axis[i], cdir, clen, cw0, cw1))
            side = -side
            pos += spacing * rng.uniform(0.85, 1.15)
        for cp, cdir, clen, cw0, cw1 in children:
            _spray(cv, cp, cdir, clen, cw0, cw1, level + 1, rng, light * rng.uniform(0.9, 1.02))
    _scale_shoot(cv, axis, w0, w1, rng, light)


def draw_scale_leaves(path):
    rng = np.random.default_rng(8)
    cv = Canvas(120, 216)
    _spray(cv, np.array([60.0, 206.0]), np.array([-0.03, -1.0]), 202.0, 8.0, 4.6, 0, rng, 1.0)
    save_tree(cv, path)


# --- spruce shoot with single needles --------------------------------------------------

def _radial_shoot(cv, stem, rng, n_needles, length, width, colours, stem_cols, stem_w,
                  spread=(55, 82), bud=None, back_dark=0.62, bend_amt=0.12, tip_short=True):
    """A shoot set all round with single needles, seen from the side."""
    n, d = normals(stem)
    back, front = [], []
    golden = math.radians(137.508)
    for i in range(n_needles):
        t = 0.02 + 0.95 * i / n_needles
        k = int(t * (len(stem) - 1))
        theta = i * golden + rng.uniform(-0.2, 0.2)
        alpha = math.radians(rng.uniform(*spread))
        proj = d[k] * math.cos(alpha) + n[k] * math.cos(theta) * math.sin(alpha)
        depth = math.sin(theta)
        ln = length * rng.uniform(0.82, 1.1)
        if tip_short and t > 0.8:
            ln *= 1.0 - (t - 0.8) * 2.2
        pl = np.hypot(*proj)
        pts = curve_from(stem[k], proj, ln * pl, bend_amt * np.sign(math.cos(theta)), 14)
        (front if depth > -0.15 else back).append((depth, pts, k))
    dark, mid, light = colours
    for depth, pts, k in sorted(back, key=lambda e: e[0]):
        f = back_dark + 0.2 * (depth + 1)
        needle(cv, pts, width, scale(dark, f), scale(mid, f), scale(light, f * 0.9), tip_len=0.3,
               base_len=0.15)
    sd, sm, sl = stem_cols
    widths = np.linspace(stem_w, stem_w * 0.7, len(stem))
    shaded_stroke(cv, stem, widths, sd, sm, sl)
    # leaf cushions on the stem
    for i in range(0, len(stem), 4):
        p = stem[i] + n[i] * widths[i] * rng.uniform(-0.3, 0.3)
        cv.ellipse(p[0], p[1], 0.5, 0.9, sd)
    for depth, pts, k in sorted(front, key=lambda e: e[0]):
        f = 0.86 + 0.18 * depth + rng.uniform(-0.05, 0.05)
        needle(cv, pts, width, scale(dark, f), scale(mid, f), scale(light, f), tip_len=0.3,
               base_len=0.15)
    if bud is not None:
        p, r = bud
        cv.ellipse(p[0], p[1], r * 0.85, r * 1.2, (78, 48, 24))
        cv.ellipse(p[0] - 0.3, p[1] - 0.2, r * 0.65, r, (140, 96, 56))
        cv.ellipse(p[0] - r * 0.3, p[1] - r * 0.3, r * 0.25, r * 0.4, (200, 160, 110))


def draw_single_needles(path):
    rng = np.random.default_rng(21)
    cv = Canvas(144, 216)
    stem = bezier((70, -3), (64, 60), (82, 125), (76, 186), 200)
    _radial_shoot(cv, stem, rng, 170, 29.0, 2.0,
                  ((40, 78, 74), (82, 132, 124), (150, 190, 184)),
                  ((110, 78, 44), (178, 138, 88), (214, 180, 130)), 4.2,
                  bud=((76.5, 189.0), 3.6))
    save_tree(cv, path)


# --- larch twig with tufts --------------------------------------------------------------

def draw_needle_tufts(path):
    rng = np.random.default_rng(4)
    cv = Canvas(144, 216)
    twig = bezier((147, 2), (112, 50), (70, 120), (34, 196), 200)
    n, d = normals(twig)
    shaded_stroke(cv, twig, np.linspace(3.8, 2.6, len(twig)), (62, 44, 30), (118, 92, 66),
                  (168, 140, 110))
    tufts = []
    for m, t in enumerate((0.08, 0.22, 0.36, 0.5, 0.63, 0.76, 0.88)):
        k = int(t * (len(twig) - 1))
        side = 1 if m % 2 == 0 else -1
        out = n[k] * side
        spur_tip = twig[k] + out * 4.0 + d[k] * 1.0
        tufts.append((twig[k], spur_tip, out, t))
    bright = ((70, 128, 26), (118, 192, 52), (182, 232, 112))
    for base, tip, out, t in tufts:
        # short spur shoot with growth rings
        sp = np.stack([base, (base + tip) / 2, tip])
        shaded_stroke(cv, quad_bezier(*sp, 8), np.full(8, 3.4), (60, 42, 28), (120, 92, 64),
                      (170, 138, 104))
        for r in (0.45, 0.75):
            q = base + (tip - base) * r
            a = q + np.array([-out[1], out[0]]) * 1.7
            b = q - np.array([-out[1], out[0]]) * 1.7
            cv.line([tuple(a), tuple(b)], (70, 50, 34), 0.4)
        ang0 = math.atan2(out[1], out[0])
        needles = []
        count = 46
        for j in range(count):
            ang = ang0 + rng.uniform(-1.9, 1.9)
            depth = rng.uniform(-1, 1)
            ln = rng.uniform(15.0, 27.0) * (0.75 + 0.25 * math.cos(ang - ang0))
            direction = np.array([math.cos(ang), math.sin(ang)])
            pts = curve_from(tip, direction, ln, rng.uniform(-0.25, 0.25) + 0.1 * direction[0], 18)
            needles.append((depth, pts))
        for depth, pts in sorted(needles, key=lambda e: e[0]):
            f = 0.78 + 0.2 * depth
            dark, mid, light = (scale(c, f) for c in bright)
            needle(cv, pts, 1.25, dark, mid, light, tip_len=0.35, base_len=0.1)
        cv.ellipse(tip[0], tip[1], 1.6, 1.6, (96, 72, 48))
    save_tree(cv, path)


# --- fir twig with flat needles in two rows --------------------------------------------

def _flat_needle(cv, base, direction, length, width, rng, f=1.0):
    pts = curve_from(base, direction, length, rng.uniform(-0.08, 0.02) * np.sign(direction[0]), 26)
    t = np.linspace(0, 1, len(pts))
    w = width * np.clip(t / 0.12, 0.35, 1.0) ** 0.7
    tip = np.clip((1 - t) / 0.07, 0, 1)
    w *= np.sqrt(tip) * 0.6 + 0.4 * (tip > 0)
    w[-1] = width * 0.3
    upper = -1.0 if direction[0] > 0 else 1.0
    edge, body, pale, groove = ((46, 66, 54), (100, 134, 110), (150, 176, 156), (64, 90, 72))
    cv.poly(band(pts, w, -1, 1), scale(edge, f))
    cv.poly(band(pts, w * 0.82, -1, 1), scale(body, f))
    cv.poly(band(pts, w, upper * 0.75, upper * 0.25), scale(pale, f))
    cv.poly(band(pts[3:-2], w[3:-2] * 0.16, -1, 1), scale(groove, f))


def draw_flat_needles(path):
    rng = np.random.default_rng(12)
    cv = Canvas(130, 216)
    stem = bezier((65, 210), (66, 150), (61, 80), (63, 24), 180)
    n, d = normals(stem)
    rows = []
    for side in (-1, 1):
        y = 203.0 + (1.8 if side > 0 else 0.0)
        while y > 30:
            k = int(np.argmin(np.abs(stem[:, 1] - y)))
            t = (210 - y) / 186.0
            length = 42.0 * (1 - max(0.0, t - 0.55) * 1.3) + rng.uniform(-3, 2)
            forward = math.radians(rng.uniform(8, 26) + 10 * t)
            direction = np.array([side * math.cos(forward), -math.sin(forward)])
            rows.append((rng.uniform(0, 1), stem[k] + np.array([side * 0.8, 0]), direction,
                         length))
            y -= rng.uniform(3.3, 4.3)
    for depth, base, direction, length in sorted(rows, key=lambda e: e[0]):
        _flat_needle(cv, base, direction, length, 3.3, rng, 0.85 + 0.2 * depth)
    shaded_stroke(cv, stem, np.linspace(4.2, 3.0, len(stem)), (78, 54, 32), (142, 108, 72),
                  (190, 158, 116))
    # buds: a terminal one and two beside it
    for (x, y, r) in ((57.5, 24.5, 3.2), (69.5, 23.5, 3.0), (63.2, 15.5, 4.3)):
        cv.ellipse(x, y, r * 1.02, r, (70, 40, 22))
        cv.ellipse(x - 0.2, y + 0.1, r * 0.86, r * 0.84, (146, 92, 52))
        cv.ellipse(x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.28, (214, 170, 120))
    save_tree(cv, path)


def draw_all(out):
    draw_needle_bundles(out / "tree_needle_bundles.gif")
    draw_broad_leaf(out / "tree_broad_leaf.gif")
    draw_needle_fascicle(out / "tree_needle_fascicle.gif")
    draw_scale_leaves(out / "tree_scale_leaves.gif")
    draw_single_needles(out / "tree_single_needles.gif")
    draw_needle_tufts(out / "tree_needle_tufts.gif")
    draw_flat_needles(out / "tree_flat_needles.gif")
