"""The blue spruce photograph: a branch of dense silvery-blue needles in front
of an out-of-focus garden (lawn and path at the upper right).

The scene is built in three depth layers at twice the final size; the far
layers are blurred like a shallow depth of field, then the frame gets sensor
grain, a slight vignette and the credit line, and is stored as baseline JPEG.
Only the left 145 columns are shown by the program, so the branch fills the
left and the centre.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from formats import write_jpeg
from shapes import Canvas, bezier, normals, quad_bezier, band, taper

W, H = 250, 188
K = 2                                   # working scale
CREDIT = "Foto: Zerkavo"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LIGHT = np.array([-0.55, -0.83])        # sun from the upper left


def _blur(arr, radius):
    if radius <= 0:
        return arr
    chans = []
    for c in range(arr.shape[2]):
        im = Image.fromarray(np.clip(arr[..., c] * 255, 0, 255).astype(np.uint8), "L")
        chans.append(np.asarray(im.filter(ImageFilter.GaussianBlur(radius)), float) / 255.0)
    return np.stack(chans, axis=2)


def _background(rng):
    w, h = W * K, H * K
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    # sunlit lawn, darker towards the bottom and the left
    lawn = np.array([118.0, 158.0, 64.0])
    shade = np.array([34.0, 58.0, 36.0])
    t = np.clip((xx / w) * 1.2 - (yy / h) * 0.5, 0, 1)
    img = shade + (lawn - shade) * t[..., None]
    grass = rng.normal(0, 1, (h // 4, w // 4))
    grass = np.asarray(Image.fromarray(((grass * 30 + 128).clip(0, 255)).astype(np.uint8))
                       .resize((w, h), Image.BICUBIC), float) / 128.0 - 1.0
    img *= (1.0 + 0.12 * grass)[..., None]
    # a gravel path curving through the upper right
    cx = 330 + (yy / h) * 260 - 40 * np.sin(yy / h * 3.0)
    d = np.abs(xx - cx) / 36.0
    path = np.clip(1.3 - d, 0, 1) * (yy < 250)
    img = img * (1 - path[..., None]) + np.array([198.0, 190.0, 172.0]) * path[..., None]
    # a hedge and shadowed shrubs along the top
    hedge = np.clip(1.0 - (yy - (28 + 18 * np.sin(xx / 47.0))) / 30.0, 0, 1)
    hedge *= np.clip((xx - 180) / 80, 0, 1)
    img = img * (1 - 0.75 * hedge[..., None]) + np.array([30.0, 52.0, 32.0]) * 0.75 * hedge[..., None]
    # the shadowed inside of the tree behind the branch, on the left and below
    inner = np.clip(1.2 - (xx / w) * 1.6 + (yy / h) * 0.6, 0, 1)
    img = img * (1 - 0.85 * inner[..., None]) + np.array([26.0, 40.0, 42.0]) * 0.85 * inner[..., None]
    img = np.asarray(Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))
                     .filter(ImageFilter.GaussianBlur(9)), float)
    # soft highlights of the out-of-focus sunlight
    for _ in range(18):
        x, y = rng.uniform(300, 500), rng.uniform(0, 170)
        r = rng.uniform(5, 11)
        g = np.exp(-(((xx - x) ** 2 + (yy - y) ** 2) / (2 * r * r)))
        img += g[..., None] * np.array([60.0, 60.0, 40.0]) * rng.uniform(0.3, 0.8)
    return img / 255.0


def _shoot(cv, p0, direction, length, rng, tone, density=2.3, needle_len=28.0, width=2.3):
    """One shoot clothed all round with stiff needles pointing forwards."""
    d0 = np.asarray(direction, float)
    d0 /= np.hypot(*d0)
    side = np.array([-d0[1], d0[0]])
    bend = rng.uniform(-0.15, 0.15)
    stem = quad_bezier(p0, p0 + d0 * length * 0.5 + side * bend * length * 0.4,
                       p0 + d0 * length, max(10, int(length / 2)))
    n, d = normals(stem)
    count = int(length * density)
    golden = math.radians(137.508)
    needles = []
    for i in range(count):
        t = i / count
        k = int(t * (len(stem) - 1))
        theta = i * golden + rng.uniform(-0.3, 0.3)
        alpha = math.radians(rng.uniform(40, 75))
        proj = d[k] * math.cos(alpha) + n[k] * math.cos(theta) * math.sin(alpha)
        depth = math.sin(theta)
        ln = needle_len * rng.uniform(0.75, 1.15) * (1.0 - 0.45 * max(0.0, t - 0.75) / 0.25)
        a = stem[k]
        b = a + proj * ln
        mid_pt = (a + b) / 2 + np.array([-proj[1], proj[0]]) * rng.uniform(-1.0, 1.0)
        pts = quad_bezier(a, mid_pt, b, 8)
        lit = float(np.dot(proj / max(np.hypot(*proj), 1e-6), LIGHT))
        needles.append((depth, pts, lit))
    needles.sort(key=lambda e: e[0])
    stem_drawn = False
    for depth, pts, lit in needles:
        if not stem_drawn and depth > -0.2:
            w = np.linspace(3.6, 2.4, len(stem))
            cv.poly(band(stem, w, -1, 1), (120 * tone, 96 * tone, 64 * tone))
            stem_drawn = True
        f = tone * (0.62 + 0.28 * (depth + 1) / 2 + 0.18 * lit + rng.uniform(-0.08, 0.08))
        base = np.array([126.0, 158.0, 176.0]) * f
        dark = np.array([48.0, 72.0, 88.0]) * f
        light = np.minimum(np.array([196.0, 214.0, 226.0]) * (0.7 + 0.3 * f), 255)
        wv = taper(len(pts), width, tip_len=0.35, base_len=0.1, base_min=0.6)
        cv.poly(band(pts, wv, -1, 1), tuple(dark))
        cv.poly(band(pts, wv * 0.7, -1, 1), tuple(base))
        if lit > -0.2:
            cv.poly(band(pts, wv, -0.9, -0.2), tuple(light * (0.8 + 0.2 * lit)))


def _branch(cv, rng, start, direction, length, tone, shoots=7, spread=38, sub_len=(60, 110)):
    d0 = np.asarray(direction, float)
    d0 /= np.hypot(*d0)
    axis = quad_bezier(start, start + d0 * length * 0.5 + np.array([0, -10]), start + d0 * length, 40)
    n, d = normals(axis)
    shoots_list = []
    for j in range(shoots):
        t = 0.12 + 0.8 * j / max(1, shoots - 1) + rng.uniform(-0.04, 0.04)
        k = int(np.clip(t, 0, 1) * (len(axis) - 1))
        s = 1 if j % 2 == 0 else -1
        ang = math.radians(s * rng.uniform(spread - 10, spread + 10))
        c, si = math.cos(ang), math.sin(ang)
        dd = np.array([d[k][0] * c - d[k][1] * si, d[k][0] * si + d[k][1] * c])
        shoots_list.append((axis[k], dd, rng.uniform(*sub_len) * (1.1 - 0.4 * t)))
    cv.poly(band(axis, np.linspace(9.0, 4.0, len(axis)), -1, 1), (86 * tone, 72 * tone, 58 * tone))
    for p, dd, ln in shoots_list:
        _shoot(cv, p, dd, ln, rng, tone * rng.uniform(0.92, 1.05))
    _shoot(cv, axis[-1], d[-1], length * 0.35, rng, tone)


def _layer(rng, branches, tone, radius):
    cv = Canvas(W * K, H * K, 2)
    for start, direction, length, shoots in branches:
        _branch(cv, rng, np.array(start, float), direction, length, tone, shoots)
    pm = cv.premultiplied()
    return _blur(pm, radius)


def draw_photo(path):
    rng = np.random.default_rng(2024)
    img = _background(rng)
    layers = [
        # far: the rest of the tree behind, dark and soft
        ([((-30, 20), (1, -0.2), 250, 6), ((-30, 140), (1, -0.3), 300, 7),
          ((-20, 300), (1, -0.15), 330, 8), ((60, 390), (0.7, -1), 220, 6),
          ((-30, 390), (1, -0.6), 260, 6)], 0.5, 3.5),
        # middle
        ([((-30, 70), (1, 0.05), 260, 7), ((-30, 250), (1, 0.02), 300, 8),
          ((40, 380), (1, -0.7), 220, 6)], 0.78, 1.2),
        # near: the branch in focus, filling the left and the centre
        ([((-20, 175), (1, -0.22), 340, 10), ((-20, 345), (1, -0.38), 270, 7),
          ((-25, 40), (1, 0.25), 200, 5)], 1.0, 0.0),
    ]
    for branches, tone, radius in layers:
        pm = _layer(rng, branches, tone, radius)
        img = img * (1.0 - pm[..., 3:4]) + pm[..., :3]
    out = Image.fromarray(np.clip(img * 255, 0, 255).astype(np.uint8), "RGB")
    out = out.resize((W, H), Image.LANCZOS)
    a = np.asarray(out, float)
    # vignette, grain, and a touch of contrast
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    r = np.hypot((xx - W / 2) / (W / 2), (yy - H / 2) / (H / 2))
    a *= (1.0 - 0.16 * np.clip(r - 0.55, 0, 1) ** 1.5)[..., None]
    a = 255 * ((a / 255) ** 1.05)
    a += rng.normal(0, 3.2, (H, W, 1)) + rng.normal(0, 1.2, (H, W, 3))
    out = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")
    # credit line in the lower right corner
    d = ImageDraw.Draw(out)
    font = ImageFont.truetype(FONT, 8)
    tw = d.textlength(CREDIT, font=font)
    x, y = W - 5 - tw, H - 13
    d.text((x + 1, y + 1), CREDIT, font=font, fill=(20, 24, 20))
    d.text((x, y), CREDIT, font=font, fill=(255, 255, 255))
    write_jpeg(path, out)


def draw_all(out):
    draw_photo(out / "tree_blue_spruce_photo.jpg")
