#include "host/windows/console_session.h"

#include <stdio.h>
#include <string.h>

namespace leafwell {
namespace {

constexpr uint8_t kEscChar = 0x1B, kEscScan = 0x01;
// The BIOS keyboard buffer holds 15 keys; a longer repeat is cut there.
constexpr uint16_t kMaxRepeat = 15;

// The session the control handler restores: there is one per program.
ConsoleSession* volatile g_session = nullptr;

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void Close(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

}  // namespace

ConsoleSession::ConsoleSession(SimulatedPc& pc, const CodePage& page) : pc_(pc), page_(page) {
  input_ = OpenConsole(L"CONIN$");
  user_ = OpenConsole(L"CONOUT$");
  has_console_ = input_ != INVALID_HANDLE_VALUE && user_ != INVALID_HANDLE_VALUE;
  stdout_ = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  stdout_console_ =
      stdout_ != nullptr && stdout_ != INVALID_HANDLE_VALUE && GetConsoleMode(stdout_, &mode) != 0;
  g_session = this;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

ConsoleSession::~ConsoleSession() {
  Restore();
  SetConsoleCtrlHandler(OnControl, FALSE);
  g_session = nullptr;
  Close(own_);
  Close(user_);
  Close(input_);
}

BOOL WINAPI ConsoleSession::OnControl(DWORD event) {
  ConsoleSession* session = g_session;
  // While the book shows, Ctrl+C is a key (processed input is off). Where
  // the console still signals it (wine on a terminal), it is put into the
  // input as the key it is.
  if (event == CTRL_C_EVENT && session != nullptr && session->entered_) {
    INPUT_RECORD key = {};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent = KEY_EVENT_RECORD{TRUE, 1, 'C', 0x2E, {}, LEFT_CTRL_PRESSED};
    key.Event.KeyEvent.uChar.UnicodeChar = 0x03;
    DWORD written = 0;
    WriteConsoleInputW(session->input_, &key, 1, &written);
    return TRUE;
  }
  // Otherwise (Ctrl+C before the book shows, Ctrl+Break, a closed window,
  // log-off, shut-down) the console is put back and the program ends, with
  // the exit code the viewer ends with.
  if (session != nullptr) session->Restore();
  ExitProcess(0);
}

void ConsoleSession::Print(const char* text, size_t length) {
  if (stdout_ == nullptr || stdout_ == INVALID_HANDLE_VALUE) return;
  if (!stdout_console_) {
    while (length > 0) {
      DWORD written = 0;
      const DWORD chunk = length > 0x10000 ? 0x10000 : static_cast<DWORD>(length);
      if (!WriteFile(stdout_, text, chunk, &written, nullptr) || written == 0) return;
      text += written;
      length -= written;
    }
    return;
  }
  // The console takes UTF-16.
  wchar_t wide[256];
  while (length > 0) {
    DWORD count = 0;
    while (length > 0 && count < 256) {
      wide[count++] = static_cast<wchar_t>(ToConsoleText(static_cast<uint8_t>(*text), page_));
      ++text;
      --length;
    }
    DWORD written = 0;
    WriteConsoleW(stdout_, wide, count, &written, nullptr);
  }
}

void ConsoleSession::Bell() {
  if (!has_console_) return;
  DWORD written = 0;
  WriteConsoleW(user_, L"\a", 1, &written, nullptr);
}

void ConsoleSession::Enter() {
  GetConsoleMode(input_, &input_mode_);
  own_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own_ == INVALID_HANDLE_VALUE) {
    has_console_ = false;
    return;
  }
  FitBuffer();
  // Keys as records (no line editing, no echo, Ctrl+C a key), resizes
  // reported; the user's quick edit stays until the viewer takes the mouse.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                             (input_mode_ & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)));
  SetConsoleActiveScreenBuffer(own_);
  InterlockedExchange(&entered_, 1);
}

void ConsoleSession::Restore() {
  if (InterlockedExchange(&entered_, 0) == 0) return;
  SetConsoleActiveScreenBuffer(user_);
  SetConsoleMode(input_, input_mode_ | ENABLE_EXTENDED_FLAGS);
}

void ConsoleSession::Finish() { Restore(); }

void ConsoleSession::FitBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(own_, &info)) return;
  const SHORT columns = pc_.config().columns, rows = pc_.config().rows;
  const SHORT window_columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const SHORT window_rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  // The PC's screen at the top left, the buffer at least as large as the
  // window (the console refuses smaller); no more, so nothing scrolls.
  const COORD size{window_columns > columns ? window_columns : columns,
                   window_rows > rows ? window_rows : rows};
  if (size.X != info.dwSize.X || size.Y != info.dwSize.Y) SetConsoleScreenBufferSize(own_, size);
  // A window smaller than the PC's screen grows to it where the display
  // has room; otherwise the console scrolls.
  if (window_columns < columns || window_rows < rows) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(own_, TRUE, &window);
  }
  shown_count_ = 0;
}

void ConsoleSession::WatchMouseReset() {
  // The viewer talks to the mouse driver only once it has reset it, and
  // only when the book's mouse switch is on: from then on the console's
  // mouse belongs to the PC; before, its own selection keeps working.
  if (mouse_ || !pc_.config().mouse_driver || pc_.stats().mouse_calls == 0) return;
  mouse_ = true;
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
}

void ConsoleSession::Present(bool everything) {
  // The modes this host sets up all fit (80 x 25 and 80 x 50 at most).
  const size_t count = pc_.cell_count();
  if (count > kMaxCells) return;
  pc_.CopyVisibleCells(cells_);
  const uint16_t* cells = cells_;
  const int columns = pc_.config().columns;
  const int rows = static_cast<int>(count) / columns;
  CellRect changed{0, 0, static_cast<int16_t>(columns - 1), static_cast<int16_t>(rows - 1)};
  const bool whole = everything || shown_count_ != count;
  if (whole || ChangedRect(shown_, cells, columns, rows, changed)) {
    const int width = changed.right - changed.left + 1;
    const int height = changed.bottom - changed.top + 1;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const ConsoleCell cell =
            ToConsoleCell(cells[(changed.top + row) * columns + changed.left + column], page_);
        CHAR_INFO& out = out_[static_cast<size_t>(row) * width + column];
        out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
        out.Attributes = cell.attributes;
      }
    }
    SMALL_RECT region{changed.left, changed.top, changed.right, changed.bottom};
    WriteConsoleOutputW(own_, out_, COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                        COORD{0, 0}, &region);
    memcpy(shown_, cells, count * sizeof cells[0]);
    shown_count_ = count;
  }
  const CursorReading cursor = pc_.cursor();
  const bool visible = pc_.cursor_visible();
  if (whole || visible != shown_cursor_visible_ || cursor.start != shown_cursor_.start ||
      cursor.end != shown_cursor_.end) {
    const CONSOLE_CURSOR_INFO info{CursorPercent(cursor.start, cursor.end, pc_.char_height()),
                                   visible};
    SetConsoleCursorInfo(own_, &info);
  }
  if (whole || cursor.row != shown_cursor_.row || cursor.column != shown_cursor_.column) {
    SetConsoleCursorPosition(own_, COORD{cursor.column, cursor.row});
  }
  shown_cursor_ = cursor;
  shown_cursor_visible_ = visible;
}

bool ConsoleSession::DeliverMouse(const MouseAction* actions, int count) {
  for (int i = 0; i < count; ++i) {
    const MouseAction& e = actions[i];
    if (e.kind == MouseAction::Kind::kWheel) {
      pc_.TurnMouseWheel(e.notches);
      continue;
    }
    pc_.MoveMouseToCell(static_cast<uint16_t>(e.column - 1), static_cast<uint16_t>(e.row - 1));
    if (e.kind == MouseAction::Kind::kPress) pc_.SetMouseButton(e.button, true);
    if (e.kind == MouseAction::Kind::kRelease) pc_.SetMouseButton(e.button, false);
  }
  return count > 0;
}

bool ConsoleSession::Deliver(const INPUT_RECORD& record) {
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      const ConsoleKey key{k.bKeyDown != 0,    k.wRepeatCount,      k.wVirtualKeyCode,
                           k.wVirtualScanCode, k.uChar.UnicodeChar, k.dwControlKeyState};
      KeyStroke stroke;
      if (!KeyToBios(key, page_, stroke)) return false;
      const uint16_t repeat = key.repeat == 0           ? 1
                              : key.repeat > kMaxRepeat ? kMaxRepeat
                                                        : key.repeat;
      for (uint16_t i = 0; i < repeat; ++i) pc_.PushKey(stroke.character, stroke.scan);
      return true;
    }
    case MOUSE_EVENT: {
      if (!mouse_) return false;
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      const ConsoleMouse mouse{m.dwMousePosition.X, m.dwMousePosition.Y, m.dwButtonState,
                               m.dwControlKeyState, m.dwEventFlags};
      MouseAction actions[MouseTranslator::kMaxEvents];
      return DeliverMouse(actions, mouse_translator_.Translate(mouse, actions));
    }
    case FOCUS_EVENT: {
      if (!mouse_ || record.Event.FocusEvent.bSetFocus) return false;
      MouseAction actions[MouseTranslator::kMaxEvents];
      return DeliverMouse(actions, mouse_translator_.LoseFocus(actions));
    }
    default:
      return false;
  }
}

void ConsoleSession::Idle() {
  if (!has_console_) {
    if (!told_no_console_) {
      fputs("leafwell: no console to show the pages on\n", stderr);
      told_no_console_ = true;
    }
    // Nothing can be shown or typed: the viewer is led out as by Esc.
    pc_.PushKey(kEscChar, kEscScan);
    return;
  }
  if (!entered_) {
    Enter();
    if (!has_console_) return Idle();
  }
  WatchMouseReset();
  Present(false);
  INPUT_RECORD records[64];
  for (;;) {
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, 64, &count)) {
      // The console is gone: the viewer leaves.
      has_console_ = false;
      return Idle();
    }
    bool delivered = false;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        FitBuffer();
        Present(true);
        continue;
      }
      delivered = Deliver(records[i]) || delivered;
    }
    if (delivered) return;
  }
}

}  // namespace leafwell
