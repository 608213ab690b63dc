#pragma once
// Parsing JSON text from files that anyone may have edited or damaged: never throws, rejects
// numbers that do not fit a double (1e400) and nesting deeper than a limit, and says where.
// Header only (every module that reads JSON links the JSON library privately).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sf {

/// Deepest nesting of arrays and objects a content or data file may have. Scenes nest two levels
/// per object ("children" array, object entry), so this leaves room for the scene loader's own
/// limit of 256 nested objects while keeping every recursive walk of a value (dump, copy) shallow.
inline constexpr std::size_t kMaxJsonNesting = 1000;

namespace detail {

inline std::string lineColumnAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column > 1 ? column - 1 : 1);
}

/// The library's document builder with a nesting limit and error capture instead of exceptions.
template <class J> class CheckedSax : public nlohmann::detail::json_sax_dom_parser<J> {
    using Base = nlohmann::detail::json_sax_dom_parser<J>;

  public:
    CheckedSax(J& out, std::string_view text, std::size_t maxNesting)
        : Base(out, false), text_(text), maxNesting_(maxNesting) {}

    bool start_object(std::size_t n) {
        if (++depth_ > maxNesting_)
            return tooDeep();
        return Base::start_object(n);
    }
    bool start_array(std::size_t n) {
        if (++depth_ > maxNesting_)
            return tooDeep();
        return Base::start_array(n);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (!error.empty())
            return false;
        std::string what = ex.what();
        // The library's text: "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        auto p = what.find("] ");
        if (p != std::string::npos)
            what = what.substr(p + 2);
        if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>)
            error = "number out of range at " + lineColumnAt(text_, position) + ": " + token +
                    " (expected a finite number within the range of a double)";
        else
            error = "JSON syntax error: " + what;
        return false;
    }

    std::string error;

  private:
    bool tooDeep() {
        if (error.empty())
            error = "arrays and objects nested deeper than " + std::to_string(maxNesting_) + " levels";
        return false;
    }
    std::string_view text_;
    std::size_t maxNesting_;
    std::size_t depth_ = 0;
};

} // namespace detail

/// Whether `value` nests arrays and objects deeper than `limit` levels (walks without recursion,
/// so it is safe on any value; dump() and copies recurse once per level).
template <class J> bool nestingExceeds(const J& value, std::size_t limit) {
    std::vector<std::pair<const J*, std::size_t>> stack{{&value, 0}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        if (!v->is_structured())
            continue;
        if (depth + 1 > limit)
            return true;
        for (const J& child : *v)
            stack.push_back({&child, depth + 1});
    }
    return false;
}

/// Parses `text` into `out`. On failure returns false with `error` set ("JSON syntax error: ...",
/// "number out of range at line L, column C: ...", "arrays and objects nested deeper than ...")
/// and `out` null.
template <class J>
bool parseJsonText(std::string_view text, J& out, std::string& error,
                   std::size_t maxNesting = kMaxJsonNesting) {
    out = J();
    detail::CheckedSax<J> sax(out, text, maxNesting);
    bool ok = false;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        // The library reports through the handler; anything thrown past it still ends here.
        if (sax.error.empty())
            sax.error = std::string("JSON error: ") + e.what();
    }
    if (ok && sax.error.empty())
        return true;
    error = sax.error.empty() ? "JSON syntax error" : sax.error;
    out = J();
    return false;
}

} // namespace sf
