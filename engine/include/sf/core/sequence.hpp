#pragma once
// Timed sequences: C++20 coroutines started by a behaviour and owned by its object.
//
//   sf::Sequence Splash::run() {
//       co_await sf::wait(3.0f);          // 3 s of game time (stretches with the time scale)
//       world().loadScene("Menu");
//   }
//   void Splash::onFirstFrame() { startSequence(run()); }
//
// A sequence runs synchronously inside startSequence() until its first co_await. Then:
//   co_await wait(s)      resumes in the "resumed timed sequences" phase of the first frame whose
//                         game time is at least s seconds after the suspension, never earlier
//                         than the next frame (so wait(0) is one frame); never at time scale 0;
//   co_await nextFrame()  resumes in that phase of the next frame;
//   co_await endOfFrame() resumes in the "end-of-frame sequences" phase of this frame (of the
//                         next frame when already in that phase);
//   co_await other()      runs another sequence to its end, then continues.
// A sequence ends (its frame is destroyed without resuming) when its object is destroyed or
// becomes inactive in the hierarchy, when the behaviour that started it is destroyed, on
// stopAllSequences()/stopSequence(), and when the scene unloads (with the scene's objects).
// Disabling the behaviour does not stop it. Exceptions escaping a sequence are logged and end it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sf {

namespace detail {
struct SequenceEntry;
enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame };
/// Records what the running sequence waits for; `resumeAt` is the coroutine to resume.
void suspendSequence(SequenceEntry* entry, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds);
} // namespace detail

class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        detail::SequenceEntry* entry = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation)
                    return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_)
            h_.destroy();
    }

    bool valid() const { return bool(h_); }
    /// Gives up ownership of the coroutine frame (used by the scheduler).
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a sequence inside another runs it to its end first.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h_.promise().entry = parent.promise().entry;
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().exception)
            std::rethrow_exception(h_.promise().exception);
    }

  private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) noexcept {
        suspendSequence(h.promise().entry, h, kind, seconds);
    }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Suspends for `seconds` of game time (negative counts as 0).
inline detail::WaitAwaiter wait(double seconds) {
    return {detail::WaitKind::Seconds, seconds};
}
/// Suspends until the next frame's resumed-sequence phase.
inline detail::WaitAwaiter nextFrame() {
    return {detail::WaitKind::NextFrame, 0.0};
}
/// Suspends until this frame's end-of-frame phase (after rendering, before destroy requests).
inline detail::WaitAwaiter endOfFrame() {
    return {detail::WaitKind::EndOfFrame, 0.0};
}

/// Identifies a started sequence for stopSequence(); 0 is "none".
using SequenceId = std::uint64_t;

} // namespace sf
