/* The floor under the screen benchmark's figures: a bare C program that takes the terminal
 * with ncursesw as the reader does (colours, keypad, cbreak), shows the first 24 lines of a
 * text in colours over a status line and scrolls them with Down and PgDn, "g" and a line
 * number with Enter, until q or Esc. Whatever it costs, any program on ncursesw costs.
 *   ncurses-floor FILE */
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { PageRows = 24, MaxLines = 100000, LineBytes = 82 };

static char (*Lines)[LineBytes];
static int LineCount;

static void ReadLines(const char *path) {
  FILE *f = fopen(path, "r");
  if (f == NULL) {
    perror(path);
    exit(1);
  }
  Lines = calloc(MaxLines, LineBytes);
  if (Lines == NULL) exit(1);
  char line[4096];
  while (LineCount < MaxLines && fgets(line, sizeof line, f) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    snprintf(Lines[LineCount++], LineBytes, "%.80s", line);
  }
  fclose(f);
}

/* Every row is written whole, padded with spaces in its colours, as the reader's grid has it;
 * ncurses sends only what changed. */
static void Draw(int top) {
  char row[LineBytes];
  attrset(COLOR_PAIR(1));
  for (int r = 0; r < PageRows; ++r) {
    snprintf(row, sizeof row, "%-80s", top + r < LineCount ? Lines[top + r] : "");
    mvaddnstr(r, 0, row, 80);
  }
  attrset(COLOR_PAIR(2));
  const int length = snprintf(row, sizeof row, " Top=%d/%d", top + 1, LineCount);
  memset(row + length, ' ', sizeof row - 1 - (size_t)length);
  row[sizeof row - 1] = '\0';
  mvaddnstr(PageRows, 0, row, 79);
  refresh();
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fputs("usage: ncurses-floor FILE\n", stderr);
    return 2;
  }
  ReadLines(argv[1]);
  setlocale(LC_CTYPE, "");
  if (newterm(NULL, stdout, stdin) == NULL) return 1;
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  idlok(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_BLACK, COLOR_CYAN);
  int top = 0, last = LineCount > PageRows ? LineCount - PageRows : 0;
  for (;;) {
    Draw(top);
    int key = getch();
    if (key == 'q' || key == 27) break;
    if (key == KEY_DOWN) ++top;
    if (key == KEY_NPAGE) top += PageRows;
    if (key == 'g') {
      int number = 0;
      while ((key = getch()) >= '0' && key <= '9') number = number * 10 + key - '0';
      top = number - 1;
    }
    if (top > last) top = last;
    if (top < 0) top = 0;
  }
  endwin();
  return 0;
}
