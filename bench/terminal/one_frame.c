/* The benchmark's floor: a statically linked C program that draws one full
 * 80 x 25 frame on the alternate screen in one write and waits for a line
 * (the terminal stays in its normal mode).
 * Its first frame is what exec, the C library's start-up and one write cost
 * on this machine, with nothing of a viewer. */
#include <poll.h>
#include <string.h>
#include <unistd.h>

int main(void) {
  static char frame[8192];
  size_t n = 0;
  const char start[] = "\x1b[?1049h\x1b[0;37;44m\x1b[2J\x1b[H";
  memcpy(frame, start, sizeof start - 1);
  n = sizeof start - 1;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) frame[n++] = (char)('a' + (row + column) % 26);
    if (row < 24) {
      frame[n++] = '\r';
      frame[n++] = '\n';
    }
  }
  if (write(STDOUT_FILENO, frame, n) != (ssize_t)n) return 1;
  struct pollfd key = {STDIN_FILENO, POLLIN, 0};
  poll(&key, 1, -1);
  const char end[] = "\x1b[0m\x1b[?1049l";
  return write(STDOUT_FILENO, end, sizeof end - 1) == (ssize_t)(sizeof end - 1) ? 0 : 1;
}
