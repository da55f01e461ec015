// LEAFWELL.EXE: the viewer with its book appended, shown in the Windows
// console it runs in. Its own file comes from GetModuleFileNameW.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "codepage/cp437.h"
#include "host/windows/console_app.h"

namespace {

// The running program's path as UTF-8; empty when it cannot be had.
std::string OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), bytes,
                      nullptr, nullptr);
  return utf8;
}

// The command tail as DOS keeps it: what follows the program's name on the
// command line as typed, its blank first, characters as code page 437
// bytes ('?' for those it lacks).
std::string CommandTail() {
  const wchar_t* line = GetCommandLineW();
  // The program's name: quoted, or up to the first blank.
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  std::string tail;
  for (; *line != L'\0'; ++line) {
    const int byte = leafwell::Cp437FromUnicode(static_cast<char32_t>(*line));
    tail += static_cast<char>(byte >= 0x20 ? byte : (*line == L'\t' ? ' ' : '?'));
  }
  return tail;
}

}  // namespace

// The C++ run-time's own handler for an exception nobody catches prints its
// demangled type name, which links the whole demangler (45 KB, a fifth of
// the program). Here such a program ends as by abort(), without the name.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int main() { return leafwell::RunViewerInConsole(OwnPath(), CommandTail()); }
