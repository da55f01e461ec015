// leafbook's allocator asked for the processor's large pages before anything
// allocates. A 1 MB Markdown build touches some 30 MB of fresh memory, and
// faulting it in 4 KiB at a time took about a fifth of the build. The heap's
// first segment is made by the first malloc, which the C++ library makes
// while it loads, before main or any constructor of ours; functions in the
// program's pre-initialisation array run before every library's
// initialisation, so the option set there holds for that segment too.
// Where the kernel has no large pages the allocator falls back to ordinary
// ones, and running out of memory stays the same.
#include <mimalloc.h>

namespace {

void AskForLargePages(int, char**, char**) { mi_option_set(mi_option_large_os_pages, 1); }

[[gnu::used,
  gnu::section(".preinit_array")]] void (*const kAskForLargePages)(int, char**,
                                                                   char**) = AskForLargePages;

}  // namespace
