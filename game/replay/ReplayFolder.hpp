#pragma once
// ReplayFolder: the replays/ folder of the game's data folder, which keeps the replay files of
// the last kKept battles the player started.
//
// Names are "replay-YYYYmmdd-HHMMSS-NNN.json" (UTC; NNN counts up within one second), so they
// sort oldest first. add() writes a new file and then removes the oldest ones beyond kKept; only
// files named like this are ever removed (anything else the folder holds is left alone), and never
// the one just written. Every write is atomic (writeFileAtomically).
#include "replay/ReplayFile.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game::replay {

class ReplayFolder {
  public:
    /// Replay files kept.
    static constexpr std::size_t kKept = 20;
    /// Name of the folder inside the data folder.
    static constexpr const char* kFolderName = "replays";

    explicit ReplayFolder(const std::filesystem::path& dataDir);
    const std::filesystem::path& path() const { return folder_; }

    /// Writes `replay` as a new file and removes the oldest beyond kKept. The new file's path, or
    /// nullopt with `error` set (the folder cannot be made, the disk is full...).
    std::optional<std::filesystem::path> add(const Replay& replay, std::string& error);
    /// Writes `replay` over the file `add` made (the battle's end). False with `error` set.
    bool update(const std::filesystem::path& file, const Replay& replay, std::string& error);
    /// The replay files, oldest first.
    std::vector<std::filesystem::path> list() const;
    /// Whether a file name is one of ours ("replay-YYYYmmdd-HHMMSS-NNN.json").
    static bool isReplayName(const std::string& name);

  private:
    void prune(const std::filesystem::path& keep);
    std::filesystem::path folder_;
};

} // namespace game::replay
