// The content loader through a real game world: a scene, a template and a data asset from the
// input (three parts split at NUL bytes) beside the shipped content, the scene loaded and a few
// frames run. Load errors are fine; crashes, hangs and sanitizer reports are not.
// The scene may name the template "Fuzz" and the data asset "Fuzz" (and any shipped one).
// Seeds: shipped scenes, templates and the level catalogue (scripts/fuzz.sh builds them).
#include "fuzz_support.hpp"

#include "host/GameHost.hpp"

#include <sf/core/headless.hpp>

namespace fs = std::filesystem;

namespace {

// A content folder whose shipped files are links to the real ones, plus the fuzzed three.
const fs::path& contentRoot() {
    static const fs::path root = [] {
        const fs::path shipped = SF_CONTENT_DIR;
        const fs::path r = fuzz::scratch() / "content";
        std::error_code ec;
        fs::create_directories(r, ec);
        for (const auto& e : fs::directory_iterator(shipped, ec)) {
            const std::string name = e.path().filename().string();
            if (name == "scenes" || name == "templates" || name == "data") {
                fs::create_directories(r / name, ec);
                for (const auto& f : fs::directory_iterator(e.path(), ec))
                    fs::create_symlink(f.path(), r / name / f.path().filename(), ec);
            } else {
                fs::create_symlink(e.path(), r / name, ec);
            }
        }
        return r;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = contentRoot();
    std::string parts[3];
    int k = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && k < 2)
            ++k;
        else
            parts[k] += char(data[i]);
    }
    fuzz::writeFile(root / "scenes" / "Fuzz.json", parts[0]);
    fuzz::writeFile(root / "templates" / "Fuzz.json", parts[1]);
    fuzz::writeFile(root / "data" / "Fuzz.json", parts[2]);

    const fs::path dataDir = fuzz::scratch() / "data";
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    auto host = game::GameHost::create({.contentRoot = root, .dataDir = dataDir});
    fuzz::require(host != nullptr, "a headless host is always made");
    sf::World& w = host->world();
    if (w.loadSceneNow("Fuzz")) {
        for (int i = 0; i < 4; ++i)
            w.frame(0.05);
        (void)w.dump();
    }
    return 0;
}
