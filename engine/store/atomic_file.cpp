/*
 * Replaces a file so that readers see either the old contents or the new, not a half-written mix.
 * The bytes go to a temporary beside the target, are flushed to disk, and the temporary is then
 * renamed over the target; flushing the folder last makes the rename itself durable. That order
 * matters: renaming before the flush could leave an empty or partial file after a power cut.
 * Temporaries carry the process id, which lets removeStaleTemporaries() recognise those whose
 * writer has died.
 */
#include <sf/store/atomic_file.hpp>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sf::store {
namespace {

namespace fs = std::filesystem;

// A bare file name has an empty parent path, which could not be opened or created as a folder.
fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

/// Makes each temporary name of this process new (names that exist are skipped anyway).
std::atomic<unsigned> gTempCounter{0};

/// Attempts at a free temporary name before giving up (planted files take names).
constexpr int kNameAttempts = 64;

} // namespace

std::string AtomicWriteResult::message(const fs::path& file) const {
    if (ok())
        return {};
    return fmt::format("cannot {} for {} ({})", failedStep, file.string(), std::strerror(error));
}

// Returns 0 or an errno. EINVAL counts as success because it means the filesystem does not support
// syncing a folder.
int flushFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    ::close(fd);
    return err;
}

// By default SIGXFSZ ends the process when a write passes the file size limit; once ignored,
// write() fails with EFBIG and the error can be reported. A handler installed elsewhere is left in
// place.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        !(current.sa_flags & SA_SIGINFO)) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

int removeStaleTemporaries(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folderOf(file), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string digits = name.substr(prefix.size());
        // Accepts both "x.tmp-123" and "x.tmp-123-4"; names with anything but digits in those
        // places are not ours and stay. Nine digits at most keep the number within range for
        // stol() and pid_t.
        if (auto dash = digits.find('-'); dash != std::string::npos) {
            const std::string n = digits.substr(dash + 1);
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                continue;
            digits.resize(dash);
        }
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = pid_t(std::stol(digits));
        // Signal 0 sends nothing and just probes the pid. ESRCH alone proves that the process is
        // gone; EPERM, for one, means it is alive under another user.
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

AtomicWriteResult writeFileAtomically(const fs::path& file, std::string_view bytes) {
    ignoreFileSizeSignal();
    AtomicWriteResult r;
    auto failed = [&](const char* step, int err) {
        r.failedStep = step;
        r.error = err;
        return r;
    };
    const fs::path dir = folderOf(file);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return failed("create the folder", ec.value());
    // Named after this process and a counter, so two running programs never write into one
    // temporary. Created exclusively and never through a symlink.
    fs::path tmp;
    int fd = -1;
    int openErr = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0 && openErr == EEXIST; ++attempt) {
        tmp = fmt::format("{}.tmp-{}-{}", file.string(), ::getpid(), gTempCounter++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        openErr = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        return failed("create the temporary file", openErr);
    // For failures once the temporary exists. The errno argument is evaluated before the body
    // runs, so close() and unlink() cannot overwrite it.
    auto fail = [&](const char* step, int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.c_str());
        return failed(step, err);
    };
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("write the temporary file", errno);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0)
        return fail("flush the temporary file", errno);
    const int closeResult = ::close(fd);
    // The descriptor is given up even when close() fails; clearing it keeps fail() from closing it
    // twice.
    fd = -1;
    if (closeResult != 0)
        return fail("close the temporary file", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0)
        return fail("replace the file", errno);
    // Set before the folder flush, so a result can hold an error and still say that the new
    // contents are in place.
    r.replaced = true;
    if (int err = flushFolder(dir))
        return failed("flush the folder", err);
    return r;
}

} // namespace sf::store
