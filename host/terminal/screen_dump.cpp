#include "host/terminal/screen_dump.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "host/terminal/attribute_sgr.h"
#include "pc/simulated/plain_vector.h"

namespace leafwell {
namespace {

void AppendHex(ByteBuffer& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

}  // namespace

void DumpScreen(const char* path, const uint16_t* cells, size_t count, int columns, int cursor_row,
                int cursor_column, bool cursor_visible, const KeysGiven& keys) {
  ByteBuffer text;
  text += "cursor ";
  AppendNumber(text, static_cast<unsigned>(cursor_row));
  text += ' ';
  AppendNumber(text, static_cast<unsigned>(cursor_column));
  text += cursor_visible ? " 1\nkeys " : " 0\nkeys ";
  AppendNumber(text, keys.count);
  text += ' ';
  AppendHex(text, keys.character, 2);
  text += ' ';
  AppendHex(text, keys.scan, 2);
  text += '\n';
  for (size_t i = 0; i < count; ++i) {
    AppendHex(text, cells[i], 4);
    text += (i + 1) % static_cast<size_t>(columns) == 0 ? '\n' : ' ';
  }
  // Written beside and renamed, so a reader never sees half a frame.
  ByteBuffer partial;
  partial += path;
  partial += ".part";
  partial += '\0';
  const int fd = open(partial.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (close(fd) == 0 && written) rename(partial.data(), path);
}

}  // namespace leafwell
