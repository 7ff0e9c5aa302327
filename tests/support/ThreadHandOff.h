// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test doubles that a thread of GLib's calls (umockdev's testbed worker answering the mocked
// nodes, GDBus's worker delivering method calls) are handed to that thread, and back, through
// GLib's own locks, which ThreadSanitizer cannot see: GLib is not built with it. These say at
// both ends that the handover orders what came before it; without ThreadSanitizer they do
// nothing. Nothing else is ordered by them: the doubles still guard what both threads touch.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace corvel::test {

// This thread is done with `object` for now: what it wrote is seen by whoever takes it over.
inline void handOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(object));
#else
    (void)object;
#endif
}

// This thread takes `object` over from the one that last handed it over.
inline void takeOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(object));
#else
    (void)object;
#endif
}

// A callback on GLib's thread: takes the object over for its length and hands it back.
class HandedOver {
  public:
    explicit HandedOver(const void* object) : object_(object) { takeOver(object_); }
    ~HandedOver() { handOver(object_); }
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;

  private:
    const void* object_;
};

}  // namespace corvel::test
