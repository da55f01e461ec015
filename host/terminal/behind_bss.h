// Zeroed storage that start-up leaves untouched, placed behind all of
// .bss: GCC's large-data section, which the linker lays out last, so that
// the small variables of the program and the C library share the page
// .data ends in (start-up then writes one page of them, not three). Clang
// would store such a section's zeros in the file: there it is plain .bss.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define LEAFWELL_BEHIND_BSS [[gnu::section(".lbss")]]
#else
#define LEAFWELL_BEHIND_BSS
#endif
