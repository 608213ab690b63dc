#pragma once
// The generated front-end scenes: the start-up scene (position 0 of the scene list: the splash,
// its spinner and the persistent advertising object), "Menu" (start panel, country selection,
// campaign screen with the level pages, how to play, credits, the settings menu with its four
// panels) and "End screen" (the end of a campaign, back to the menu).
//
// Object paths that code and tests address are listed in `paths`.
#include "menu_json.hpp"

#include <string>
#include <vector>

namespace menugen {

inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kEndScene = "End screen";

namespace paths {
// Start-up scene.
inline constexpr const char* kAdvertising = "Advertising";
inline constexpr const char* kAdvertOverlay = "Advertising/Advert Overlay";
inline constexpr const char* kAdvertClose = "Advertising/Advert Overlay/Card/Close";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kSpinner = "Splash Canvas/Spinner";
// Menu scene.
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kStartPanel = "Canvas/Start Panel";
inline constexpr const char* kStartButtons = "Canvas/Start Panel/Buttons";
inline constexpr const char* kCountrySelection = "Canvas/Country Selection";
inline constexpr const char* kCountries = "Canvas/Country Selection/Countries";
inline constexpr const char* kCampaignScreen = "Canvas/Campaign Screen";
inline constexpr const char* kLevelPages = "Canvas/Campaign Screen/Level Pages";
inline constexpr const char* kCampaignTitle = "Canvas/Campaign Screen/Level Pages/Campaign Title";
inline constexpr const char* kPageTitle = "Canvas/Campaign Screen/Level Pages/Page Title";
inline constexpr const char* kLeftArrow = "Canvas/Campaign Screen/Left Arrow";
inline constexpr const char* kRightArrow = "Canvas/Campaign Screen/Right Arrow";
inline constexpr const char* kCampaignBack = "Canvas/Campaign Screen/Back";
inline constexpr const char* kHowToPlay = "Canvas/How To Play";
inline constexpr const char* kCredits = "Canvas/Credits";
inline constexpr const char* kSettingsMenu = "Canvas/Settings menu content";
inline constexpr const char* kSettingsPanels = "Canvas/Settings menu content/Panels";
inline constexpr const char* kSettingsTabs = "Canvas/Settings menu content/Tabs";
inline constexpr const char* kSettingsClose = "Canvas/Settings menu content/Close";
inline constexpr const char* kQuitConfirm = "Canvas/Quit Confirm";
inline constexpr const char* kCustomBattle = "Canvas/Custom Battle";
inline constexpr const char* kCustomArmies = "Canvas/Custom Battle/Armies";
inline constexpr const char* kPrototypes = "Canvas/Prototypes";
inline constexpr const char* kTransition = "Canvas/Transition";
inline constexpr const char* kNotice = "Canvas/Notice";
// End screen.
inline constexpr const char* kEndController = "End Controller";
inline constexpr const char* kEndMenuButton = "End Canvas/Panel/Menu Button";
} // namespace paths

/// One settings control: where it is and what it changes.
struct SettingsControl {
    std::string key;     ///< preference key (settings/SettingsKeys.hpp)
    std::string panel;   ///< "General panel", "Lighting panel", "Music panel", "Camera panel"
    std::string label;   ///< row caption
    std::string field;   ///< Settings field that references the control
    std::string handler; ///< Settings operation bound to it
    bool slider = false;
    std::vector<std::string> options;            ///< drop-down captions
    float minValue = 0, maxValue = 1, value = 0; ///< slider range and first-start default
    int decimals = 0;                            ///< digits of the value label
    float displayScale = 1;
    std::string suffix; ///< value label unit
};
/// The fifteen controls, panel by panel.
const std::vector<SettingsControl>& settingsControls();
/// The window's two controls (display mode, window size) on the general panel: not preferences
/// of the fifteen, stored by settings/WindowMode.hpp.
const std::vector<SettingsControl>& windowControls();
/// Path of a control's widget (the object with the Dropdown or Slider).
std::string controlPath(const SettingsControl& c);

Json startupScene();
Json menuScene();
Json endScene();

/// The texts of the information panels.
const char* howToPlayText();
const char* creditsText();

} // namespace menugen
