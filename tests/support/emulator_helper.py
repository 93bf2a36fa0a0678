#!/usr/bin/python3
# One terminal emulator (pyte, or VTE under the X display in DISPLAY) fed over pipes by the
# tests' emulator seam (tests/support/emulator_screen.h). Requests on standard input, one a line:
#   F <n>          then n bytes for the terminal
#   R <cols> <rows>  resize
#   D              dump every cell
# A lettered cell of VTE carries the flag "u": VTE 0.70 reports the colours of its text without
# bold or reverse video, so only the character and the colours' hue can be told there.
# Every request is answered on standard output: "ok\n", "error <text>\n", or for D
# "cells <n>\n" and n bytes, one line a cell, row by row: "<code point> <fg> <bg> <flags>", with
# colours as PC numbers 0-15, -1 the terminal's default, -2 any other colour, and flags "-"
# or any of "b" (bold), "r" (reverse video) and "u".
import copy
import re
import sys
import unicodedata

# The terminal's colour numbers count red, green, yellow, blue; the PC's blue, green, cyan, red.
def pc_from_terminal(index):
    return (index & 0x0A) | ((index & 1) << 2) | ((index & 4) >> 2)


def mended_pyte_screen(pyte):
    # Faults of pyte 0.8 that no terminal has, mended so that pyte's other judgements count: an
    # erase of the display sets only the cells written before (its lines are sparse), a line
    # scrolled in is blank in the default colours instead of the current background, and
    # colours 90-97 are taken as 30-37 with bold, which a later 30-37 does not take back; and
    # a private-mode restore is taken for the margins; CAN is drawn as a character.
    class Screen(pyte.Screen):
        def fill_line(self, y):
            line = self.buffer[y]
            blank = self.cursor.attrs._replace(data=' ')
            for x in range(self.columns):
                line[x] = blank

        def index(self, *args, **kwargs):
            top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
            scrolls = self.cursor.y == bottom
            super().index(*args, **kwargs)
            if scrolls:
                self.fill_line(bottom)

        def reverse_index(self, *args, **kwargs):
            top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
            scrolls = self.cursor.y == top
            super().reverse_index(*args, **kwargs)
            if scrolls:
                self.fill_line(top)

        def erase_in_display(self, how=0, *args, **kwargs):
            if how == 0:
                interval = range(self.cursor.y + 1, self.lines)
            elif how == 1:
                interval = range(self.cursor.y)
            else:
                interval = range(self.lines)
            self.dirty.update(interval)
            for y in interval:
                line = self.buffer[y]
                for x in range(self.columns):
                    line[x] = self.cursor.attrs
            if how == 0 or how == 1:
                self.erase_in_line(how)

        # pyte has no alternate screen: the program's screen (1049, 1047, 47) is kept apart
        # here, and the normal screen comes back as it was when the program leaves it.
        def set_mode(self, *modes, **kwargs):
            if kwargs.get('private') and any(m in (47, 1047, 1049) for m in modes) and self.saved is None:
                self.saved = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
                self.erase_in_display(2)
            super().set_mode(*modes, **kwargs)

        def reset_mode(self, *modes, **kwargs):
            super().reset_mode(*modes, **kwargs)
            if kwargs.get('private') and any(m in (47, 1047, 1049) for m in modes) and self.saved is not None:
                self.buffer, cursor = self.saved
                self.saved = None
                self.cursor.x, self.cursor.y = cursor.x, cursor.y
                self.dirty.update(range(self.lines))

        saved = None

        # CAN and SUB outside a sequence do nothing on a terminal; pyte draws them as
        # characters, so that one waiting at the last column wraps the line.
        def draw(self, data):
            data = data.translate({0x18: None, 0x1A: None})
            if data:
                super().draw(data)

        # CSI ? Pm r restores private modes (xterm's XTRESTORE, which the reader sends at its
        # end); pyte takes it for the margins and fails on the private flag.
        def set_margins(self, *args, **kwargs):
            if kwargs.pop('private', False):
                return
            super().set_margins(*args, **kwargs)

        def select_graphic_rendition(self, *attrs, **kwargs):
            mended, i = [], 0
            while i < len(attrs):
                a = attrs[i]
                if a in (38, 48) and i + 2 < len(attrs) and attrs[i + 1] == 5:
                    mended += attrs[i:i + 3]
                    i += 3
                    continue
                if 90 <= a <= 97:
                    mended += [38, 5, a - 90 + 8]
                elif 100 <= a <= 107:
                    mended += [48, 5, a - 100 + 8]
                else:
                    mended.append(a)
                i += 1
            super().select_graphic_rendition(*mended, **kwargs)
    return Screen


class PyteTerminal:
    def __init__(self, cols, rows, utf8):
        import pyte
        from pyte import graphics
        self.pyte = pyte
        self.screen = mended_pyte_screen(pyte)(cols, rows)
        # Bytes as they come: UTF-8 where the terminal takes it, else each byte a character.
        self.stream = pyte.ByteStream(self.screen) if utf8 else pyte.Stream(self.screen)
        # Without UTF-8 the character sets that ESC ( and ESC ) choose are in force.
        self.stream.use_utf8 = utf8
        self.utf8 = utf8
        names = {}
        for number, name in graphics.FG_ANSI.items():
            if 30 <= number <= 37:
                names[name] = pc_from_terminal(number - 30)
        # 38;5;n below 16 arrives as the 256-colour table's RGB text.
        for n in range(16):
            names.setdefault(graphics.FG_BG_256[n], pc_from_terminal(n & 7) + (n & 8))
        self.names = names

    def feed(self, data):
        if self.utf8:
            self.stream.feed(data)
        else:
            self.stream.feed(data.decode('latin-1'))

    def resize(self, cols, rows):
        self.screen.resize(rows, cols)

    def colour(self, name):
        if name == 'default':
            return -1
        return self.names.get(name, -2)

    def dump(self):
        out = []
        buffer = self.screen.buffer
        for r in range(self.screen.lines):
            line = buffer[r]
            for c in range(self.screen.columns):
                ch = line[c]
                flags = ('b' if ch.bold else '') + ('r' if ch.reverse else '')
                code = ord(ch.data[0]) if ch.data else 32
                out.append('%d %d %d %s' % (code, self.colour(ch.fg), self.colour(ch.bg), flags or '-'))
        return ('\n'.join(out) + '\n').encode()


# The second half of a wide character, in the cells read from VTE.
TAIL = -1


class VteTerminal:
    # Colours set apart from each other, so that the colour VTE reports names its role.
    DEFAULT_FG, DEFAULT_BG, BOLD_FG = (0xfe, 0, 1), (0xfe, 0, 2), (0xfe, 0, 3)

    def __init__(self, cols, rows, utf8):
        import gi
        gi.require_version('Gtk', '3.0')
        gi.require_version('Vte', '2.91')
        from gi.repository import Gtk, Gdk, Pango, Vte
        import cairo
        self.Gtk, self.cairo = Gtk, cairo
        Gtk.init([])
        self.version = (Vte.get_major_version(), Vte.get_minor_version())
        term = Vte.Terminal()
        window = Gtk.Window()
        window.add(term)
        term.set_font(Pango.FontDescription('Monospace 6'))
        term.set_size(cols, rows)
        # An underline that does not blink leaves the top of the cursor's cell in its background.
        term.set_cursor_shape(Vte.CursorShape.UNDERLINE)
        term.set_cursor_blink_mode(Vte.CursorBlinkMode.OFF)

        def rgba(rgb):
            c = Gdk.RGBA()
            c.parse('#%02x%02x%02x' % rgb)
            return c
        self.palette = {}
        colours = []
        for n in range(16):
            rgb = (0x10 * n + 1, 2, 3)
            colours.append(rgba(rgb))
            self.palette[rgb] = pc_from_terminal(n & 7) + (n & 8)
        term.set_colors(rgba(self.DEFAULT_FG), rgba(self.DEFAULT_BG), colours)
        term.set_color_bold(rgba(self.BOLD_FG))
        # Bold in colours 0-7 shows as their bright forms, as terminals that have 8 colours do.
        term.set_bold_is_bright(True)
        self.answers = []
        term.connect('commit', lambda t, text, size: self.answers.append(text))
        window.show_all()
        self.term, self.window = term, window
        # VTE orders right-to-left text for display by itself (the implicit mode of its
        # BiDi support); the other emulators, like most terminals, show text in the order it
        # comes, as the program sends it. Its explicit mode (BDSM reset) shows it so too, and
        # keeps the drawn cells, whose blanks are read off the pixels, in the text's order.
        term.feed(b'\033[8l')
        self.settle()
        # VTE 0.70 gives each character's colours through get_text_range; from 0.72 on the
        # range comes as HTML too, which later versions keep when the other stops working.
        self.Vte = Vte
        self.html = not self.attributes_available()
        if self.html and not hasattr(term, 'get_text_range_format'):
            raise RuntimeError('VTE %d.%d reports no cell colours' % self.version)

    def attributes_available(self):
        # VTE 0.70 gives each character's colours through get_text_range; later versions
        # deprecate that and then give nothing back for it. A written cell must come back with
        # its colours, else this VTE cannot be read here.
        self.term.feed(b'x\r')
        self.settle()
        try:
            result = self.term.get_text_range(0, 0, 0, 1, None, None)
        except TypeError:
            return False
        if not (isinstance(result, tuple) and len(result) == 2):
            return False
        text, attrs = result
        ok = isinstance(text, str) and text.startswith('x') and attrs is not None and len(attrs) > 0
        self.term.feed(b'\033[H\033[2J')
        self.settle()
        return ok

    def settle(self, ask=b''):
        # VTE parses what it is fed from its main loop: a status request behind the bytes is
        # answered once everything before it has been parsed.
        self.answers.clear()
        self.term.feed(ask + b'\033[5n')
        while not any('\033[0n' in a for a in self.answers):
            self.Gtk.main_iteration_do(True)
        while self.Gtk.events_pending():
            self.Gtk.main_iteration_do(False)

    def feed(self, data):
        self.term.feed(data)

    def resize(self, cols, rows):
        # The terminal takes its new size once its window is allocated again: the window is
        # let shrink to its request, and the main loop runs until the size has come through.
        self.term.set_size(cols, rows)
        natural = self.term.get_preferred_size()[1]
        self.window.resize(natural.width, natural.height)
        for _ in range(200000):
            self.Gtk.main_iteration_do(False)
            if self.term.get_column_count() == cols and self.term.get_row_count() == rows:
                break
        self.settle()
        if self.term.get_column_count() != cols or self.term.get_row_count() != rows:
            raise RuntimeError('VTE stayed at %d x %d, not %d x %d' % (
                self.term.get_column_count(), self.term.get_row_count(), cols, rows))

    def role(self, colour):
        return self.role_of_rgb((colour.red >> 8, colour.green >> 8, colour.blue >> 8))

    def role_of_rgb(self, rgb):
        if rgb in self.palette:
            return self.palette[rgb]
        return {self.DEFAULT_FG: 'fg', self.DEFAULT_BG: 'bg', self.BOLD_FG: 'bold'}.get(rgb, 'other')

    def dump(self):
        # The cursor's row on the screen (a position report) against its row in VTE's buffer
        # tells which buffer row is the screen's first, on the normal screen and the other.
        self.settle(b'\033[6n')
        term = self.term
        cols, rows = term.get_column_count(), term.get_row_count()
        report = re.search(r'\033\[(\d+);(\d+)R', ''.join(self.answers))
        if report is None:
            raise RuntimeError('VTE gave no cursor position report')
        top = term.get_cursor_position()[1] - (int(report.group(1)) - 1)
        # The characters and the colours they are drawn in; VTE leaves out the blanks at the
        # end of a line, so the background of every blank is read off the drawn cells.
        chars = [[(32, None, None)] * cols for _ in range(rows)]
        if self.html:
            html = term.get_text_range_format(self.Vte.Format.HTML, top, 0, top + rows - 1, cols)[0]
            self.cells_from_html(html or '', chars)
            text, attrs = '', []
        else:
            text, attrs = term.get_text_range(top, 0, top + rows - 1, cols, None, None)
        at = 0
        for ch in text:
            size = len(ch.encode('utf-8'))
            a = attrs[at] if at < len(attrs) else None
            at += size
            if a is None or ch == '\n' or not (0 <= a.row - top < rows and 0 <= a.column < cols):
                continue
            chars[a.row - top][a.column] = (ord(ch), self.role(a.fore), self.role(a.back))
            # The second half of a wide character is a blank in its colours (its glyph covers
            # the pixels a blank's colour is read from); a character written there after it
            # takes the cell back.
            if unicodedata.east_asian_width(ch) in 'WF' and a.column + 1 < cols:
                chars[a.row - top][a.column + 1] = (TAIL, self.role(a.fore), self.role(a.back))
        width, height = term.get_allocated_width(), term.get_allocated_height()
        surface = self.cairo.ImageSurface(self.cairo.FORMAT_RGB24, width, height)
        term.draw(self.cairo.Context(surface))
        surface.flush()
        pixels, stride = surface.get_data(), surface.get_stride()
        style = term.get_style_context()
        padding = style.get_padding(style.get_state())
        cw, chh = term.get_char_width(), term.get_char_height()

        class Colour:
            pass

        def pixel_at(x, y):
            o = y * stride + x * 4
            return pixels[o + 2], pixels[o + 1], pixels[o]

        # A blank's colour is read off its middle at the top; beside a character that may be
        # wide it is the one most of its pixels have, since a wide character drawn without a
        # font of its own (VTE's box of hex digits) reaches into the cells beside it, at one
        # edge or the other depending on VTE's version.
        def near_wide(col, row):
            return any(0 <= k < cols and chars[row][k][0] >= 0x1100 for k in (col - 2, col - 1, col + 1))

        def pixel_role(col, row):
            left, top = padding.left + col * cw, padding.top + row * chh
            if not near_wide(col, row):
                rgb = pixel_at(left + cw // 2, top + 1)
                c = Colour()
                c.red, c.green, c.blue = rgb[0] << 8, rgb[1] << 8, rgb[2] << 8
                return self.role(c)
            counts = {}
            for y in (top + 1, top + chh // 2, top + chh - 2):
                for x in range(left, left + cw):
                    rgb = pixel_at(x, y)
                    counts[rgb] = counts.get(rgb, 0) + 1
            rgb = max(counts, key=counts.get)
            c = Colour()
            c.red, c.green, c.blue = rgb[0] << 8, rgb[1] << 8, rgb[2] << 8
            return self.role(c)

        out = []
        for r in range(rows):
            for c in range(cols):
                code, fore, back = chars[r][c]
                if code == TAIL:
                    out.append('32 %s' % (self.raw(fore, back) if self.html else
                                          '%d %d u' % (self.index(fore), self.index(back))))
                elif code == 32 or fore is None:
                    out.append('32 %s' % self.raw('fg', pixel_role(c, r)))
                elif self.html:
                    # HTML gives the colours a cell is drawn in, reverse video and bold's
                    # bright colours applied: told back as drawn, as the blanks are.
                    out.append('%d %s' % (code, self.raw(fore, back)))
                else:
                    out.append('%d %d %d u' % (code, self.index(fore), self.index(back)))
        return ('\n'.join(out) + '\n').encode()

    def cells_from_html(self, html, chars):
        # <pre> text, rows split by new lines, each run inside a <font color> for its
        # foreground and a <span style="background-color"> for its background; none where the
        # colour is the terminal's own.
        from html.parser import HTMLParser
        rows, cols = len(chars), len(chars[0]) if chars else 0
        role_of = lambda hexcode: self.role_of_rgb(tuple(int(hexcode[i:i + 2], 16) for i in (1, 3, 5)))
        helper = self

        class Cells(HTMLParser):
            def __init__(self):
                super().__init__(convert_charrefs=True)
                self.stack, self.row, self.col = [], 0, 0

            def handle_starttag(self, tag, attrs):
                a = dict(attrs)
                fore = a.get('color') if tag == 'font' else None
                back = None
                if tag == 'span':
                    m = re.search(r'background-color:\s*(#[0-9a-fA-F]{6})', a.get('style') or '')
                    back = m.group(1) if m else None
                self.stack.append((tag, fore, back))

            def handle_endtag(self, tag):
                for i in range(len(self.stack) - 1, -1, -1):
                    if self.stack[i][0] == tag:
                        del self.stack[i]
                        break

            def handle_data(self, data):
                fore = next((f for _, f, _ in reversed(self.stack) if f), None)
                back = next((b for _, _, b in reversed(self.stack) if b), None)
                for ch in data:
                    if ch == '\n':
                        self.row, self.col = self.row + 1, 0
                        continue
                    wide = unicodedata.east_asian_width(ch) in 'WF'
                    roles = (role_of(fore) if fore else 'fg', role_of(back) if back else 'bg')
                    if self.row < rows and self.col < cols:
                        chars[self.row][self.col] = (ord(ch),) + roles
                    # A wide character takes two columns, its second half a blank.
                    if wide and self.row < rows and self.col + 1 < cols:
                        chars[self.row][self.col + 1] = (TAIL,) + roles
                    self.col += 2 if wide else 1

        Cells().feed(html)

    @staticmethod
    def index(role):
        return role if isinstance(role, int) else (-2 if role == 'other' else -1)

    @staticmethod
    def raw(fore, back):
        # VTE reports the colours a cell is drawn in; told back as colours and attributes: a
        # default foreground drawn as the background is reverse video.
        def fg(role):
            return {'fg': (-1, ''), 'bold': (-1, 'b'), 'bg': (-1, ''), 'other': (-2, '')}.get(role, (role, ''))

        def bg(role):
            return {'bg': -1, 'fg': -1, 'bold': -1, 'other': -2}.get(role, role)
        reverse = back in ('fg', 'bold') or fore == 'bg'
        if reverse:
            f, flags = fg(back)
            b = bg(fore)
            flags += 'r'
        else:
            f, flags = fg(fore)
            b = bg(back)
        return '%d %d %s' % (f, b, flags or '-')


def main():
    kind, cols, rows, utf8 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == '1'
    requests, answers = sys.stdin.buffer, sys.stdout.buffer
    try:
        term = PyteTerminal(cols, rows, utf8) if kind == 'pyte' else VteTerminal(cols, rows, utf8)
    except Exception as e:  # the reason goes to the test, which skips or fails with it
        answers.write(('unavailable %s\n' % str(e).replace('\n', ' ')).encode())
        answers.flush()
        return
    answers.write(b'ready\n')
    answers.flush()
    while True:
        line = requests.readline()
        if not line:
            return
        words = line.split()
        try:
            if words[0] == b'F':
                n = int(words[1])
                data = requests.read(n)
                term.feed(data)
                continue
            if words[0] == b'R':
                term.resize(int(words[1]), int(words[2]))
                answers.write(b'ok\n')
            elif words[0] == b'D':
                cells = term.dump()
                answers.write(b'cells %d\n' % len(cells))
                answers.write(cells)
            else:
                answers.write(b'error unknown request\n')
        except Exception as e:
            answers.write(('error %s\n' % str(e).replace('\n', ' ')).encode())
        answers.flush()


if __name__ == '__main__':
    main()
