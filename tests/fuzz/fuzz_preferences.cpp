// The preference store opening an arbitrary file: it loads or is set aside as damaged, never
// crashes, and whatever it holds then survives a write and a reopen unchanged. Seeds: stores the
// game writes (tests/fuzz/seeds/preferences).
#include "fuzz_support.hpp"

#include <sf/store/preferences.hpp>

#include <cstring>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::scratch() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const fs::path file = dir / "preferences.json";
    fuzz::writeFile(file, fuzz::asText(data, size));
    int level = 0;
    float volume = 0;
    std::string name;
    {
        sf::store::Preferences p(file);
        fuzz::require(p.status() == sf::store::PrefStatus::Ok ||
                          p.status() == sf::store::PrefStatus::RecoveredFromDamage,
                      "a file is loaded or set aside");
        level = p.getInt("level");
        volume = p.getFloat("volume");
        name = p.getString("name");
        fuzz::require(p.setInt("fuzz", 1) == sf::store::PrefStatus::Ok, "the store writes");
    }
    sf::store::Preferences again(file);
    fuzz::require(again.status() == sf::store::PrefStatus::Ok, "what the store wrote reads back");
    fuzz::require(again.getInt("level") == level, "ints survive");
    const float v = again.getFloat("volume");
    fuzz::require(std::memcmp(&v, &volume, sizeof v) == 0, "floats survive bit for bit");
    fuzz::require(again.getString("name") == name, "strings survive");
    fuzz::require(again.getInt("fuzz") == 1, "the new entry is there");
    return 0;
}
