#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end,
// and whole-file reads and writes for fixtures and content roots built by a test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sf::test {

/// Bytes of a whole file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Replaces a file's bytes, making its missing folders first. A write that cannot happen (a parent
/// that is a file, a read-only folder) leaves things as they are: tests check the outcome.
inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class TempDir {
  public:
    /// `prefix` names the folder (prefix-XXXXXX) so that a left-over one says which test made it.
    explicit TempDir(std::string_view prefix = "sf-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Folders made read-only by a test must be writable again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// Writes `bytes` to a file given relative to the folder ("scenes/Field.json"), folders made.
    void write(const std::string& relative, std::string_view bytes) const {
        writeFile(path_ / relative, bytes);
    }
    std::string read(const std::string& relative) const { return readFile(path_ / relative); }

  private:
    std::filesystem::path path_;
};

} // namespace sf::test
