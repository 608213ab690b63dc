#pragma once
// The preference store: ints, floats and strings by key, persisted in one JSON file.
//
// Reads of an absent key give 0, 0.0f or "". A key holds one type at a time; reading it as
// another type gives 0 (or ""). Every change is written through at once, atomically: a temporary
// file beside the store is written, flushed and fsync'd, renamed over the store, and the folder
// is fsync'd, so a crash or kill at any moment leaves either the old or the new file.
// A file that does not parse is moved aside as "<name>.damaged-YYYYmmdd-HHMMSS" (never
// overwritten), reported in the log, and the store starts empty.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace sf {

enum class PrefStatus {
    Ok,
    /// The file was damaged and has been moved aside; the store started empty.
    RecoveredFromDamage,
    /// A write failed (disk full, permissions); the value is kept in memory only.
    WriteFailed,
};

class Preferences {
public:
    /// Opens (or creates on first write) the store at `file`. The folder is created when needed.
    explicit Preferences(std::filesystem::path file);

    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    PrefStatus setInt(const std::string& key, int value);
    PrefStatus setFloat(const std::string& key, float value);
    PrefStatus setString(const std::string& key, const std::string& value);
    PrefStatus deleteKey(const std::string& key);
    /// Removes every entry (and writes the empty store).
    PrefStatus deleteAll();

    /// What opening the file found (Ok or RecoveredFromDamage), or the last write's failure.
    PrefStatus status() const { return status_; }
    const std::filesystem::path& path() const { return file_; }
    /// Path the damaged file was moved to, empty when none was.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }

    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value>& entries() const { return values_; }

private:
    PrefStatus write();
    std::filesystem::path file_;
    std::filesystem::path damagedCopy_;
    std::map<std::string, Value> values_;
    PrefStatus status_ = PrefStatus::Ok;
};

} // namespace sf
