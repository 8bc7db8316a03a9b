"""Reads `tmux capture-pane -p -e` from standard input and prints the colour
lumbasic's half blocks show at picture pixels.

  cell_colours.py WIDTHxHEIGHT COLUMNSxROWS X,Y [X,Y ...]

prints one "r,g,b" line per pixel of a WIDTH x HEIGHT picture shown on a
COLUMNS x ROWS terminal: the picture fills 4:3 of it, centred, two pixel
rows a cell (the upper half the foreground of U+2580, the lower its
background; a space shows its background in both halves).
"""
import re
import sys


def fit(columns, rows):
    width = max(1, min(columns, rows * 8 // 3))
    height = max(1, min(rows, (width * 3 + 4) // 8))
    return (columns - width) // 2, (rows - height) // 2, width, height


def cells(text):
    """(column, row) -> (character, foreground, background)"""
    grid = {}
    fg = bg = None
    for row, line in enumerate(text.split('\n')):
        column = 0
        for token in re.findall(r'\x1b\[[0-9;]*m|.', line):
            if token.startswith('\x1b['):
                params = [int(p) if p else 0 for p in token[2:-1].split(';')]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg = bg = None
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and i + 4 < len(params) and params[i + 1] == 2:
                        colour = tuple(params[i + 2:i + 5])
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                        i += 4
                    i += 1
                continue
            grid[(column, row)] = (token, fg, bg)
            column += 1
    return grid


def main():
    width, height = map(int, sys.argv[1].split('x'))
    columns, rows = map(int, sys.argv[2].split('x'))
    left, top, area_columns, area_rows = fit(columns, rows)
    grid = cells(sys.stdin.read())
    for point in sys.argv[3:]:
        x, y = map(int, point.split(','))
        column = left + x * area_columns // width
        half_row = y * area_rows * 2 // height
        char, fg, bg = grid.get((column, top + half_row // 2), (' ', None, None))
        upper = half_row % 2 == 0
        if char == '\u2580':
            colour = fg if upper else bg
        elif char == '\u2584':
            colour = bg if upper else fg
        elif char == '\u2588':
            colour = fg
        else:
            colour = bg
        print('none' if colour is None else '%d,%d,%d' % colour)


main()
