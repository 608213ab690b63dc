#pragma once
// The front end's configuration: content/config/frontend.json, read once per content folder.
//
//   {
//     "links": {
//       "storePage":         "https://.../store/apps/details?id=<application id>",
//       "makerPage":         "https://.../store/apps/developer?id=<maker name>",
//       "privacyPolicy":     "https://.../privacy.html",
//       "privacyPolicyPage": "privacy/privacy.html"
//     },
//     "adverts": { "enabled": false, "loadDelaySeconds": 1.0 }
//   }
//
// links: the three outside addresses the menu hands to the system's browser (an empty one hides
// the buttons bound to it: nothing that leads nowhere is shown), and the local copy
// of the privacy policy shipped with the game (a path under the content folder), which the menu
// opens instead of the web page when the file exists, so that the policy can be read offline and
// always matches the build.
// adverts: whether the local advertising service is switched on, and its load delay in real
// seconds (see sf/ads/local_ad_service.hpp); SF_LOCAL_ADS and SF_LOCAL_ADS_DELAY in the environment
// override both.
//
// A missing file, a syntax error or a value of the wrong type is reported in the log once and the
// defaults below are used for what could not be read.
#include <sf/ads/local_ad_service.hpp>

#include <string>

namespace sf {
class AssetRegistry;
}

namespace game {

struct FrontEndLinks {
    /// The game's own listing on the app store ("/store/apps/details", key "id").
    std::string storePage;
    /// The maker's developer page on the same store ("/store/apps/developer", key "id").
    std::string makerPage;
    /// The maker's privacy policy web page ("/privacy.html").
    std::string privacyPolicy;
    /// The local copy, relative to the content folder; empty: none.
    std::string privacyPolicyPage;
};

struct FrontEndConfig {
    FrontEndLinks links;
    /// The advertising service's switch and load delay (environment overrides applied).
    sf::ads::LocalAdConfig adverts;
};

/// Relative path of the file under the content folder.
inline constexpr const char* kFrontEndConfigFile = "config/frontend.json";

/// Reads the configuration from `assets`' content folder (every call reads the file again; it is
/// small and read at most once per scene).
FrontEndConfig loadFrontEndConfig(const sf::AssetRegistry& assets);

/// The address the privacy policy is opened at: "file://" + the local page when it exists under
/// the content folder (percent-encoded where needed), else the web address.
std::string privacyPolicyAddress(const sf::AssetRegistry& assets, const FrontEndLinks& links);

/// An absolute path as a file:// address, every byte outside the unreserved set and '/'
/// percent-encoded (spaces, non-ASCII).
std::string fileUrl(const std::string& absolutePath);

} // namespace game
