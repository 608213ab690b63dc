#pragma once
// Listeners: callbacks that game code adds to a widget's event at run time (a click handler made
// for one cloned button, say), next to the bindings authored in content. Not cloned, not saved.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace sf::ui {

template <class... A> class Listeners {
  public:
    using Fn = std::function<void(A...)>;

    /// Adds a callback; returns its id for remove().
    int add(Fn fn) {
        entries_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    /// Removes one callback; false when the id is unknown (already removed).
    bool remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    /// Calls every callback in the order added. Works on a copy, so a callback may add or remove
    /// callbacks (changes apply from the next call) or destroy the widget that owns this list.
    void call(A... args) const {
        auto copy = entries_;
        for (const Entry& e : copy)
            if (e.fn)
                e.fn(args...);
    }

  private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

} // namespace sf::ui
