// The few run-time pieces compiled code calls by name: the memory functions
// the compiler emits for copies and clears and the core's byte search (each
// one string instruction where it can: a cycle a byte, where a loop costs
// five), and the hooks of pure virtual calls and delete (the core never
// deletes; the hook only has to exist for the vtables of classes with
// virtual destructors). Built with loop distribution off, so that the loops
// left do not become calls to themselves.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  uint32_t to = reinterpret_cast<uint32_t>(destination);
  uint32_t from = reinterpret_cast<uint32_t>(source);
  asm volatile("rep movsb %%ds:(%%esi), %%es:(%%edi)"
               : "+D"(to), "+S"(from), "+c"(count)
               :
               : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (to < from) {
    while (count--) *to++ = *from++;
  } else {
    while (count--) to[count] = from[count];
  }
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  uint32_t to = reinterpret_cast<uint32_t>(destination);
  asm volatile("rep stosb %%al, %%es:(%%edi)"
               : "+D"(to), "+c"(count)
               : "a"(static_cast<uint8_t>(value))
               : "memory");
  return destination;
}

// The search looks through every coded line of a book for one byte: one
// string instruction per byte instead of a loop.
void* memchr(const void* source, int value, size_t count) {
  if (count == 0) return nullptr;
  uint32_t at = reinterpret_cast<uint32_t>(source);
  uint32_t left = count;
  asm volatile("repne scasb %%es:(%%edi), %%al"
               : "+D"(at), "+c"(left)
               : "a"(static_cast<uint8_t>(value))
               : "cc", "memory");
  // The scan stops one past the byte it matched, or past the last byte.
  auto* last = reinterpret_cast<uint8_t*>(at - 1);
  return *last == static_cast<uint8_t>(value) ? last : nullptr;
}

int memcmp(const void* left, const void* right, size_t count) {
  const auto* a = static_cast<const uint8_t*>(left);
  const auto* b = static_cast<const uint8_t*>(right);
  for (; count; --count, ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

// A pure virtual call is a fault of the program: end it with exit code 255.
[[noreturn]] void __cxa_pure_virtual() {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4CFF)));
  __builtin_unreachable();
}

}  // extern "C"

void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
