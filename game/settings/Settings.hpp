#pragma once
// Settings: the settings menu and its fifteen stored preferences (settings/SettingsKeys.hpp):
// nine graphics values, the ambient light brightness, the master volume and the four camera
// values of the battle camera rig (CamController's statics).
//
// On its first frame (every load of the main menu) it loads every stored value, applies it to the
// host (quality settings, ambient light, master volume, the camera statics) and shows it on its
// control; every control's handler stores and applies a new value at once. The preference store
// is the only state: every apply step reads the value back from it. It also switches among the
// menu's four panels and opens and closes the menu, pausing the game while the menu is open.
//
// First start. Nothing stored yet is recognised by "camMoveSpeed" reading 0 (the camera speed
// slider's range never includes 0, so a stored speed is never 0). Then the settings reset stores a
// full set of defaults: the sliders' authored values and the host's current quality settings. That
// reset removes the settings entries only: the campaign progress ("level", "level<N>") stays, so
// no setting can ever cost the player progress. The developer switch deletePreferences resets on
// every start and wipes the whole store, progress included.
//
// Damaged values. A stored value outside its control's range (an edited or damaged file) is never
// applied: a slider value is clamped into the slider's range, a drop-down value that no option
// stands for is replaced by the host's current value; either way one log line names the key, and
// the value in force is written back so that the store says what is applied.
//
// Host parts it needs in the world (each skipped when absent, as in a bare headless world):
// RenderSettings (quality, ambient light), AudioSystem (master volume), StoreAccess (the store;
// without it nothing is loaded or stored and a log line says so).
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace sf {
namespace store {
class Preferences;
} // namespace store
namespace render {
class RenderSettings;
} // namespace render
} // namespace sf

namespace game {

class Settings final : public sf::Behaviour {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// Developer switch: every start performs the full reset (the whole store, progress too).
    bool deletePreferences = false;
    sf::Ref<sf::ui::Dropdown> qualityDropdown;
    sf::Ref<sf::ui::Dropdown> antiAliasingDropdown;
    sf::Ref<sf::ui::Dropdown> VsyncDropdown;
    sf::Ref<sf::ui::Dropdown> textureQualityDropdown;
    sf::Ref<sf::ui::Dropdown> blendWeightsDropdown;
    sf::Ref<sf::ui::Dropdown> anisotropicFilteringDropdown;
    sf::Ref<sf::ui::Dropdown> shadowCascadesDropdown;
    sf::Ref<sf::ui::Dropdown> shadowProjectionDropdown;
    sf::Ref<sf::ui::Slider> brightnessSlider;
    sf::Ref<sf::ui::Slider> volumeSlider;
    sf::Ref<sf::ui::Slider> shadowDistanceSlider;
    /// Its range must lie above 0 (a stored 0 means "nothing stored yet"); a minimum of 0 or
    /// less is raised to kMinCamMoveSpeed at start, with a log line.
    sf::Ref<sf::ui::Slider> camMoveSpeedSlider;
    sf::Ref<sf::ui::Slider> camZoomSpeedSlider;
    sf::Ref<sf::ui::Slider> camMouseSensitivitySlider;
    sf::Ref<sf::ui::Slider> camClampAngleSlider;
    /// The mute button's caption (optional): "MUTE", or "UNMUTE" while the volume is 0.
    sf::Ref<sf::ui::Text> muteLabel;
    /// Window or full screen (index 0 / 1), and the window size (an index of windowSizes());
    /// optional. Stored as "fullScreen", "windowWidth", "windowHeight" (settings/WindowMode.hpp).
    sf::Ref<sf::ui::Dropdown> fullScreenDropdown;
    sf::Ref<sf::ui::Dropdown> windowSizeDropdown;

    /// The menu's content object "Settings menu content", found by name at start; shared by all
    /// instances (cleared when the behaviour that found it is destroyed).
    static sf::ObjectRef settingsMenu;

    /// Lowest camera move speed the slider may give, world units per second.
    static constexpr float kMinCamMoveSpeed = 0.1f;

    // ---- Handlers bound to the controls --------------------------------------------------------
    void SetQuality(int qualityLevel);
    void AntiAliasing(int antiAliasingOptions);
    void VSync(int vsync);
    void TextureQuality(int textureQuality);
    void SetBlendWeights(int weights);
    void SetAnisotropicFiltering(int Filtering);
    void SetShadowCascades(int cascades);
    void SetShadowProjection(int projection);
    void SetAmbientLight();
    void SetVolume();
    /// A toggle: volume 0 (the volume it silenced kept under "volumeBeforeMute"), and when the
    /// volume is 0 already, that volume back (full volume when none is kept).
    void Mute();
    void SetShadowDistance();
    void SetCamMoveSpeed();
    void SetCamZoomSpeed();
    void SetCamMouseSensitivity();
    void SetCamClampAngle();
    /// 0 a window, 1 full screen: stored, and applied to the program's window when there is one.
    void SetFullScreen(int fullScreen);
    /// An index of windowSizes(): stored, and the window takes that size when there is one.
    void SetWindowSize(int size);
    void GeneralPanelActive();
    void MusicPanelActive();
    void LightningPanelActive();
    void CameraPanelActive();
    void openSettingsMenu();
    void closeSettingsMenu();

    void onFirstFrame() override;
    void onDestroy() override;

    // ---- Read-only views (tests) ---------------------------------------------------------------
    sf::Object* generalPanel() const { return generalPanel_.get(); }
    sf::Object* musicPanel() const { return musicPanel_.get(); }
    sf::Object* lightingPanel() const { return lightingPanel_.get(); }
    sf::Object* cameraPanel() const { return cameraPanel_.get(); }
    /// The stored volume is 0.
    bool muted() const;

    /// Stored anti-aliasing sample count of a drop-down index (0 -> 0, 1 -> 2, 2 -> 4, 3 -> 8),
    /// -1 for other indices; and the index of a count, -1 for a count no option stands for.
    static int samplesOfIndex(int index);
    static int indexOfSamples(int samples);

  private:
    enum class ResetScope { SettingsOnly, Everything };
    void DeletePreferences(ResetScope scope);

    // Each reads its entry back from the store, repairs a value outside its control's range,
    // applies it to the host and shows it on the control.
    void applyQuality();
    void applyAnisotropic();
    void applyBlendWeights();
    void applyAntiAliasing();
    void applyVsync();
    void applyTexture();
    void applyAmbient();
    void applyVolume();
    void applyShadowDistance();
    void applyCascades();
    void applyProjection();
    void applyCamera();

    /// The stored int of a drop-down-backed key, or `fallback` (written back, logged) when it is
    /// not one that `valid` accepts.
    template <class Valid> int checkedInt(const char* key, Valid valid, int fallback, const char* range);
    /// The stored float of a slider-backed key, clamped into the slider's range (non-finite:
    /// the slider's current value), the repair written back and logged.
    float checkedFloat(const char* key, const sf::ui::Slider* slider);
    void storeInt(const char* key, int v);
    void storeFloat(const char* key, float v);
    static void showIndex(const sf::Ref<sf::ui::Dropdown>& d, int index);
    static void showValue(const sf::Ref<sf::ui::Slider>& s, float v);
    void showOnly(const sf::ObjectRef& panel);
    void showMuteLabel();
    void showWindowMode();

    sf::store::Preferences* store() const;
    sf::render::RenderSettings* render() const;

    sf::ObjectRef generalPanel_, musicPanel_, lightingPanel_, cameraPanel_;
};

} // namespace game
