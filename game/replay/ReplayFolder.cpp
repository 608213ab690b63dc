/*
 * Keeps a folder of replays whose names carry a UTC time and a counter, so sorting by name sorts
 * by age. Adding a replay picks the next name for the current second, writes the file, and only
 * then removes the oldest ones beyond the limit. Files with other names are never listed, and so
 * never pruned.
 */
#include "replay/ReplayFolder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace game::replay {

namespace fs = std::filesystem;

namespace {

/// "replay-" + 8 digits + "-" + 6 digits + "-" + 3 digits + ".json".
constexpr std::string_view kPrefix = "replay-";
constexpr std::string_view kSuffix = ".json";
// Adds up to 31 characters.
constexpr std::size_t kNameLength = 7 + 8 + 1 + 6 + 1 + 3 + 5;
/// Files one second may name.
constexpr int kPerSecond = 1000;

} // namespace

ReplayFolder::ReplayFolder(const fs::path& dataDir) : folder_(dataDir / kFolderName) {}

bool ReplayFolder::isReplayName(const std::string& name) {
    if (name.size() != kNameLength || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    for (std::size_t i = kPrefix.size(); i < name.size() - kSuffix.size(); ++i) {
        // The dashes fall at indexes 15 and 22, as in "replay-20270102-102031-004.json".
        const bool dash = i == kPrefix.size() + 8 || i == kPrefix.size() + 15;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

std::vector<fs::path> ReplayFolder::list() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (isReplayName(it->path().filename().string()) && it->is_regular_file(ec))
            out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<fs::path> ReplayFolder::add(const Replay& replay, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // After the newest file of this second, never in a gap an older one left: names sort by age.
    const std::string prefix = fmt::format("replay-{}-", stamp);
    // With 000 and 004 present, n becomes 5. The name check in list() guarantees three digits for
    // stoi. If 999 exists, n is 1000 and the loop below finds no name.
    int n = 0;
    for (const fs::path& f : list()) {
        const std::string name = f.filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            n = std::max(n, std::stoi(name.substr(prefix.size(), 3)) + 1);
    }
    std::error_code ec;
    fs::path file;
    for (; n < kPerSecond; ++n) {
        fs::path candidate = folder_ / fmt::format("replay-{}-{:03}.json", stamp, n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            file = std::move(candidate);
            break;
        }
    }
    if (file.empty()) {
        error = fmt::format("cannot name a new replay file in {}: {} were written this second",
                            folder_.string(), kPerSecond);
        return std::nullopt;
    }
    // A failed write returns before pruning, so no older replay is lost for it.
    if (!update(file, replay, error))
        return std::nullopt;
    prune(file);
    return file;
}

bool ReplayFolder::update(const fs::path& file, const Replay& replay, std::string& error) {
    const sf::store::AtomicWriteResult r = writeReplayFile(file, replay);
    if (!r.ok()) {
        error = r.message(file);
        return false;
    }
    return true;
}

// Walks from the oldest file until kKept remain. `keep` is skipped without a substitute, so one
// extra file can stay. Removal errors are ignored, and such a file is tried again at the next add.
void ReplayFolder::prune(const fs::path& keep) {
    std::vector<fs::path> files = list();
    std::error_code ec;
    for (std::size_t i = 0; files.size() - i > kKept; ++i)
        if (files[i] != keep)
            fs::remove(files[i], ec);
}

} // namespace game::replay
