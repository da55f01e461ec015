/* The benchmark's launcher: runs a program and tells the harness when it was
 * started. The harness forks and execs this first, so that the cost of its
 * own fork and of this exec is not charged to the measured program.
 *
 *     launch FD PROGRAM ARG...
 *
 * writes the CLOCK_MONOTONIC time in nanoseconds, as decimal digits, to file
 * descriptor FD immediately before the execve of PROGRAM; FD is closed by
 * the exec, so the program never sees it. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: launch FD PROGRAM ARG...\n", stderr);
    return 2;
  }
  const int fd = atoi(argv[1]);
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return 2;
  char text[32];
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int length =
      snprintf(text, sizeof text, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  if (write(fd, text, (size_t)length) != length) return 2;
  execve(argv[2], argv + 2, environ);
  perror("launch: execve");
  return 127;
}
