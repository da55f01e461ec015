// CONREC.EXE: prints the console input records it reads, one line each, in
// the console mode the viewer uses, until Ctrl+Q (character 11h) arrives.
// The wine key records of the console input tests were recorded with it,
// under wine in tmux (tmux send-keys, and send-keys -H for raw sequences).
#include <windows.h>

#include <cstdio>

int main() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return 1;
  DWORD saved = 0;
  GetConsoleMode(input, &saved);
  SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
  std::printf("ready\n");
  std::fflush(stdout);
  for (bool done = false; !done;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) break;
    if (count == 0) continue;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      std::printf("key down=%d repeat=%u vk=%02X scan=%02X char=%04X control=%04lX\n",
                  k.bKeyDown ? 1 : 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                  k.uChar.UnicodeChar, k.dwControlKeyState);
      done = k.uChar.UnicodeChar == 0x11;
    } else if (record.EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      std::printf("mouse x=%d y=%d buttons=%lX control=%04lX flags=%lX\n", m.dwMousePosition.X,
                  m.dwMousePosition.Y, m.dwButtonState, m.dwControlKeyState, m.dwEventFlags);
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      std::printf("size %dx%d\n", record.Event.WindowBufferSizeEvent.dwSize.X,
                  record.Event.WindowBufferSizeEvent.dwSize.Y);
    }
    std::fflush(stdout);
  }
  SetConsoleMode(input, saved);
  return 0;
}
