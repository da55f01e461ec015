// LEAFWELL.EXE: the viewer with its book appended, shown in the Windows
// console it runs in. Its own file comes from GetModuleFileNameW.
#include <windows.h>

#include <cstdlib>

#include "codepage/cp437.h"
#include "host/windows/console_app.h"

namespace {

// The longest path Windows names a module by, in UTF-16 characters; each
// takes at most three bytes of UTF-8. The whole path is handed over, so
// that one too long for the viewer is refused, not cut to another file's.
constexpr DWORD kLongestPath = 32768;

// The command tail: DOS keeps 126 bytes of it; a little more is taken, so
// the machine cuts it where DOS does.
char g_tail[256];

// The running program's path as UTF-8 (allocated for the run); empty when
// it cannot be had.
const char* OwnPath() {
  auto* wide = static_cast<wchar_t*>(malloc(kLongestPath * sizeof(wchar_t)));
  auto* utf8 = static_cast<char*>(malloc(3 * kLongestPath + 1));
  if (wide == nullptr || utf8 == nullptr) return "";
  const DWORD length = GetModuleFileNameW(nullptr, wide, kLongestPath);
  int bytes = 0;
  if (length > 0 && length < kLongestPath) {
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), utf8, 3 * kLongestPath,
                                nullptr, nullptr);
  }
  utf8[bytes > 0 ? bytes : 0] = '\0';
  free(wide);
  return utf8;
}

// The command tail as DOS keeps it: what follows the program's name on the
// command line as typed, its blank first, characters as code page 437
// bytes ('?' for those it lacks).
const char* CommandTail() {
  const wchar_t* line = GetCommandLineW();
  // The program's name: quoted, or up to the first blank.
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  size_t length = 0;
  for (; *line != L'\0' && length < sizeof g_tail - 1; ++line) {
    const int byte = leafwell::Cp437FromUnicode(static_cast<char32_t>(*line));
    g_tail[length++] = static_cast<char>(byte >= 0x20 ? byte : (*line == L'\t' ? ' ' : '?'));
  }
  g_tail[length] = '\0';
  return g_tail;
}

}  // namespace

// The C++ run-time's own handler for an exception nobody catches prints its
// demangled type name, which links the whole demangler (45 KB, a fifth of
// the program). Here such a program ends as by abort(), without the name.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int main() { return leafwell::RunViewerInConsole(OwnPath(), CommandTail()); }
