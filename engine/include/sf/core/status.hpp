#pragma once
// Status: the result of an operation that can fail at run time for reasons outside the code
// (a missing or malformed content file). Carries one human-readable message naming the cause.
#include <string>
#include <utility>

namespace sf {

class [[nodiscard]] Status {
  public:
    Status() = default;
    static Status ok() { return {}; }
    static Status fail(std::string message) {
        Status s;
        s.ok_ = false;
        s.message_ = std::move(message);
        return s;
    }
    bool isOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty when ok.
    const std::string& message() const { return message_; }

  private:
    bool ok_ = true;
    std::string message_;
};

} // namespace sf
