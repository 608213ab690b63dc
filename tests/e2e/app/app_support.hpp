#pragma once
// Shared pieces of the program's end-to-end tests: a temporary data folder put in SF_DATA_DIR
// (so no test touches a player's progress or log), a command line from a list of words, the
// host's error lines captured, and a summary of a picture.
#include <sf/log.hpp>
#include <sf/render/image.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace apptest {

/// A temporary folder set as SF_DATA_DIR for the life of the fixture (the old value comes back).
class DataDirFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dataDir;

  private:
    std::string oldDataDir_;
    bool hadDataDir_ = false;
};

/// argv for the program: "sixfronts" followed by `words`.
struct CommandLine {
    explicit CommandLine(const std::vector<std::string>& words);
    int argc() const { return int(pointers.size()); }
    const char* const* argv() const { return pointers.data(); }
    std::vector<std::string> words;
    std::vector<const char*> pointers;
};

/// Collects the host's log lines at Error level while alive (and silences nothing).
class ErrorLog {
  public:
    ErrorLog();
    ~ErrorLog();
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    std::string joined() const;

  private:
    static void sink(sf::log::Level level, std::string_view message, void* self);
    std::vector<std::string> lines_;
};

/// Runs a shell command; returns its exit status, with its stdout and stderr in the strings.
int runCommand(const std::string& command, const std::filesystem::path& dir, std::string& out,
               std::string& err);

/// What a picture holds: how many distinct colours (to 1/32 per channel) and how far apart its
/// darkest and brightest pixels are (luminance 0..1).
struct PictureSummary {
    int distinctColours = 0;
    float luminanceSpread = 0;
};
PictureSummary summarise(const sf::render::Image& image);

/// Lines in a text (a final line without a newline counts).
int lineCount(const std::string& text);

} // namespace apptest
