// INT 16h over a FIFO the host fills, and idle detection: when the core has
// found the keyboard empty twice in a row with no host input in between, the
// host gets a chance to present the screen and wait (or feed its script).
// The core cannot tell: a key or mouse event simply arrives between polls.
#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr int kEmptyPollsBeforeIdle = 2;

}  // namespace

bool SimulatedPc::KeyWaiting() {
  State& s = *state_;
  ++s.stats.keyboard_polls;
  if (s.KeysWaiting()) {
    s.empty_polls = 0;
    return true;
  }
  if (++s.empty_polls >= kEmptyPollsBeforeIdle) {
    s.empty_polls = 0;
    // Whatever the handler pushes is there for this very poll, as a key
    // typed a moment earlier would be.
    if (s.idle_handler) s.idle_handler();
    return s.KeysWaiting();
  }
  return false;
}

KeyStroke SimulatedPc::ReadKey() {
  State& s = *state_;
  // The BIOS would wait; the host is asked once, and an empty answer reads
  // as a key with both bytes 0.
  if (!s.KeysWaiting() && s.idle_handler) s.idle_handler();
  if (!s.KeysWaiting()) return KeyStroke{0, 0};
  const KeyStroke key = s.keys[s.next_key++];
  if (s.next_key == s.keys.size()) {  // all read: the queue starts afresh
    s.keys.clear();
    s.next_key = 0;
  }
  return key;
}

void SimulatedPc::PushKey(uint8_t character, uint8_t scan) {
  state_->keys.push_back(KeyStroke{character, scan});
  state_->NoteHostInput();
}

size_t SimulatedPc::pending_keys() const { return state_->keys.size() - state_->next_key; }

void SimulatedPc::SetIdleHandler(Callback<void()> handler) {
  state_->idle_handler = std::move(handler);
}

}  // namespace leafwell
