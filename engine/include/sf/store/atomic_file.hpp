#pragma once
// Writing a whole file so that a reader, a crash or a power cut never sees half of it.
//
// writeFileAtomically(file, bytes): the bytes go to "<name>.tmp-<pid>-<n>" beside the file
// (created exclusively and never through a symlink: a file or link planted under a name is
// skipped, never written through), which is fsync'd, closed and renamed over the file; then the
// folder is fsync'd so that the rename itself is on disk. The folder is created when missing. On
// any failure the temporary is removed and the old file (if any) is left as it was.
//
// A write past the process's file-size limit would raise SIGXFSZ, whose default action kills the
// program with no message; ignoreFileSizeSignal() (called by every write) ignores it unless
// someone installed a handler, so such a write fails with EFBIG instead.
//
// Temporaries of processes that died mid-write keep their names; removeStaleTemporaries(file)
// removes those whose process is gone. Main thread or any thread: nothing is shared but a counter.
#include <filesystem>
#include <string>
#include <string_view>

namespace sf::store {

struct AtomicWriteResult {
    /// Null on success; else the step that failed: "create the folder", "create the temporary
    /// file", "write the temporary file", "flush the temporary file", "close the temporary file",
    /// "replace the file", "flush the folder".
    const char* failedStep = nullptr;
    /// errno of the failed step (0 on success).
    int error = 0;
    /// The new file is in place (true also when only the final folder flush failed).
    bool replaced = false;

    bool ok() const { return failedStep == nullptr; }
    /// "cannot <step> for <file> (<strerror>)"; empty on success.
    std::string message(const std::filesystem::path& file) const;
};

AtomicWriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// Removes "<name>.tmp-<pid>" and "<name>.tmp-<pid>-<n>" beside `file` whose process no longer
/// runs (another running program's temporaries are left alone). Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& file);

/// fsync of a folder (so a rename in it survives a power cut). Returns 0 or an errno; a filesystem
/// that cannot flush folders (EINVAL) counts as success.
int flushFolder(const std::filesystem::path& dir);

/// Ignores SIGXFSZ unless a handler is installed (see above). Idempotent.
void ignoreFileSizeSignal();

} // namespace sf::store
