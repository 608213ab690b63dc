/*
 * Keeps typed key/value preferences in memory and mirrors them to a JSON file. The constructor
 * loads the file: a damaged one is renamed aside and the store starts empty, while one that cannot
 * be read or moved is left alone and the store works from memory. Setters and deletions pass
 * through afterChange(), which writes the whole map atomically unless a Batch is open. The dirty_
 * flag stays set until a write succeeds, so a later change retries a failed one. Getters read just
 * the map and do not touch the disk.
 */
#include <sf/store/preferences.hpp>

#include <sf/log.hpp>
#include <sf/store/atomic_file.hpp>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sf::store {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// parseStore() rejects a file with any other version, and load() then moves that file aside as
// damaged. Raising this number therefore needs code that still reads the old one.
constexpr int kFormatVersion = 1;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. NUL is allowed (JSON
// escapes it).
bool validUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned c = *p++;
        if (c < 0x80)
            continue;
        int extra;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // The text ends in the middle of a sequence.
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i) {
            unsigned k = *p++;
            if ((k & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (k & 0x3F);
        }
        // Smallest code point that needs each number of continuation bytes, indexed by extra. The
        // bytes C0 80 decode to 0, which is below 0x80, so they are refused as overlong.
        static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

// Decides whether a set is a real change. The types must match too: int 1 and float 1.0 differ, so
// storing one over the other is written out.
bool sameValue(const Preferences::Value& a, const Preferences::Value& b) {
    if (a.index() != b.index())
        return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise: 0.0 and -0.0 differ, a NaN equals itself.
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// JSON has no numbers for NaN and the infinities, so they travel as strings that floatFromJson()
// turns back. Every NaN is written alike, without its sign or payload.
json floatToJson(float f) {
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    // float -> double is exact and the serializer prints the shortest decimal that reads back as
    // the same double, so the float comes back bit for bit.
    return static_cast<double>(f);
}

// Returns false when `j` is not a float value of this format.
bool floatFromJson(const json& j, float& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    if (!j.is_number())
        return false;
    double d = j.get<double>();
    // Checked before the cast, because converting a double outside float's range is undefined
    // behaviour. 1e39 is refused instead of becoming infinity.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool intFromJson(const json& j, int& out) {
    // The parser stores non-negative integers as unsigned and is_number_integer() is true for
    // those as well, so this case comes first. Comparing as 64-bit refuses 3000000000 where a
    // plain cast to int would give a wrong number. A number written as 1.0 is a float to the
    // parser and is refused.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max()))
            return false;
        out = int(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return false;
        out = int(i);
        return true;
    }
    return false;
}

// Parses the whole file; on failure says why in `why` and returns false.
bool parseStore(const std::string& text, std::map<std::string, Preferences::Value>& out, std::string& why) {
    // With exceptions off, a syntax error comes back as a discarded value.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        why = text.empty() ? "the file is empty" : "the file is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kFormatVersion) {
        why = fmt::format("\"version\" is not {}", kFormatVersion);
        return false;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) {
        why = "\"entries\" is not an object";
        return false;
    }
    // One bad entry rejects the whole file. Entries read before it are already in `out` by then,
    // so the caller must drop `out` when this returns false.
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const json& e = it.value();
        // The single member's name is the type tag, as in "volume": {"float": 0.5}. The tag keeps
        // int 1 and float 1 apart, which a bare JSON number might not.
        if (!e.is_object() || e.size() != 1) {
            why =
                fmt::format("entry \"{}\" is not an object with exactly one of int, float, string", it.key());
            return false;
        }
        const std::string& type = e.begin().key();
        const json& v = e.begin().value();
        if (type == "int") {
            int i;
            if (!intFromJson(v, i)) {
                why = fmt::format("entry \"{}\": not an int", it.key());
                return false;
            }
            out[it.key()] = i;
        } else if (type == "float") {
            float f;
            if (!floatFromJson(v, f)) {
                why = fmt::format("entry \"{}\": not a float", it.key());
                return false;
            }
            out[it.key()] = f;
        } else if (type == "string") {
            if (!v.is_string()) {
                why = fmt::format("entry \"{}\": not a string", it.key());
                return false;
            }
            out[it.key()] = v.get<std::string>();
        } else {
            why = fmt::format("entry \"{}\": unknown type \"{}\"", it.key(), type);
            return false;
        }
    }
    return true;
}

// The inverse of parseStore(): a new value type needs a branch in both, and in sameValue() if
// plain equality does not suit it. The map is sorted, so equal contents give equal text.
std::string serialize(const std::map<std::string, Preferences::Value>& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            entries[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            entries[key] = {{"float", floatToJson(*f)}};
        else
            entries[key] = {{"string", std::get<std::string>(value)}};
    }
    json doc = {{"version", kFormatVersion}, {"entries", std::move(entries)}};
    // All text was checked as UTF-8 when it was stored, so dump() cannot throw here.
    return doc.dump(1) + "\n";
}

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Reads the whole file. Returns 0, ENOENT when there is none, EISDIR for a folder, ENODATA when the
// path holds something else that is not a regular file (a FIFO, a socket, a device), or another
// errno. Opened without blocking, so a FIFO with no writer never hangs the game.
int readFile(const fs::path& file, std::string& out) {
    // O_NONBLOCK has no effect on reading a regular file; it matters for the open itself.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int e = errno;
        // A socket cannot be opened at all (ENXIO): still something in the store's place.
        struct stat st {};
        if (e == ENXIO && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return ENODATA;
        return e;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return e;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : ENODATA;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return 0;
}

// Local time down to the second. Two calls within one second give the same text, which moveAside()
// handles by adding a number.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char s[32];
    std::strftime(s, sizeof s, "%Y%m%d-%H%M%S", &tm);
    return s;
}

} // namespace

// Returns string literals, so the pointer needs no freeing. A value outside the enumeration gives
// "?".
const char* toString(PrefStatus status) {
    switch (status) {
    case PrefStatus::Ok:
        return "Ok";
    case PrefStatus::RecoveredFromDamage:
        return "RecoveredFromDamage";
    case PrefStatus::WriteFailed:
        return "WriteFailed";
    case PrefStatus::Unreadable:
        return "Unreadable";
    case PrefStatus::InvalidText:
        return "InvalidText";
    }
    return "?";
}

// Problems with the file are not returned from here; status() tells of them afterwards.
Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    ignoreFileSizeSignal();
    load();
}

// Leaves file_ empty and skips load(). write() checks inMemory_ first, so such a store reports Ok
// without touching the disk.
Preferences::Preferences(InMemory) : inMemory_(true) {}

// Temporaries left by processes that died mid-write ("<name>.tmp-<pid>-<n>", or "<name>.tmp-<pid>"
// from older versions, of a pid no longer running) are removed by load(); the store itself is whole
// either way.
void Preferences::load() {
    removeStaleTemporaries(file_);
    std::string text;
    int err = readFile(file_, text);
    // ENOTDIR means that a part of the path is not a folder, so there is no store at that path
    // either.
    if (err == ENOENT || err == ENOTDIR)
        return; // first start: empty store
    if (err == ENODATA) {
        moveAside("not a regular file");
        return;
    }
    // Covers a folder in the file's place, missing permission and I/O errors. The contents may be
    // good, so the file is neither moved nor overwritten: memoryOnly_ stops write() before it
    // reaches the disk.
    if (err != 0) {
        log::error("preference store {}: cannot read it ({}); the file is left untouched and "
                   "changes are kept in memory only",
                   file_.string(), std::strerror(err));
        openStatus_ = PrefStatus::Unreadable;
        memoryOnly_ = true;
        return;
    }
    std::string why;
    // Parsed into a separate map, so a file that fails halfway leaves values_ empty.
    std::map<std::string, Value> parsed;
    if (parseStore(text, parsed, why)) {
        values_ = std::move(parsed);
        return;
    }
    moveAside(why);
}

// Renames `from` to `to` unless `to` exists. Returns 0 or an errno (EEXIST when `to` exists).
static int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the filesystem or the kernel lacks the no-replace rename. Other
    // errors, EEXIST among them, are real answers and go to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The filesystem cannot rename without replacing: link() never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    // If the old name cannot be removed, the new link is taken back, so the file does not stay
    // under both names.
    if (::unlink(from.c_str()) != 0) {
        int e = errno;
        ::unlink(to.c_str());
        return e;
    }
    return 0;
}

// Puts a damaged store out of the way under a fresh name, so the next write cannot destroy what
// might still be rescued by hand. The reason is used just for the log.
void Preferences::moveAside(const std::string& reason) {
    const std::string base = file_.string() + ".damaged-" + timestamp();
    int err = EEXIST;
    // Tries the base name, then base-2, base-3 and so on up to base-999. Only a taken name leads
    // to another attempt; any other error ends the loop and leads to the memory-only mode below.
    for (int n = 1; n < 1000 && err == EEXIST; ++n) {
        fs::path aside = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
        err = renameNoReplace(file_, aside);
        if (err == 0) {
            flushFolder(folderOf(file_));
            damagedCopy_ = aside;
            openStatus_ = PrefStatus::RecoveredFromDamage;
            log::error("preference store {} is damaged ({}); kept as {}, starting with an empty store",
                       file_.string(), reason, aside.string());
            return;
        }
    }
    log::error("preference store {} is damaged ({}) and cannot be moved aside ({}); it is left "
               "untouched and changes are kept in memory only",
               file_.string(), reason, std::strerror(err));
    // The damaged file still holds the store's path, so writing has to stay off or it would be
    // replaced.
    openStatus_ = PrefStatus::Unreadable;
    memoryOnly_ = true;
}

// A missing key and a value of another type both give 0; nothing is converted, so a stored float
// 2.0 reads as int 0. The other getters follow the same rule with 0.0 and an empty string.
int Preferences::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float Preferences::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string Preferences::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

// True for a value of any type. It tells a stored 0 or empty string from a missing key, which the
// getters cannot.
bool Preferences::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

PrefStatus Preferences::setInt(const std::string& key, int value) {
    return change(key, value);
}
PrefStatus Preferences::setFloat(const std::string& key, float value) {
    return change(key, value);
}
PrefStatus Preferences::setString(const std::string& key, const std::string& value) {
    // Values are checked here and keys in change(). serialize() relies on both, because the JSON
    // library throws on invalid UTF-8.
    if (!validUtf8(value))
        return PrefStatus::InvalidText;
    return change(key, value);
}

// The common path of the setters. On InvalidText nothing has changed, in memory or on disk.
PrefStatus Preferences::change(const std::string& key, Value value) {
    if (!validUtf8(key))
        return PrefStatus::InvalidText;
    auto it = values_.find(key);
    // Storing an equal value does not set dirty_, so it costs no disk write by itself. It still
    // goes through afterChange(), which retries if an earlier write failed and left dirty_ set.
    if (it != values_.end() && sameValue(it->second, value))
        return afterChange();
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
    return afterChange();
}

// Deleting a key that is not there is no change and no error.
PrefStatus Preferences::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0)
        dirty_ = true;
    return afterChange();
}

PrefStatus Preferences::deleteAll() {
    // Tested before clear(), since afterwards the map is empty in either case.
    if (!values_.empty())
        dirty_ = true;
    values_.clear();
    return afterChange();
}

PrefStatus Preferences::afterChange() {
    // Inside a batch the answer is Ok before anything is saved. dirty_ remembers the change, and
    // the outermost commit() reports how the write went.
    if (batchDepth_ > 0)
        return PrefStatus::Ok;
    if (!dirty_)
        return lastWriteFailed_ ? PrefStatus::WriteFailed : PrefStatus::Ok;
    return write();
}

// A failed write outranks what happened at opening. Once writing works again the opening status
// shows through, so a recovery from damage stays visible for the life of the object.
PrefStatus Preferences::status() const {
    return lastWriteFailed_ ? PrefStatus::WriteFailed : openStatus_;
}

// Logs each pair of step and errno once, so a full disk does not fill the log at every change.
// write() clears the set after a success, and a later failure is then reported anew.
void Preferences::reportWriteFailure(const char* step, int err) {
    std::string cause = fmt::format("{}: {}", step, err);
    if (!reportedFailures_.insert(cause).second)
        return;
    log::error("preference store {}: cannot {} ({}); the change is kept in memory only", file_.string(), step,
               std::strerror(err));
}

// Saves the whole map, not just the last change. Every failing path leaves both dirty_ and
// lastWriteFailed_ set, which is what makes the next change try again.
PrefStatus Preferences::write() {
    if (inMemory_) {
        dirty_ = false;
        return PrefStatus::Ok;
    }
    lastWriteFailed_ = true; // until the rename and the folder sync have succeeded
    // The file at this path was not loaded, so a write would replace contents nobody has seen. The
    // warning is given once.
    if (memoryOnly_) {
        if (reportedFailures_.insert("memory only").second)
            log::warn("preference store {}: the file could not be read at start, so changes are "
                      "kept in memory only",
                      file_.string());
        return PrefStatus::WriteFailed;
    }
    const AtomicWriteResult written = writeFileAtomically(file_, serialize(values_));
    if (!written.ok()) {
        // A failed folder flush leaves the new file in place, but not yet safe from a power cut:
        // the whole write is tried again on the next change.
        reportWriteFailure(std::string_view(written.failedStep) == "replace the file" ? "replace the store"
                                                                                      : written.failedStep,
                           written.error);
        return PrefStatus::WriteFailed;
    }
    dirty_ = false;
    // A non-empty set means that earlier failures were logged, so the recovery is logged as well.
    if (!reportedFailures_.empty()) {
        log::info("preference store {}: writing works again", file_.string());
        reportedFailures_.clear();
    }
    lastWriteFailed_ = false;
    return PrefStatus::Ok;
}

// Holds back writes while it lives. Batches nest through the depth count: with two open the depth
// is 2, the inner commit lowers it to 1 and writes nothing, and the outer one writes once. The
// store must outlive the batch.
Preferences::Batch::Batch(Preferences& prefs) : prefs_(&prefs) {
    ++prefs_->batchDepth_;
}

// The status is lost here; call commit() directly to learn whether the write worked.
Preferences::Batch::~Batch() {
    commit();
}

PrefStatus Preferences::Batch::commit() {
    if (!prefs_)
        return PrefStatus::Ok;
    Preferences& p = *prefs_;
    // Cleared before anything else, so a second commit(), or the destructor after an explicit one,
    // does not lower the depth again.
    prefs_ = nullptr;
    if (--p.batchDepth_ > 0)
        return PrefStatus::Ok;
    return p.afterChange();
}

} // namespace sf::store
