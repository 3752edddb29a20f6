"""Regenerate all fourteen pictures into the assets folder.

Usage: /usr/bin/python3 assets/src/draw_all.py
"""

import sys

sys.dont_write_bytecode = True
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import branding  # noqa: E402
import photo  # noqa: E402
import trees  # noqa: E402


def main():
    out = HERE.parent
    branding.draw_all(out)
    trees.draw_all(out)
    photo.draw_all(out)


if __name__ == "__main__":
    main()
