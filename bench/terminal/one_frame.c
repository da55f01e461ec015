/* The benchmark's floor: a statically linked C program (musl) that draws a
 * framed page as the viewer's first frame looks, in one write, on the
 * alternate screen, then waits for a line (the terminal stays in its normal
 * mode): a shaded background, a window with a double frame, a heading, text
 * and a column of links, each in its own colours.
 * Its first frame is what exec, the C library's start-up and one write of
 * such a page cost on this machine, with nothing of a viewer. */
#include <poll.h>
#include <string.h>
#include <unistd.h>

enum { ROWS = 25, COLUMNS = 80, TOP = 5, LEFT = 0, BOTTOM = 18, RIGHT = 76 };

static char frame[16384];
static size_t n;

static void put(const char* text) {
  const size_t length = strlen(text);
  memcpy(frame + n, text, length);
  n += length;
}

int main(void) {
  static const char* const lines[] = {
      "  Leafwell handbook",
      "",
      " This program shows a book: pages of text in framed windows, joined by",
      " links. Choose a link with Tab or the arrow keys and press Enter to follow",
      " it. Page Up goes back. Esc leaves.",
      "",
      "   Reading a book           the screen, keys and mouse",
      "   Writing a book           the source format",
      "   leafbook, the tool       build, check, unpack and more",
      "   Format limits            what every book keeps to",
      "   Installing               the programs, man pages, package",
      "   Markdown import          books from Markdown, flowing text",
  };
  put("\x1b[?1049h\x1b[?25l\x1b[H");
  for (int row = 0; row < ROWS; ++row) {
    if (row > 0) put("\r\n");
    const int inside = row > TOP && row < BOTTOM;
    if (row < TOP || row > BOTTOM) {
      put("\x1b[0;34;40m");
      for (int column = 0; column < COLUMNS; ++column) put("\u2591");
      continue;
    }
    put("\x1b[0;1;37;44m");
    put(row == TOP ? "\u2554" : row == BOTTOM ? "\u255a" : "\u2551");
    const char* text = inside ? lines[row - TOP - 1 < 12 ? row - TOP - 1 : 0] : "";
    const int link = inside && row - TOP - 1 >= 6;
    const int heading = row == TOP + 1;
    size_t length = strlen(text);
    for (int column = LEFT + 1; column < RIGHT; ++column) {
      const size_t at = (size_t)(column - LEFT - 1);
      if (!inside) {
        put("\u2550");
        continue;
      }
      if (at == 0 && heading) put("\x1b[0;1;33;44m");
      if (at == 3 && link) put("\x1b[0;30;46m");
      if (at == 19 && link) put("\x1b[0;37;44m");
      if (at < length) {
        frame[n++] = text[at];
      } else {
        frame[n++] = ' ';
      }
    }
    put("\x1b[0;1;37;44m");
    put(row == TOP ? "\u2557" : row == BOTTOM ? "\u255d" : "\u2551");
    put("\x1b[0;34;40m");
    for (int column = RIGHT + 1; column < COLUMNS; ++column) put("\u2591");
  }
  if (write(STDOUT_FILENO, frame, n) != (ssize_t)n) return 1;
  struct pollfd key = {STDIN_FILENO, POLLIN, 0};
  poll(&key, 1, -1);
  const char end[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  return write(STDOUT_FILENO, end, sizeof end - 1) == (ssize_t)(sizeof end - 1) ? 0 : 1;
}
