// A callable the machine keeps (a host's idle, output or bell handler)
// without the C++ run-time library: the callable lives inside the object,
// so it must be small, as a lambda capturing a few references is.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace leafwell {

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}  // NOLINT: none, as std::function takes it
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Callback> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
      Callback(F&& f) {  // NOLINT: made from any callable, as std::function is
    Set(std::forward<F>(f));
  }
  Callback(Callback&& other) noexcept { Take(other); }
  Callback& operator=(Callback&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { Reset(); }

  explicit operator bool() const { return call_ != nullptr; }
  R operator()(Args... args) { return call_(storage_, std::forward<Args>(args)...); }

 private:
  static constexpr size_t kStorage = 6 * sizeof(void*);

  template <class F>
  void Set(F&& f) {
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= kStorage && alignof(Stored) <= alignof(std::max_align_t),
                  "capture less, or capture a pointer to what it needs");
    new (storage_) Stored(std::forward<F>(f));
    call_ = [](void* p, Args... args) -> R {
      return (*static_cast<Stored*>(p))(std::forward<Args>(args)...);
    };
    destroy_ = [](void* p) { static_cast<Stored*>(p)->~Stored(); };
    move_ = [](void* to, void* from) { new (to) Stored(std::move(*static_cast<Stored*>(from))); };
  }
  void Take(Callback& other) {
    if (other.call_ == nullptr) return;
    other.move_(storage_, other.storage_);
    call_ = other.call_, destroy_ = other.destroy_, move_ = other.move_;
    other.Reset();
  }
  void Reset() {
    if (destroy_ != nullptr) destroy_(storage_);
    call_ = nullptr;
    destroy_ = nullptr;
    move_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[kStorage];
  R (*call_)(void*, Args...) = nullptr;
  void (*destroy_)(void*) = nullptr;
  void (*move_)(void* to, void* from) = nullptr;
};

}  // namespace leafwell
