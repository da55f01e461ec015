// The few pieces of the C++ run-time that compiled code calls by name, for
// the program linked against musl without libstdc++: new and delete over the
// C library's allocator (an allocation that fails ends the program, as it
// would with the standard library without exceptions), and the hook of a
// pure virtual call.
#include <stdlib.h>

#include <cstddef>
#include <new>

void* operator new(size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == nullptr) abort();
  return block;
}

void* operator new[](size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { free(block); }

void operator delete(void* block, size_t) noexcept { free(block); }

void operator delete[](void* block) noexcept { free(block); }

void operator delete[](void* block, size_t) noexcept { free(block); }

extern "C" void __cxa_pure_virtual() { abort(); }
