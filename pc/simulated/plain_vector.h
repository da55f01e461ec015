// Growable arrays and owned text for the simulated PC and the terminal host,
// which link without the C++ run-time library: the C library's allocator
// only, and an allocation that fails ends the program (as running out of
// memory under the standard containers would).
#pragma once

#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace leafwell {

// A vector of trivially copyable elements.
template <class T>
class PlainVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memcpy");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  PlainVector() = default;
  PlainVector(const T* items, size_t count) { append(items, count); }
  PlainVector(std::initializer_list<T> items) { append(items.begin(), items.size()); }
  PlainVector(const PlainVector& other) : PlainVector(other.data_, other.size_) {}
  PlainVector(PlainVector&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  PlainVector& operator=(const PlainVector& other) {
    if (this != &other) {
      clear();
      append(other.data_, other.size_);
    }
    return *this;
  }
  PlainVector& operator=(PlainVector&& other) noexcept {
    if (this != &other) {
      free(data_);
      data_ = other.data_, size_ = other.size_, capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~PlainVector() { free(data_); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void clear() { size_ = 0; }
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    T* grown = static_cast<T*>(realloc(data_, capacity * sizeof(T)));
    if (grown == nullptr) abort();
    data_ = grown;
    capacity_ = capacity;
  }
  // New elements are left as the allocator gives them: for room that is
  // written before it is read (fresh pages the host has not handed over
  // stay untouched).
  void resize_for_overwrite(size_t size) {
    reserve(size);
    size_ = size;
  }
  // Room for count more elements behind the last, grown as append grows,
  // left as the allocator gives it; the caller writes into it and then sets
  // the size with resize_for_overwrite.
  T* room_at_end(size_t count) {
    Grow(size_ + count);
    return data_ + size_;
  }
  // New elements are zeroed.
  void resize(size_t size) {
    Grow(size);
    if (size > size_) memset(static_cast<void*>(data_ + size_), 0, (size - size_) * sizeof(T));
    size_ = size;
  }
  void push_back(const T& item) {
    Grow(size_ + 1);
    data_[size_++] = item;
  }
  void append(const T* items, size_t count) {
    if (count == 0) return;
    Grow(size_ + count);
    memcpy(static_cast<void*>(data_ + size_), items, count * sizeof(T));
    size_ += count;
  }
  // Appends the first count of the N items: all N are copied into room made
  // for them, a short run of varying length in one fixed-size copy.
  template <size_t N>
  void append_prefix(const T (&items)[N], size_t count) {
    Grow(size_ + N);
    memcpy(static_cast<void*>(data_ + size_), items, sizeof items);
    size_ += count;
  }
  // Drops the first count elements.
  void erase_front(size_t count) {
    if (count >= size_) {
      size_ = 0;
      return;
    }
    memmove(static_cast<void*>(data_), data_ + count, (size_ - count) * sizeof(T));
    size_ -= count;
  }

  friend bool operator==(const PlainVector& a, const PlainVector& b) {
    return a.size_ == b.size_ &&
           (a.size_ == 0 || memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
  }

 private:
  void Grow(size_t needed) {
    if (needed > capacity_)
      reserve(needed < 16 ? 16 : needed > 2 * capacity_ ? needed : 2 * capacity_);
  }

  T* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// Bytes, and the text helpers the terminal's output needs.
class ByteBuffer : public PlainVector<char> {
 public:
  using PlainVector<char>::append;
  void append(const char* text) { append(text, strlen(text)); }
  ByteBuffer& operator+=(char c) {
    push_back(c);
    return *this;
  }
  ByteBuffer& operator+=(const char* text) {
    append(text);
    return *this;
  }
};

// A string type of the tools and tests: characters at data(), size() of them.
template <class S>
concept TextLike = requires(const S& s) {
  static_cast<const char*>(s.data());
  s.size();
};

// Text the machine owns (a copy of what it was given), always ended by a
// NUL. Made from a C string or anything with data() and size(), such as a
// std::string, and compared with them, so that tools and tests pass their
// own strings.
class HostText {
 public:
  HostText() { bytes_.push_back('\0'); }
  HostText(const char* text) : HostText(text, text != nullptr ? strlen(text) : 0) {}
  HostText(const char* text, size_t length) {
    bytes_.append(text, length);
    bytes_.push_back('\0');
  }
  template <TextLike S>
  HostText(const S& text) : HostText(text.data(), text.size()) {}

  const char* c_str() const { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size() - 1; }
  bool empty() const { return size() == 0; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char operator[](size_t i) const { return bytes_[i]; }

  void append(const char* text, size_t length) {
    bytes_.resize(bytes_.size() - 1);
    bytes_.append(text, length);
    bytes_.push_back('\0');
  }
  void clear() {
    bytes_.clear();
    bytes_.push_back('\0');
  }

  friend bool operator==(const HostText& a, const HostText& b) {
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size()) == 0;
  }
  friend bool operator==(const HostText& a, const char* b) { return a == HostText(b); }
  template <TextLike S>
  friend bool operator==(const HostText& a, const S& b) {
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size()) == 0;
  }

 private:
  PlainVector<char> bytes_;
};

}  // namespace leafwell
