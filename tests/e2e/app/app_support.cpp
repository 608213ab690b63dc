/*
 * Supplies the end-to-end tests with a private data folder, an argv, captured error lines, a shell
 * runner and simple measures of pictures and texts. The folder is announced through an environment
 * variable, so programs started with runCommand inherit it too. Destroying an ErrorLog clears the
 * log sink instead of restoring an earlier one, so the lifetimes of two of them must not overlap.
 */
#include "app_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <sys/wait.h>

namespace apptest {

void DataDirFixture::SetUp() {
    // mkdtemp replaces the X characters in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "sf-e2e-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp failed";
    dataDir = pattern;
    const char* old = std::getenv("SF_DATA_DIR");
    // Remembers unset apart from set-but-empty, so that TearDown can restore either state.
    hadDataDir_ = old != nullptr;
    oldDataDir_ = old ? old : "";
    ::setenv("SF_DATA_DIR", dataDir.c_str(), 1);
}

void DataDirFixture::TearDown() {
    if (hadDataDir_)
        ::setenv("SF_DATA_DIR", oldDataDir_.c_str(), 1);
    else
        ::unsetenv("SF_DATA_DIR");
    // With an error code remove_all does not throw, so a leftover file does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// The pointers refer to the strings in the member `words`, so that vector must not change
// afterwards, and a copied CommandLine would still point into its source.
CommandLine::CommandLine(const std::vector<std::string>& w) : words(w) {
    pointers.push_back("sixfronts");
    for (const std::string& s : words)
        pointers.push_back(s.c_str());
}

ErrorLog::ErrorLog() {
    sf::log::setSink(&ErrorLog::sink, this);
}
ErrorLog::~ErrorLog() {
    sf::log::setSink(nullptr, nullptr);
}

void ErrorLog::sink(sf::log::Level level, std::string_view message, void* self) {
    if (level >= sf::log::Level::Error)
        static_cast<ErrorLog*>(self)->lines_.emplace_back(message);
}

std::string ErrorLog::joined() const {
    std::string s;
    for (const std::string& l : lines_)
        s += l + "\n";
    return s;
}

namespace {
std::string readAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
} // namespace

int runCommand(const std::string& command, const std::filesystem::path& dir, std::string& out,
               std::string& err) {
    const std::filesystem::path o = dir / "stdout.txt", e = dir / "stderr.txt";
    // The quotes let the folder's path contain spaces; quoting inside `command` is up to the
    // caller.
    const std::string full = command + " >'" + o.string() + "' 2>'" + e.string() + "'";
    const int status = std::system(full.c_str());
    out = readAll(o);
    err = readAll(e);
    // A command ended by a signal, or a shell that could not be started, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PictureSummary summarise(const sf::render::Image& image) {
    std::set<int> colours;
    // Starting the wrong way round lets the first pixel set both ends. Without pixels hi - lo
    // would be -1, hence the empty test at the end.
    float lo = 1, hi = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const sf::Color c = image.pixel(x, y);
            // Packs three 5-bit channels into one number. The factor 31.99 maps 1.0 to 31; with 32
            // it would spill into the neighbouring channel.
            colours.insert(int(c.r * 31.99f) << 10 | int(c.g * 31.99f) << 5 | int(c.b * 31.99f));
            const float l = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return {int(colours.size()), image.empty() ? 0.0f : hi - lo};
}

int lineCount(const std::string& text) {
    int n = int(std::count(text.begin(), text.end(), '\n'));
    // "a\nb" has one newline but counts as 2 lines; an empty text counts as 0.
    if (!text.empty() && text.back() != '\n')
        ++n;
    return n;
}

} // namespace apptest
