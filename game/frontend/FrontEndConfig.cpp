/*
 * Builds the front end's settings from a JSON file and works out the address the privacy policy
 * opens at. Loading starts from the struct's defaults and replaces a member only when its value is
 * present and of the right type, so one bad entry costs only itself. The environment is applied
 * last, after a failed read too. The policy address prefers an existing local file, turned into a
 * file address by fileUrl, over the web address.
 */
#include "frontend/FrontEndConfig.hpp"

#include <sf/core/assets.hpp>
#include <sf/log.hpp>

#include <filesystem>
#include <system_error>

namespace game {

namespace {

// Reads a string member; a wrong type is one log line and leaves `out` unchanged.
void readString(const sf::Json& obj, const char* key, std::string& out, const char* where) {
    auto it = obj.find(key);
    // An absent key is not an error: it returns without a log line, and the caller's default
    // stays.
    if (it == obj.end())
        return;
    if (!it->is_string()) {
        sf::log::warn("{}: {}.{} should be a text, got {}; using \"{}\"", kFrontEndConfigFile, where, key,
                      it->dump(), out);
        return;
    }
    out = it->get<std::string>();
}

} // namespace

FrontEndConfig loadFrontEndConfig(const sf::AssetRegistry& assets) {
    FrontEndConfig c;
    sf::Json j;
    sf::Status s = assets.readJson(kFrontEndConfigFile, j);
    if (!s) {
        sf::log::warn("{} (front-end links unset, adverts off)", s.message());
    } else if (!j.is_object()) {
        sf::log::warn("{}: expected an object with \"links\" and \"adverts\"", kFrontEndConfigFile);
    } else {
        if (auto l = j.find("links"); l != j.end() && l->is_object()) {
            readString(*l, "storePage", c.links.storePage, "links");
            readString(*l, "makerPage", c.links.makerPage, "links");
            readString(*l, "privacyPolicy", c.links.privacyPolicy, "links");
            readString(*l, "privacyPolicyPage", c.links.privacyPolicyPage, "links");
        }
        if (auto a = j.find("adverts"); a != j.end() && a->is_object()) {
            if (auto e = a->find("enabled"); e != a->end()) {
                if (e->is_boolean())
                    c.adverts.enabled = e->get<bool>();
                else
                    sf::log::warn("{}: adverts.enabled should be true or false, got {}; adverts off",
                                  kFrontEndConfigFile, e->dump());
            }
            if (auto d = a->find("loadDelaySeconds"); d != a->end()) {
                if (d->is_number())
                    c.adverts.loadDelaySeconds = d->get<double>(); // range checked by the service
                else
                    sf::log::warn("{}: adverts.loadDelaySeconds should be a number of seconds, got {}",
                                  kFrontEndConfigFile, d->dump());
            }
        }
    }
    c.adverts = sf::ads::LocalAdConfig::fromEnvironment(c.adverts);
    return c;
}

std::string fileUrl(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Bytes are taken as unsigned so that ch >> 4 stays within 0..15; a negative char would index
    // outside hex. A space (0x20) becomes %20, and the two UTF-8 bytes of "é" become %C3%A9.
    for (unsigned char ch : absolutePath) {
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                     ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
        if (plain) {
            out += char(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

std::string privacyPolicyAddress(const sf::AssetRegistry& assets, const FrontEndLinks& links) {
    if (!links.privacyPolicyPage.empty()) {
        // With an error_code the filesystem calls report failure instead of throwing, so an
        // unresolvable path ends in the warning and the web address, just as a missing file does.
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(assets.path(links.privacyPolicyPage), ec);
        if (!ec && std::filesystem::is_regular_file(p, ec))
            return fileUrl(p.lexically_normal().string());
        sf::log::warn("privacy policy page {} not found; opening the web page",
                      assets.path(links.privacyPolicyPage).string());
    }
    return links.privacyPolicy;
}

} // namespace game
