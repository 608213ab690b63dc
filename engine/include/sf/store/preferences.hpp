#pragma once
// The preference store: ints, floats and strings by key, persisted in one JSON file.
//
// Reads of an absent key give 0, 0.0f or "". A key holds one type at a time; reading it as
// another type gives 0 (or ""). Keys and string values are arbitrary UTF-8 (embedded NUL
// included); text that is not valid UTF-8 is refused with InvalidText and changes nothing.
//
// Every change is written through at once, atomically (sf::store::writeFileAtomically,
// atomic_file.hpp): "<name>.tmp-<pid>-<n>" is created beside the store (exclusively, never through a
// symlink), fsync'd, renamed over the store, and the folder is fsync'd, so a crash or kill at any moment
// leaves either the old or the new file (opening the store removes temporaries of processes that are gone). A
// set that changes nothing (same type, same value, file already in step) writes nothing. Preferences::Batch
// groups several changes into one write. A write past the process's file-size limit fails with EFBIG like any
// other failed write (the store ignores SIGXFSZ unless a handler is installed).
//
// File format (UTF-8 JSON; the type of each value is kept):
//
//   {
//     "version": 1,
//     "entries": {
//       "level":  {"int": 5},             // -2147483648 .. 2147483647
//       "volume": {"float": 0.75},        // shortest decimal that reads back as the same float
//       "far":    {"float": "inf"},       // non-finite floats as "inf", "-inf" or "nan"
//       "name":   {"string": "Ankara"}
//     }
//   }
//
// A file that does not parse, or has any other shape (another version, an entry with no or two
// types, an int out of range, a float beyond the float range), is damaged: it is moved aside as
// "<name>.damaged-YYYYmmdd-HHMMSS" (local time; "-2", "-3", ... appended when that name exists, so
// no earlier copy is ever overwritten), reported in the log, and the store starts empty. So is
// anything at the store's path that is neither a regular file nor a folder (a FIFO, a socket, a
// device); it is opened without blocking, so a FIFO never hangs the game. A folder is Unreadable.
//
// Main thread only; one Preferences object per file in the process.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace sf::store {

enum class PrefStatus {
    Ok,
    /// The file was damaged and has been moved aside (damagedCopy()); the store started empty.
    RecoveredFromDamage,
    /// A write failed (disk full, permissions, folder missing and not creatable); the value is
    /// kept in memory only. The next change (or Batch) tries the write again.
    WriteFailed,
    /// The file exists but could not be read (permissions, I/O error, a folder in its place), or it
    /// is damaged and could not be moved aside. It is left untouched: the store starts empty and
    /// keeps every change in memory only (each write returns WriteFailed), so nothing the player
    /// had stored is overwritten by a store that could not see it.
    Unreadable,
    /// The key or the string value is not valid UTF-8; nothing was changed.
    InvalidText,
};

const char* toString(PrefStatus status);

class Preferences {
  public:
    /// Opens the store at `file` and reads it when it exists (no file: an empty store, Ok).
    /// The folder and the file are created on the first write.
    explicit Preferences(std::filesystem::path file);
    /// A store with no file: it starts empty, every change is kept in memory only and reports Ok
    /// (a scratch store, e.g. for a battle watched again, whose writes must not reach the
    /// player's file). path() is empty.
    struct InMemory {};
    explicit Preferences(InMemory);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    /// Each returns Ok once the change is on disk (or inside a Batch: once it is in memory),
    /// WriteFailed when it is in memory only, InvalidText when refused.
    PrefStatus setInt(const std::string& key, int value);
    PrefStatus setFloat(const std::string& key, float value);
    PrefStatus setString(const std::string& key, const std::string& value);
    /// Removing an absent key changes nothing and returns Ok.
    PrefStatus deleteKey(const std::string& key);
    /// Removes every entry (and writes the empty store).
    PrefStatus deleteAll();

    /// WriteFailed while the last write failed, otherwise what opening the file found
    /// (Ok, RecoveredFromDamage or Unreadable).
    PrefStatus status() const;
    /// What opening the file found: Ok, RecoveredFromDamage or Unreadable.
    PrefStatus openStatus() const { return openStatus_; }
    const std::filesystem::path& path() const { return file_; }
    /// Path the damaged file was moved to, empty when none was.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }

    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value>& entries() const { return values_; }

    /// Defers the write-through while it lives: changes made meanwhile go to memory and are
    /// written together, in one atomic write, by commit() or the destructor. A crash before that
    /// keeps the old file whole, so use it for changes that belong together (a settings reset).
    /// Batches nest; the outermost one writes.
    class Batch {
      public:
        explicit Batch(Preferences& prefs);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// Writes now (when anything changed) and ends the batch; later changes write through.
        /// Returns Ok, WriteFailed, or Ok without writing for an inner batch.
        PrefStatus commit();

      private:
        Preferences* prefs_;
    };

  private:
    PrefStatus change(const std::string& key, Value value);
    PrefStatus afterChange();
    PrefStatus write();
    void load();
    void moveAside(const std::string& reason);
    void reportWriteFailure(const char* step, int err);

    std::filesystem::path file_;
    std::filesystem::path damagedCopy_;
    std::map<std::string, Value> values_;
    PrefStatus openStatus_ = PrefStatus::Ok;
    bool lastWriteFailed_ = false;
    bool memoryOnly_ = false; // Unreadable: never touch the file
    bool inMemory_ = false;   // made with InMemory: no file at all
    bool dirty_ = false;      // memory differs from the file
    int batchDepth_ = 0;
    std::set<std::string> reportedFailures_; // "step: errno" already logged
};

} // namespace sf::store
