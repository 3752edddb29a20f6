"""Drawing helpers: supersampled canvas, bezier curves, tapered strokes."""

import math

import numpy as np
from PIL import Image, ImageDraw


class Canvas:
    """An RGBA layer drawn at `ss` times the final size.

    All coordinates passed in are in final pixels (floats allowed).
    """

    def __init__(self, w, h, ss=4, background=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), background)
        self.draw = ImageDraw.Draw(self.img)

    def _pts(self, pts):
        s = self.ss
        return [(float(x) * s, float(y) * s) for x, y in pts]

    def poly(self, pts, colour):
        if len(pts) >= 3:
            self.draw.polygon(self._pts(pts), fill=_rgba(colour))

    def ellipse(self, cx, cy, rx, ry, colour):
        s = self.ss
        self.draw.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s],
                          fill=_rgba(colour))

    def line(self, pts, colour, width):
        self.draw.line(self._pts(pts), fill=_rgba(colour), width=max(1, round(width * self.ss)),
                       joint="curve")

    def premultiplied(self):
        """Box-filtered (h, w, 4) floats 0..1: colour already multiplied by coverage."""
        a = np.asarray(self.img, dtype=np.float64) / 255.0
        a[..., :3] *= a[..., 3:4]
        s = self.ss
        return a.reshape(self.h, s, self.w, s, 4).mean(axis=(1, 3))

    def composite(self, other):
        """Paint another canvas of the same size over this one."""
        self.img.alpha_composite(other.img)


def _rgba(c):
    c = tuple(int(max(0, min(255, round(v)))) for v in c)
    return c if len(c) == 4 else c + (255,)


def bezier(p0, p1, p2, p3, n=60):
    t = np.linspace(0.0, 1.0, n)[:, None]
    p0, p1, p2, p3 = (np.asarray(p, dtype=float) for p in (p0, p1, p2, p3))
    return ((1 - t) ** 3) * p0 + 3 * ((1 - t) ** 2) * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3


def quad_bezier(p0, p1, p2, n=40):
    t = np.linspace(0.0, 1.0, n)[:, None]
    p0, p1, p2 = (np.asarray(p, dtype=float) for p in (p0, p1, p2))
    return ((1 - t) ** 2) * p0 + 2 * (1 - t) * t * p1 + t * t * p2


def normals(pts):
    d = np.gradient(pts, axis=0)
    ln = np.hypot(d[:, 0], d[:, 1])
    ln[ln == 0] = 1
    d /= ln[:, None]
    return np.stack([-d[:, 1], d[:, 0]], axis=1), d


def arclength(pts):
    seg = np.hypot(*np.diff(pts, axis=0).T)
    return np.concatenate([[0.0], np.cumsum(seg)])


def band(pts, widths, f0, f1):
    """Polygon of the strip between fractions f0..f1 (-1 = left edge, 1 = right edge)."""
    n, _ = normals(pts)
    half = np.asarray(widths, dtype=float)[:, None] / 2.0
    a = pts + n * half * f0
    b = pts + n * half * f1
    return [tuple(p) for p in a] + [tuple(p) for p in b[::-1]]


def taper(n, base=1.0, tip_len=0.25, base_len=0.0, base_min=1.0, tip_power=0.8):
    """Width profile along a stroke: full in the middle, pointed tip."""
    t = np.linspace(0.0, 1.0, n)
    w = np.ones(n) * base
    if tip_len > 0:
        k = np.clip((1.0 - t) / tip_len, 0.0, 1.0)
        w *= k ** tip_power
    if base_len > 0:
        k = np.clip(t / base_len, 0.0, 1.0)
        w *= base_min + (1.0 - base_min) * np.sqrt(k)
    return w


def shaded_stroke(cv, pts, widths, dark, mid, light, light_side=-1.0, highlight=0.35):
    """A rounded body: dark rim, mid body, light band on the lit side."""
    cv.poly(band(pts, widths, -1.0, 1.0), dark)
    cv.poly(band(pts, widths * 0.78, -1.0, 1.0), mid)
    if light is not None:
        c = light_side * 0.35
        cv.poly(band(pts, widths, c - highlight, c + highlight), light)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scale(c, k):
    return tuple(v * k for v in c)


def rotate(v, ang):
    c, s = math.cos(ang), math.sin(ang)
    return np.array([v[0] * c - v[1] * s, v[0] * s + v[1] * c])
