/*
 * Finds the user's data and state folders, opens the log file in the latter, and checks URLs
 * before handing them to the desktop's opener. Both folder functions share one helper that picks a
 * location from the environment and creates it on each call. openUrl() runs validateUrl() first,
 * then starts a separate process and returns without waiting; a detached thread collects its exit.
 */
#include <sf/platform/system.hpp>

#include <sf/log.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sf::platform {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxUrlBytes = 4096;

// A variable that is set but empty counts as unset, so callers fall through to their next choice.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

fs::path homeDir() {
    if (const char* home = env("HOME"))
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return "/tmp"; // no home at all (a bare container): still a usable place
}

// The prefix must be given in lower case: only the characters of s are folded.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %-decodes a file URL's path; false on a broken escape or a decoded NUL.
bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Digits missing at the end of the string read as -1 and fail like wrong ones: "%4" is
        // refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
        int hi = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
        int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        char c = char(hi * 16 + lo);
        if (c == '\0')
            return false;
        out += c;
        i += 2;
    }
    return true;
}

// The caller must already have matched the scheme, which is cut off unchecked here. A remainder of
// localhost/tmp/a.html becomes /tmp/a.html. The search for ? and # comes before decoding, so a
// file name may still contain them as %3F and %23.
bool validFileUrl(const std::string& url) {
    std::string rest = url.substr(std::strlen("file://"));
    if (startsWithNoCase(rest, "localhost/"))
        rest = rest.substr(std::strlen("localhost"));
    if (rest.empty() || rest[0] != '/')
        return false; // another host, or no absolute path
    // A query or fragment makes no sense for a local page.
    if (rest.find_first_of("?#") != std::string::npos)
        return false;
    std::string path;
    if (!percentDecode(rest, path))
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

const char* toString(OpenUrlStatus status) {
    switch (status) {
    case OpenUrlStatus::Ok:
        return "Ok";
    case OpenUrlStatus::Rejected:
        return "Rejected";
    case OpenUrlStatus::Failed:
        return "Failed";
    }
    return "?";
}

namespace {
// $SF_DATA_DIR, else $<xdgVariable>/sixfronts (absolute only), else ~/<homeFallback>/sixfronts;
// created with its parents.
fs::path gameFolder(const char* xdgVariable, const char* homeFallback, const char* what) {
    // SF_DATA_DIR is used as it stands, so with it set the data and state folders are the same
    // one.
    fs::path dir;
    if (const char* d = env("SF_DATA_DIR"))
        dir = d;
    else if (const char* x = env(xdgVariable); x && x[0] == '/')
        dir = fs::path(x) / "sixfronts";
    else
        dir = homeDir() / homeFallback / "sixfronts";
    // A failed creation is logged but not reported to the caller, who gets the path all the same.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        log::error("cannot create the {} folder {}: {}", what, dir.string(), ec.message());
    return dir;
}
} // namespace

fs::path userDataDir() {
    return gameFolder("XDG_DATA_HOME", ".local/share", "data");
}

fs::path userStateDir() {
    return gameFolder("XDG_STATE_HOME", ".local/state", "state");
}

OpenUrlStatus validateUrl(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrlBytes)
        return OpenUrlStatus::Rejected;
    // Spaces, control characters and bytes above ASCII must arrive percent-encoded.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7E)
            return OpenUrlStatus::Rejected;
    }
    for (const char* scheme : {"http://", "https://"}) {
        if (!startsWithNoCase(url, scheme))
            continue;
        // With user@host:80/x the authority ends at the slash, and the part after its last @ is
        // the host:80 checked below. An empty host, or a port alone, is refused.
        std::string rest = url.substr(std::strlen(scheme));
        size_t hostEnd = rest.find_first_of("/?#");
        std::string authority = rest.substr(0, hostEnd);
        std::string host =
            authority.substr(authority.find('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
        if (host.empty() || host[0] == ':')
            return OpenUrlStatus::Rejected;
        return OpenUrlStatus::Ok;
    }
    if (startsWithNoCase(url, "file://"))
        return validFileUrl(url) ? OpenUrlStatus::Ok : OpenUrlStatus::Rejected;
    return OpenUrlStatus::Rejected;
}

OpenUrlStatus openUrl(const std::string& url) {
    if (validateUrl(url) != OpenUrlStatus::Ok) {
        log::warn("not opening \"{}\": not an http(s) address or an existing local file", url);
        return OpenUrlStatus::Rejected;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Without this the opener would inherit every descriptor of the game not marked close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0); // Ctrl-C in the game's terminal does not close the browser
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The URL travels as one argument and no shell parses this call. The error comes back as the
    // return value, not in errno.
    int err = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        log::error("cannot start xdg-open to open {}: {}", url, std::strerror(err));
        return OpenUrlStatus::Failed;
    }
    // Reap exactly this child when it ends. Waiting on its pid (not on any child) leaves other
    // children to their owners; with SIGCHLD ignored the kernel reaps it and waitpid says ECHILD.
    try {
        // Copies pid because the thread can outlive this call. The exit status is dropped, so Ok
        // means that the opener started, not that a page appeared.
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        log::warn("xdg-open started, but no thread to reap it ({}); it stays a zombie until exit", e.what());
    }
    log::info("opening {}", url);
    return OpenUrlStatus::Ok;
}

fs::path openDefaultLogFile() {
    const fs::path file = userStateDir() / "sixfronts.log";
    std::error_code ec;
    // Rotation must come before the file is handed to setLogFile(). A missing file sets ec and
    // skips it. The rename replaces an earlier .1, so one old log is kept; if it fails, logging
    // goes on in the large file.
    if (auto size = fs::file_size(file, ec); !ec && size > kLogRotateBytes) {
        fs::rename(file, fs::path(file.string() + ".1"), ec);
        if (ec)
            log::warn("cannot rotate the log {}: {}", file.string(), ec.message());
    }
    if (!log::setLogFile(file.string()))
        return {};
    return file;
}

} // namespace sf::platform
