#!/usr/bin/env python3
"""Draws the home screen's pictures and the application icon as SVG files.

The shapes follow the designer's look: flat fills, the navy and slate of the page
examples, the link blue of the dialogs and a warm gold accent. Portraits are simple
head-and-shoulders silhouettes on soft backgrounds, as on a class composite.
Run it from anywhere; it rewrites the .svg files next to itself.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

NAVY = "#1F2A44"
NAVY_LIGHT = "#34507A"
BLUE = "#6485C3"
GOLD = "#B08D57"
PAPER = "#FBF8F2"

# Photo backgrounds and the silhouettes on them.
BACKS = [("#DCE8F5", "#B9CDE6"), ("#F3E6D3", "#E2CDAE"), ("#E1EEE3", "#C4DCC8"),
         ("#F2DDE1", "#E2BFC6"), ("#E6E1F2", "#CEC6E4"), ("#E4ECEF", "#C7D6DC")]
FIGURES = ["#4A5D7E", "#6B5A4A", "#55705C", "#7A5866", "#5E5884", "#4F6A74"]


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>\n{defs}</defs>\n{body}</svg>\n')


def gradients():
    out = []
    for i, (a, b) in enumerate(BACKS):
        out.append(f'<linearGradient id="bg{i}" x1="0" y1="0" x2="0" y2="1">'
                   f'<stop offset="0" stop-color="{a}"/><stop offset="1" stop-color="{b}"/></linearGradient>\n')
    return "".join(out)


def person(cx, top, w, h, color):
    """Head and shoulders inside a photo of width w and height h (top = photo top)."""
    r = w * 0.2
    hy = top + h * 0.42
    shoulders_top = hy + r * 1.05
    bottom = top + h
    sw = w * 0.42
    return (f'<circle cx="{cx:.2f}" cy="{hy:.2f}" r="{r:.2f}" fill="{color}"/>'
            f'<path d="M {cx - sw:.2f} {bottom:.2f} C {cx - sw:.2f} {shoulders_top + r * 0.2:.2f} '
            f'{cx - sw * 0.55:.2f} {shoulders_top:.2f} {cx:.2f} {shoulders_top:.2f} '
            f'C {cx + sw * 0.55:.2f} {shoulders_top:.2f} {cx + sw:.2f} {shoulders_top + r * 0.2:.2f} '
            f'{cx + sw:.2f} {bottom:.2f} Z" fill="{color}"/>')


def portrait(x, y, w, h, angle, k, shadow=True, border=4, caption=False):
    """A photo print: white border, background, silhouette; optional name line."""
    cap = h * 0.16 if caption else 0
    cx, cy = x + w / 2, y + h / 2
    parts = [f'<g transform="rotate({angle:.2f} {cx:.2f} {cy:.2f})">']
    if shadow:
        parts.append(f'<rect x="{x + 2:.2f}" y="{y + 3:.2f}" width="{w:.2f}" height="{h:.2f}" rx="2" '
                     f'fill="#000000" fill-opacity="0.18"/>')
        parts.append(f'<rect x="{x + 1:.2f}" y="{y + 1.5:.2f}" width="{w:.2f}" height="{h:.2f}" rx="2" '
                     f'fill="#000000" fill-opacity="0.12"/>')
    parts.append(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="2" fill="#FFFFFF"/>')
    pw, ph = w - 2 * border, h - 2 * border - cap
    px, py = x + border, y + border
    i = k % len(BACKS)
    parts.append(f'<rect x="{px:.2f}" y="{py:.2f}" width="{pw:.2f}" height="{ph:.2f}" fill="url(#bg{i})"/>')
    parts.append(person(px + pw / 2, py + ph * 0.06, pw, ph * 0.94, FIGURES[i]))
    if caption:
        lw = pw * (0.5 + 0.3 * ((k * 37) % 10) / 10)
        parts.append(f'<rect x="{px + (pw - lw) / 2:.2f}" y="{py + ph + cap * 0.35:.2f}" width="{lw:.2f}" '
                     f'height="{max(1.6, cap * 0.3):.2f}" rx="1" fill="{NAVY}" fill-opacity="0.55"/>')
    parts.append('</g>\n')
    return "".join(parts)


def side_left():
    w, h = 132, 396
    defs = gradients()
    body = []
    # Prints scattered down the side, as if laid out on a table.
    spots = [(20, 18, 84, -7, 0), (34, 128, 80, 6, 3), (14, 240, 88, -4, 4)]
    for x, y, pw, angle, k in spots:
        body.append(portrait(x, y, pw, pw * 1.28, angle, k, border=6))
    # A small stack of name tiles at the bottom.
    for i in range(3):
        yy = 362 - i * 5
        body.append(f'<rect x="{30 + i * 4}" y="{yy}" width="72" height="20" rx="2" fill="#FFFFFF" '
                    f'stroke="#D5D9E0" stroke-width="1"/>')
    body.append(f'<rect x="{46}" y="{358}" width="40" height="3" rx="1" fill="{NAVY}" fill-opacity="0.6"/>')
    body.append(f'<rect x="{52}" y="{365}" width="28" height="2" rx="1" fill="{GOLD}"/>')
    return svg(w, h, "".join(body), defs)


def side_right():
    w, h = 132, 396
    defs = gradients()
    body = []
    # A team picture: two rows of small figures on a landscape print.
    x, y, pw, ph = 8, 40, 116, 86
    body.append(f'<g transform="rotate(5 {x + pw / 2} {y + ph / 2})">')
    body.append(f'<rect x="{x + 2}" y="{y + 3}" width="{pw}" height="{ph}" rx="2" fill="#000000" fill-opacity="0.2"/>')
    body.append(f'<rect x="{x}" y="{y}" width="{pw}" height="{ph}" rx="2" fill="#FFFFFF"/>')
    body.append(f'<rect x="{x + 5}" y="{y + 5}" width="{pw - 10}" height="{ph - 10}" fill="url(#bg5)"/>')
    body.append(f'<rect x="{x + 5}" y="{y + ph - 24}" width="{pw - 10}" height="19" fill="#C9D8C2"/>')
    for row, (count, fy, size) in enumerate([(6, y + 16, 15), (5, y + 34, 17)]):
        span = (pw - 22) / count
        for i in range(count):
            cx = x + 11 + span * (i + 0.5) + (span / 2 if row == 1 else 0) - (span / 4 if row == 1 else 0)
            body.append(person(cx, fy, size, size * 2.0, FIGURES[(i + row * 2) % len(FIGURES)]))
    body.append('</g>\n')
    # Portrait prints below it.
    body.append(portrait(22, 150, 82, 105, -6, 2, border=6))
    body.append(portrait(30, 262, 78, 100, 7, 5, border=6))
    return svg(w, h, "".join(body), defs)


def icon():
    s = 256
    defs = gradients() + (
        f'<linearGradient id="tile" x1="0" y1="0" x2="1" y2="1">'
        f'<stop offset="0" stop-color="{NAVY_LIGHT}"/><stop offset="1" stop-color="{NAVY}"/></linearGradient>\n')
    body = [f'<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#tile)"/>\n',
            f'<rect x="8" y="8" width="240" height="120" rx="52" fill="#FFFFFF" fill-opacity="0.06"/>\n']
    # A composite sheet with four portraits and a gold title rule.
    body.append(f'<rect x="44" y="40" width="168" height="180" rx="10" fill="{PAPER}"/>\n')
    body.append(f'<rect x="68" y="58" width="120" height="8" rx="3" fill="{GOLD}"/>\n')
    for r in range(2):
        for c in range(2):
            k = [0, 3, 2, 4][r * 2 + c]
            body.append(portrait(62 + c * 70, 80 + r * 68, 62, 60, 0, k, shadow=False, border=0))
    return svg(s, s, "".join(body), defs)


def help_icon():
    return svg(24, 24, (
        f'<circle cx="12" cy="12" r="10" fill="none" stroke="{BLUE}" stroke-width="2"/>'
        f'<path d="M 8.8 9.3 C 8.8 7.4 10.3 6.2 12 6.2 C 13.8 6.2 15.2 7.4 15.2 9.1 C 15.2 10.5 14.3 11.2 13.3 11.8 '
        f'C 12.5 12.3 12.1 12.8 12.1 13.9 L 12.1 14.6" fill="none" stroke="{BLUE}" stroke-width="2" '
        f'stroke-linecap="round"/>'
        f'<circle cx="12.1" cy="17.8" r="1.35" fill="{BLUE}"/>'))


def main():
    for name, text in [("home-side-left.svg", side_left()), ("home-side-right.svg", side_right()),
                       ("kavora.svg", icon()), ("help.svg", help_icon())]:
        with open(os.path.join(HERE, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
