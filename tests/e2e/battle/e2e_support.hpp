#pragma once
// Shared pieces of the battle's end-to-end tests: a temporary folder and a game host over the real
// content folder whose preference store lives in that folder (never the player's).
#include "host/GameHost.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace e2e {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sf-e2e-battle-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

/// A headless game host over the real content, its store in `dir`, with "level" set.
inline std::unique_ptr<game::GameHost> headlessHost(const TempDir& dir, int level = 0) {
    game::GameHostOptions o;
    o.dataDir = dir.path();
    std::string error;
    auto host = game::GameHost::create(o, &error);
    EXPECT_NE(host, nullptr) << error;
    if (host && level != 0)
        host->preferences().setInt("level", level);
    return host;
}

/// The build's content folder.
inline std::filesystem::path contentRoot() {
    return SF_CONTENT_DIR;
}

} // namespace e2e
