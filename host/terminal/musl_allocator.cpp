// The C library's allocator for the program linked against musl, in place
// of musl's own: the program is single-threaded and holds a few dozen
// blocks, most of them for its whole run, and its start-up should touch
// no more pages than it writes. Blocks are powers of two from 32 bytes to
// 128 KiB (a 16-byte header, then the caller's bytes), each size with a
// list of the freed ones, cut from an arena in .bss (whose pages the kernel
// hands over as they are first written) and then from mappings of 1 MiB;
// a larger block is a mapping of its own, unmapped when it is freed, its
// length kept in a small table rather than in a header (so the caller's
// bytes start on the mapping's first page, not 16 bytes into a page that
// holds nothing else). Fresh room is zero (.bss and anonymous mappings
// are), so calloc clears only a block that was used before.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "host/terminal/behind_bss.h"

namespace {

constexpr size_t kHeader = 16;  // keeps the caller's bytes 16-byte aligned
constexpr int kSmallestShift = 5;
constexpr int kLargestShift = 17;
constexpr size_t kLargestBlock = size_t{1} << kLargestShift;
constexpr size_t kChunk = size_t{1} << 20;  // room mapped once the arena is used up
constexpr size_t kPage = 4096;

// The header in front of each block: its size as a power's exponent, or
// the length of its own mapping.
struct Header {
  size_t shift;        // kSmallestShift..kLargestShift; 0 for a mapping
  size_t mapped_size;  // the mapping's length, header included
};
static_assert(sizeof(Header) == kHeader, "the header keeps the block aligned");

struct FreeBlock {
  FreeBlock* next;
};

LEAFWELL_BEHIND_BSS alignas(kPage) unsigned char g_arena[512 * 1024];
unsigned char* g_next = g_arena;                  // fresh room from here ...
unsigned char* g_end = g_arena + sizeof g_arena;  // ... to here
FreeBlock* g_free[kLargestShift + 1] = {};

// The mappings handed out whole, by address; a mapping made while the
// table is full carries a header instead. Only these blocks start on a
// page: the others begin 16 bytes past a multiple of 32.
struct Mapping {
  void* start;
  size_t length;
};
Mapping g_mappings[8] = {};

Mapping* MappingOf(void* block) {
  if (reinterpret_cast<uintptr_t>(block) % kPage != 0) return nullptr;
  for (Mapping& mapping : g_mappings) {
    if (mapping.start == block) return &mapping;
  }
  return nullptr;
}

Header* HeaderOf(void* block) {
  return reinterpret_cast<Header*>(static_cast<unsigned char*>(block) - kHeader);
}

// The smallest power of two that holds size bytes behind the header.
int ShiftFor(size_t size) {
  int shift = kSmallestShift;
  while ((size_t{1} << shift) - kHeader < size) ++shift;
  return shift;
}

void* MapLarge(size_t size, bool& fresh) {
  Mapping* slot = MappingOf(nullptr);  // a free entry of the table, if any
  const size_t length = (size + (slot != nullptr ? 0 : kHeader) + kPage - 1) & ~(kPage - 1);
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  fresh = true;
  if (slot != nullptr) {
    *slot = {mapping, length};
    return mapping;
  }
  auto* header = static_cast<Header*>(mapping);
  header->shift = 0;
  header->mapped_size = length;
  return static_cast<unsigned char*>(mapping) + kHeader;
}

// A block of at least size bytes; fresh when its room was never handed out
// (and so still zero).
void* Allocate(size_t size, bool& fresh) {
  if (size > kLargestBlock - kHeader) {
    if (size > SIZE_MAX - kHeader - kPage) return nullptr;
    return MapLarge(size, fresh);
  }
  const int shift = ShiftFor(size);
  if (FreeBlock* reused = g_free[shift]) {
    g_free[shift] = reused->next;
    fresh = false;
    return reused;
  }
  const size_t block = size_t{1} << shift;
  if (static_cast<size_t>(g_end - g_next) < block) {
    // The arena's rest stays unused: a new chunk of fresh room.
    void* chunk = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED) return nullptr;
    g_next = static_cast<unsigned char*>(chunk);
    g_end = g_next + kChunk;
  }
  auto* header = reinterpret_cast<Header*>(g_next);
  g_next += block;
  header->shift = static_cast<size_t>(shift);
  fresh = true;
  return reinterpret_cast<unsigned char*>(header) + kHeader;
}

size_t Capacity(void* block) {
  if (const Mapping* mapping = MappingOf(block)) return mapping->length;
  const Header* header = HeaderOf(block);
  return header->shift == 0 ? header->mapped_size - kHeader
                            : (size_t{1} << header->shift) - kHeader;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  bool fresh = false;
  void* block = Allocate(size, fresh);
  if (block == nullptr) errno = ENOMEM;
  return block;
}

void free(void* block) {
  if (block == nullptr) return;
  if (Mapping* mapping = MappingOf(block)) {
    munmap(mapping->start, mapping->length);
    *mapping = {};
    return;
  }
  Header* header = HeaderOf(block);
  if (header->shift == 0) {
    munmap(header, header->mapped_size);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = g_free[header->shift];
  g_free[header->shift] = freed;
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  bool fresh = false;
  void* block = Allocate(count * size, fresh);
  if (block == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!fresh) memset(block, 0, count * size);
  return block;
}

void* realloc(void* block, size_t size) {
  if (block == nullptr) return malloc(size);
  const size_t capacity = Capacity(block);
  if (size <= capacity) return block;
  void* grown = malloc(size);
  if (grown == nullptr) return nullptr;  // the old block stays as it was
  memcpy(grown, block, capacity);
  free(block);
  return grown;
}

}  // extern "C"
