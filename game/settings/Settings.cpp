/*
 * Moves each setting between three places: the preference store, the host parts and the menu's
 * controls. The apply steps read a value through checkedInt or checkedFloat, which repair it and
 * write it back, then hand it to the host and show it without firing the control's handler.
 * Drop-down handlers store the choice and run the matching apply step; slider handlers store and
 * apply the slider's value directly. applyQuality must run before the steps for single quality
 * details, because a preset overwrites what they restore. The window drop-downs go through the
 * WindowMode helpers instead.
 */
#include "settings/Settings.hpp"

#include "camera/CamController.hpp"
#include "settings/SettingsKeys.hpp"
#include "settings/WindowMode.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/log.hpp>
#include <sf/render/quality.hpp>
#include <sf/render/scene/render_settings.hpp>
#include <sf/store/preferences.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {

using namespace settings;

sf::ObjectRef Settings::settingsMenu;

namespace {

int qualityLevelCount() {
    return int(sf::render::qualityLevels().size());
}

// Inverse of indexOfBones for the three options: index 2 gives 4 bones, and 4 bones give index 2.
// An index outside 0..2 gives 0, so callers check the index first.
int bonesOfIndex(int index) {
    return index == 0 ? 1 : index == 1 ? 2 : index == 2 ? 4 : 0;
}
// Gives -1 for a bone count that no option stands for, such as 3. Callers must test for it,
// because -1 is not a value the store may hold.
int indexOfBones(int bones) {
    return bones == 1 ? 0 : bones == 2 ? 1 : bones == 4 ? 2 : -1;
}

/// Integer part of a slider value, toward zero, within the int range.
int truncated(float v) {
    // NaN and the infinities have no integer part, so they become 0 before the cast.
    if (!std::isfinite(v))
        return 0;
    // Casting a float beyond the int range is undefined behaviour, so the value is clamped first.
    // The clamp is done in double because a float cannot hold 2147483647 exactly. Thus 72.8 gives
    // 72, -2.7 gives -2 and 1e10 gives 2147483647.
    return int(std::clamp(std::trunc(double(v)), -2147483648.0, 2147483647.0));
}

} // namespace

int Settings::samplesOfIndex(int index) {
    // The position in this table is the drop-down index. The bound 4 here and in indexOfSamples
    // must change together with the number of entries.
    static constexpr int kSamples[] = {0, 2, 4, 8};
    return index >= 0 && index < 4 ? kSamples[index] : -1;
}

// Searches through samplesOfIndex, so the table there is the one place that pairs indices with
// counts: 8 is found at index 3, while 3 is not found and gives -1.
int Settings::indexOfSamples(int samples) {
    for (int i = 0; i < 4; ++i)
        if (samplesOfIndex(i) == samples)
            return i;
    return -1;
}

// Looked up on every call and not cached. The result may be null, so each caller tests it.
sf::store::Preferences* Settings::store() const {
    return StoreAccess::of(world());
}
sf::render::RenderSettings* Settings::render() const {
    return sf::render::RenderSettings::find(world());
}

// Does nothing without a store, so handlers can call it unconditionally and still apply their
// value to the host.
void Settings::storeInt(const char* key, int v) {
    if (sf::store::Preferences* s = store())
        s->setInt(key, v);
}

void Settings::storeFloat(const char* key, float v) {
    if (sf::store::Preferences* s = store())
        s->setFloat(key, v);
}

// Sets the control without notifying. A notification would run the bound handler, which stores the
// value and calls an apply step, which would come back here.
void Settings::showIndex(const sf::Ref<sf::ui::Dropdown>& d, int index) {
    if (sf::ui::Dropdown* dd = d.get())
        dd->setValueWithoutNotify(index);
}

void Settings::showValue(const sf::Ref<sf::ui::Slider>& s, float v) {
    if (sf::ui::Slider* sl = s.get())
        sl->setValueWithoutNotify(v);
}

// Reads the raw entry instead of using a getter, so that a missing entry or one of another type
// can be told apart from a stored number. The fallback is returned and stored without passing
// through `valid`, so the caller must supply one that is acceptable. Without a store the fallback
// comes back with no log line and no write.
template <class Valid>
int Settings::checkedInt(const char* key, Valid valid, int fallback, const char* range) {
    const sf::store::Preferences* s = store();
    if (!s)
        return fallback;
    const auto& entries = s->entries();
    auto it = entries.find(key);
    // Stays null both when the key is absent and when the entry holds something other than an int,
    // for example a float.
    const int* stored = it == entries.end() ? nullptr : std::get_if<int>(&it->second);
    if (stored && valid(*stored))
        return *stored;
    // The log line comes before the write-back because `stored` points into the store's own
    // entries, which storeInt is about to change.
    if (stored)
        sf::log::warn("Settings: stored \"{}\" = {} is outside {}; using {}", key, *stored, range, fallback);
    else
        sf::log::warn("Settings: stored \"{}\" is missing or not a whole number; using {}", key, fallback);
    storeInt(key, fallback);
    return fallback;
}

// Without a slider the range is unbounded, so any finite stored value is accepted as it is.
// Without a store the slider's value is returned, or 0 when there is no slider either, and nothing
// is logged.
float Settings::checkedFloat(const char* key, const sf::ui::Slider* slider) {
    const sf::store::Preferences* s = store();
    // The two ends are sorted because a slider may be authored with minValue above maxValue, and
    // std::clamp requires its lower bound first.
    const float lo = slider ? std::min(slider->minValue, slider->maxValue) : -INFINITY;
    const float hi = slider ? std::max(slider->minValue, slider->maxValue) : INFINITY;
    if (!s)
        return slider ? slider->value : 0.0f;
    const auto& entries = s->entries();
    auto it = entries.find(key);
    const float* stored = it == entries.end() ? nullptr : std::get_if<float>(&it->second);
    if (stored && std::isfinite(*stored) && *stored >= lo && *stored <= hi)
        return *stored;
    float repaired;
    // A finite number keeps as much of the player's choice as the range allows: with a slider of
    // 0..1, a stored 1.5 becomes 1. NaN, an infinity, a missing entry or an int entry has nothing
    // to keep, so the slider's own value is taken.
    if (stored && std::isfinite(*stored)) {
        repaired = std::clamp(*stored, lo, hi);
        sf::log::warn("Settings: stored \"{}\" = {} is outside the slider's range {}..{}; using {}", key,
                      *stored, lo, hi, repaired);
    } else {
        repaired = slider ? std::clamp(slider->value, lo, hi) : 0.0f;
        sf::log::warn("Settings: stored \"{}\" is missing or not a finite number; using {}", key, repaired);
    }
    storeFloat(key, repaired);
    return repaired;
}

// ---- Start --------------------------------------------------------------------------------------

void Settings::onFirstFrame() {
    // Runs before the store is read, so that the reset and checkedFloat below already see the
    // corrected range.
    if (sf::ui::Slider* s = camMoveSpeedSlider.get(); s && std::min(s->minValue, s->maxValue) <= 0) {
        sf::log::error(
            "Settings: the camera move-speed slider reaches {} (a stored 0 means \"nothing stored\"); "
            "its minimum is raised to {} - author a range above 0",
            std::min(s->minValue, s->maxValue), kMinCamMoveSpeed);
        (s->minValue <= s->maxValue ? s->minValue : s->maxValue) = kMinCamMoveSpeed;
        // Sets the value again now that the range has changed, without running SetCamMoveSpeed.
        s->setValueWithoutNotify(s->value);
    }

    if (sf::store::Preferences* s = store()) {
        // The reset comes before the apply steps so that they find a full set of defaults to read.
        // The developer switch is tested first, so the full wipe wins over the settings-only
        // reset.
        if (deletePreferences)
            DeletePreferences(ResetScope::Everything);
        else if (s->getFloat(kCamMoveSpeed) == 0.0f)
            DeletePreferences(ResetScope::SettingsOnly);

        applyCamera();
        // Applies the preset before the single details. The steps that follow then put the
        // player's stored details back over it, and a detail with no entry falls back to the
        // preset's value. Run later, it would overwrite what they had restored.
        applyQuality();
        applyAnisotropic();
        applyBlendWeights();
        applyAntiAliasing();
        applyVsync();
        applyTexture();
        applyAmbient();
        applyVolume();
        applyShadowDistance();
        applyCascades();
        applyProjection();
    } else {
        sf::log::warn("Settings: the world has no preference store (StoreAccess); settings are neither "
                      "loaded nor stored");
    }

    // Stands outside the store test because a window can report its own state even when there is
    // no store.
    showWindowMode();

    generalPanel_ = world().find("General panel");
    musicPanel_ = world().find("Music panel");
    lightingPanel_ = world().find("Lighting panel");
    cameraPanel_ = world().find("Camera panel");
    // The general panel is left out of this list and stays as authored, while the other three
    // start hidden until their tab is chosen.
    for (const sf::ObjectRef* p : {&musicPanel_, &lightingPanel_, &cameraPanel_})
        if (sf::Object* o = p->get())
            o->setActive(false);

    settingsMenu = world().find("Settings menu content");
    if (sf::Object* m = settingsMenu.get())
        m->setActive(false);
}

// The static handle is shared between worlds, so it is cleared only when it belongs to this one.
// Otherwise destroying an old world would drop the menu that another world's instance has already
// found.
void Settings::onDestroy() {
    if (settingsMenu.world() == &world())
        settingsMenu = nullptr;
}

void Settings::DeletePreferences(ResetScope scope) {
    sf::store::Preferences* s = store();
    if (!s)
        return;
    sf::store::Preferences::Batch batch(*s); // the reset reaches the file in one write, or not at all
    if (scope == ResetScope::Everything) {
        s->deleteAll();
    } else {
        // Keys are copied first and deleted afterwards, because erasing an entry while the loop
        // walks over entries() would invalidate its iterator.
        std::vector<std::string> doomed;
        for (const auto& [key, value] : s->entries())
            if (!isProgressKey(key))
                doomed.push_back(key);
        for (const std::string& key : doomed)
            s->deleteKey(key);
    }

    // The host's quality is copied while it is still untouched by stored values: onFirstFrame
    // calls the reset before the first apply step. The sliders likewise still hold their authored
    // values.
    const sf::render::QualitySettings q = render() ? render()->quality() : sf::render::defaultQuality();
    auto slider = [](const sf::Ref<sf::ui::Slider>& r) { return r ? r->value : 0.0f; };
    s->setInt(kQualityLevel, q.level);
    // Stored as a sample count, not as a drop-down index; applyAntiAliasing converts it for the
    // control.
    s->setInt(kAntiAliasing, q.antiAliasing);
    s->setInt(kVsync, q.vSyncCount);
    s->setInt(kTextureQuality, q.textureLimit);
    s->setFloat(kAmbientLight, slider(brightnessSlider));
    s->setFloat(kVolume, slider(volumeSlider));
    // This entry is an int although its control is a slider, so applyShadowDistance reads it with
    // checkedInt. A float stored here would be treated as missing.
    s->setInt(kShadowDistance, truncated(slider(shadowDistanceSlider)));
    // Halving maps the host's count to the drop-down index: 4 gives 2, 2 gives 1, and 1 or 0 gives
    // 0 by integer division. applyCascades doubles it again.
    s->setInt(kShadowCascades, q.shadowCascades / 2);
    s->setFloat(kCamMoveSpeed, slider(camMoveSpeedSlider));
    s->setFloat(kCamZoomSpeed, slider(camZoomSpeedSlider));
    s->setFloat(kCamMouseSensitivity, slider(camMouseSensitivitySlider));
    s->setFloat(kCamClampAngle, slider(camClampAngleSlider));
    // A bone count without an option is not stored. applyBlendWeights then finds no entry and
    // writes index 0.
    if (int b = indexOfBones(q.skinWeights); b >= 0)
        s->setInt(kBlendWeights, b);
    s->setInt(kAnisotropicFiltering, int(q.anisotropicFiltering));
    s->setInt(kShadowProjection, int(q.shadowProjection));
    // A failed commit is only logged, and the caller goes on to its apply steps.
    sf::store::PrefStatus st = batch.commit();
    if (st != sf::store::PrefStatus::Ok)
        sf::log::warn("Settings: the reset could not be written: {}", sf::store::toString(st));
    sf::log::info("Settings: {} reset to the defaults", scope == ResetScope::Everything
                                                            ? "the whole preference store"
                                                            : "the settings (campaign progress kept)");
}

// ---- Apply steps (store -> host -> control) -----------------------------------------------------

void Settings::applyCamera() {
    float v = checkedFloat(kCamMoveSpeed, camMoveSpeedSlider.get());
    CamController::movespeed = v;
    showValue(camMoveSpeedSlider, v);
    v = checkedFloat(kCamZoomSpeed, camZoomSpeedSlider.get());
    CamController::zoomSpeed = v;
    showValue(camZoomSpeedSlider, v);
    v = checkedFloat(kCamMouseSensitivity, camMouseSensitivitySlider.get());
    CamController::mouseSensitivity = v;
    showValue(camMouseSensitivitySlider, v);
    v = checkedFloat(kCamClampAngle, camClampAngleSlider.get());
    CamController::clampAngle = v;
    showValue(camClampAngleSlider, v);
}

// The number of levels is asked for at run time, so a level stored when more presets existed is
// replaced by the host's current one.
void Settings::applyQuality() {
    sf::render::RenderSettings* rs = render();
    const int current = rs ? rs->quality().level : 0;
    const int n = qualityLevelCount();
    const int level = checkedInt(
        kQualityLevel, [n](int v) { return v >= 0 && v < n; }, current, "the quality levels");
    if (rs)
        rs->quality().applyLevel(level);
    showIndex(qualityDropdown, level);
}

void Settings::applyAnisotropic() {
    sf::render::RenderSettings* rs = render();
    const int current = rs ? int(rs->quality().anisotropicFiltering) : 0;
    const int v = checkedInt(
        kAnisotropicFiltering, [](int x) { return x >= 0 && x <= 2; }, current, "0..2");
    if (rs)
        rs->quality().anisotropicFiltering = sf::render::AnisotropicMode(v);
    showIndex(anisotropicFilteringDropdown, v);
}

void Settings::applyBlendWeights() {
    sf::render::RenderSettings* rs = render();
    // indexOfBones can give -1 for the host's own count; raising it to 0 keeps the fallback within
    // what checkedInt may store.
    const int current = rs ? std::max(indexOfBones(rs->quality().skinWeights), 0) : 0;
    const int v = checkedInt(
        kBlendWeights, [](int x) { return x >= 0 && x <= 2; }, current, "0..2");
    if (rs)
        rs->quality().skinWeights = bonesOfIndex(v);
    showIndex(blendWeightsDropdown, v);
}

void Settings::applyAntiAliasing() {
    sf::render::RenderSettings* rs = render();
    // A host count that the drop-down cannot show falls back to 0, which is the "off" entry.
    const int current =
        rs && indexOfSamples(rs->quality().antiAliasing) >= 0 ? rs->quality().antiAliasing : 0;
    const int v = checkedInt(
        kAntiAliasing, [](int x) { return indexOfSamples(x) >= 0; }, current, "0, 2, 4, 8");
    if (rs)
        rs->quality().antiAliasing = v;
    // The index is always found here, since both the check and the fallback admit only counts from
    // the table: 4 samples are shown as index 2.
    showIndex(antiAliasingDropdown, indexOfSamples(v));
}

void Settings::applyVsync() {
    sf::render::RenderSettings* rs = render();
    const int current = rs ? std::clamp(rs->quality().vSyncCount, 0, 2) : 0;
    const int v = checkedInt(
        kVsync, [](int x) { return x >= 0 && x <= 2; }, current, "0..2");
    if (rs)
        rs->quality().vSyncCount = v;
    showIndex(VsyncDropdown, v);
}

void Settings::applyTexture() {
    sf::render::RenderSettings* rs = render();
    const int current = rs ? std::clamp(rs->quality().textureLimit, 0, 3) : 0;
    const int v = checkedInt(
        kTextureQuality, [](int x) { return x >= 0 && x <= 3; }, current, "0..3");
    if (rs)
        rs->quality().textureLimit = v;
    showIndex(textureQualityDropdown, v);
}

// One brightness drives red, green and blue alike, which gives a neutral grey light.
void Settings::applyAmbient() {
    const float v = checkedFloat(kAmbientLight, brightnessSlider.get());
    if (sf::render::RenderSettings* rs = render())
        rs->setAmbientLight(sf::Color{v, v, v, 1});
    showValue(brightnessSlider, v);
}

void Settings::applyVolume() {
    const float v = checkedFloat(kVolume, volumeSlider.get());
    if (sf::audio::AudioSystem* audio = world().system<sf::audio::AudioSystem>())
        audio->setMasterVolume(v);
    showValue(volumeSlider, v);
    // Comes after checkedFloat, because the caption is worked out from the stored volume and that
    // may just have been repaired.
    showMuteLabel();
}

void Settings::applyShadowDistance() {
    sf::render::RenderSettings* rs = render();
    const sf::ui::Slider* sl = shadowDistanceSlider.get();
    // Without a slider, the range is 0 to 1e9, so a negative stored distance is still refused.
    const float lo = sl ? std::min(sl->minValue, sl->maxValue) : 0.0f;
    const float hi = sl ? std::max(sl->minValue, sl->maxValue) : 1e9f;
    // A whole number outside the slider's range is clamped into it; anything else (no entry, not
    // a whole number) falls back to the host's distance.
    int fallback = truncated(std::clamp(rs ? rs->quality().shadowDistance : lo, lo, hi));
    // With a slider of 10..150 and a stored 400, the fallback becomes 150. checkedInt below then
    // rejects 400, logs it and stores 150. Without this lookup, the host's distance would be used
    // instead of the nearest allowed one.
    if (const sf::store::Preferences* s = store()) {
        auto it = s->entries().find(kShadowDistance);
        if (it != s->entries().end())
            if (const int* v = std::get_if<int>(&it->second))
                fallback = truncated(std::clamp(float(*v), lo, hi));
    }
    const int v = checkedInt(
        kShadowDistance, [lo, hi](int x) { return float(x) >= lo && float(x) <= hi; }, fallback,
        "the slider's range");
    if (rs)
        rs->quality().shadowDistance = float(v);
    showValue(shadowDistanceSlider, float(v));
}

void Settings::applyCascades() {
    sf::render::RenderSettings* rs = render();
    // The host's count is halved before it is clamped, so 4 cascades give index 2, and 8 would
    // give 4 and be clamped to 2.
    const int current = rs ? std::clamp(rs->quality().shadowCascades / 2, 0, 2) : 0;
    const int v = checkedInt(
        kShadowCascades, [](int x) { return x >= 0 && x <= 2; }, current, "0..2");
    if (rs)
        rs->quality().shadowCascades = 2 * v;
    showIndex(shadowCascadesDropdown, v);
}

void Settings::applyProjection() {
    sf::render::RenderSettings* rs = render();
    const int current = rs ? std::clamp(int(rs->quality().shadowProjection), 0, 1) : 0;
    const int v = checkedInt(
        kShadowProjection, [](int x) { return x == 0 || x == 1; }, current, "0..1");
    if (rs)
        rs->quality().shadowProjection = sf::render::ShadowProjection(v);
    showIndex(shadowProjectionDropdown, v);
}

// ---- Handlers -----------------------------------------------------------------------------------

void Settings::SetQuality(int qualityLevel) {
    if (qualityLevel < 0 || qualityLevel >= qualityLevelCount()) {
        sf::log::warn("Settings: quality level {} does not exist (0..{}); ignored", qualityLevel,
                      qualityLevelCount() - 1);
        return;
    }
    storeInt(kQualityLevel, qualityLevel);
    if (sf::render::RenderSettings* rs = render()) {
        rs->quality().applyLevel(qualityLevel);
        // A preset sets every detail to the level's own value, stored, so that the controls show
        // what the preset chose (a detail changed afterwards is the player's and stays).
        const sf::render::QualitySettings& q = rs->quality();
        if (sf::store::Preferences* st = store()) {
            // The batch groups the writes of all the details and is committed before the apply
            // steps below start reading.
            sf::store::Preferences::Batch batch(*st);
            st->setInt(kAntiAliasing, q.antiAliasing);
            st->setInt(kVsync, q.vSyncCount);
            st->setInt(kTextureQuality, q.textureLimit);
            if (int b = indexOfBones(q.skinWeights); b >= 0)
                st->setInt(kBlendWeights, b);
            st->setInt(kAnisotropicFiltering, int(q.anisotropicFiltering));
            st->setInt(kShadowDistance, truncated(q.shadowDistance));
            st->setInt(kShadowCascades, q.shadowCascades / 2);
            st->setInt(kShadowProjection, int(q.shadowProjection));
            if (sf::store::PrefStatus status = batch.commit(); status != sf::store::PrefStatus::Ok)
                sf::log::warn("Settings: the quality preset could not be written: {}",
                              sf::store::toString(status));
        }
    }
    // Read back, applied and shown on the controls (a value the controls cannot show is repaired).
    applyBlendWeights();
    applyAntiAliasing();
    applyVsync();
    applyTexture();
    applyAnisotropic();
    applyShadowDistance();
    applyCascades();
    applyProjection();
}

// An index without an option stores nothing, but the apply step still runs, so the drop-down goes
// back to the value in force. Index 3 stores 8 samples, which is then shown as index 3 again.
void Settings::AntiAliasing(int antiAliasingOptions) {
    const int samples = samplesOfIndex(antiAliasingOptions);
    if (samples >= 0)
        storeInt(kAntiAliasing, samples);
    applyAntiAliasing();
}

namespace {
// Shared guard of the drop-down handlers whose argument must lie in a fixed range, both ends
// included. On false the handler returns before storing, so the store and the host keep their old
// value.
bool inRange(int v, int lo, int hi, const char* what) {
    if (v >= lo && v <= hi)
        return true;
    sf::log::warn("Settings: {} {} is outside {}..{}; ignored", what, v, lo, hi);
    return false;
}
} // namespace

// Like the drop-down handlers after it, this one does not touch the host itself. It stores the
// index and lets the apply step read it back, so loading and changing a value share one path.
void Settings::VSync(int vsync) {
    if (!inRange(vsync, 0, 2, "v-sync"))
        return;
    storeInt(kVsync, vsync);
    applyVsync();
}

void Settings::TextureQuality(int textureQuality) {
    if (!inRange(textureQuality, 0, 3, "texture quality"))
        return;
    storeInt(kTextureQuality, textureQuality);
    applyTexture();
}

void Settings::SetBlendWeights(int weights) {
    if (!inRange(weights, 0, 2, "blend weights"))
        return;
    storeInt(kBlendWeights, weights);
    applyBlendWeights();
}

void Settings::SetAnisotropicFiltering(int Filtering) {
    if (!inRange(Filtering, 0, 2, "anisotropic filtering"))
        return;
    storeInt(kAnisotropicFiltering, Filtering);
    applyAnisotropic();
}

void Settings::SetShadowCascades(int cascades) {
    if (!inRange(cascades, 0, 2, "shadow cascades"))
        return;
    storeInt(kShadowCascades, cascades);
    applyCascades();
}

void Settings::SetShadowProjection(int projection) {
    if (!inRange(projection, 0, 1, "shadow projection"))
        return;
    storeInt(kShadowProjection, projection);
    applyProjection();
}

// The slider handlers take no argument and read the control themselves. The slider already shows
// the new value, so nothing is shown back, and without a slider there is nothing to do.
void Settings::SetAmbientLight() {
    const sf::ui::Slider* s = brightnessSlider.get();
    if (!s)
        return;
    const float v = s->value;
    storeFloat(kAmbientLight, v);
    if (sf::render::RenderSettings* rs = render())
        rs->setAmbientLight(sf::Color{v, v, v, 1});
}

void Settings::SetVolume() {
    const sf::ui::Slider* s = volumeSlider.get();
    if (!s)
        return;
    storeFloat(kVolume, s->value);
    if (sf::audio::AudioSystem* audio = world().system<sf::audio::AudioSystem>())
        audio->setMasterVolume(s->value);
    // Must follow the store write, because muted() reads the stored volume: dragging the slider to
    // 0 turns the caption to UNMUTE.
    showMuteLabel();
}

void Settings::Mute() {
    // A toggle: muting keeps the volume it silenced, unmuting brings that volume back (full
    // volume when none is kept, for instance after the slider was dragged down to 0).
    const sf::store::Preferences* st = store();
    // The store decides whether the sound is muted; the slider stands in only when there is no
    // store.
    const float now = st ? st->getFloat(kVolume) : (volumeSlider ? volumeSlider->value : 0.0f);
    float next = 0;
    // Muting at 0.7 keeps 0.7 under its own key and leaves `next` at 0. The next press reads a
    // volume of 0, takes the other branch and brings 0.7 back.
    if (now > 0) {
        storeFloat(kVolumeBeforeMute, now);
    } else {
        const float kept = st ? st->getFloat(kVolumeBeforeMute) : 0.0f;
        const sf::ui::Slider* sl = volumeSlider.get();
        const float hi = sl ? std::max(sl->minValue, sl->maxValue) : 1.0f;
        const float lo = sl ? std::min(sl->minValue, sl->maxValue) : 0.0f;
        // The kept volume is clamped because the slider's range may be narrower than when it was
        // stored. A kept value of 0, below 0 or not finite counts as none and gives the top of the
        // range.
        next = std::isfinite(kept) && kept > 0 ? std::clamp(kept, lo, hi) : hi;
    }
    // The new volume goes to the store first, since showMuteLabel reads it from there. The slider
    // is then moved without notifying, so SetVolume does not run as well.
    storeFloat(kVolume, next);
    if (sf::audio::AudioSystem* audio = world().system<sf::audio::AudioSystem>())
        audio->setMasterVolume(next);
    showValue(volumeSlider, next);
    showMuteLabel();
}

// Without a store this is false, so the caption reads MUTE whatever the slider shows.
bool Settings::muted() const {
    const sf::store::Preferences* st = store();
    return st ? st->getFloat(kVolume) <= 0 : false;
}

void Settings::showMuteLabel() {
    if (sf::ui::Text* t = muteLabel.get())
        t->text = muted() ? "UNMUTE" : "MUTE";
}

// The store keeps whole units, so a slider at 72.8 is stored as 72.
void Settings::SetShadowDistance() {
    const sf::ui::Slider* s = shadowDistanceSlider.get();
    if (!s)
        return;
    storeInt(kShadowDistance, truncated(s->value));
    if (sf::render::RenderSettings* rs = render())
        rs->quality().shadowDistance = s->value;
}

void Settings::SetCamMoveSpeed() {
    const sf::ui::Slider* s = camMoveSpeedSlider.get();
    if (!s)
        return;
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with 0 and negative values. The camera keeps its previous speed.
    if (!(s->value > 0)) {
        // Never store the "nothing stored yet" marker (the slider's range is kept above 0 at start).
        sf::log::warn("Settings: camera move speed {} not stored (it must be above 0)", s->value);
        return;
    }
    storeFloat(kCamMoveSpeed, s->value);
    CamController::movespeed = s->value;
}

// Unlike the move speed, 0 may be stored here, because only kCamMoveSpeed serves as the marker for
// an empty store.
void Settings::SetCamZoomSpeed() {
    const sf::ui::Slider* s = camZoomSpeedSlider.get();
    if (!s)
        return;
    storeFloat(kCamZoomSpeed, s->value);
    CamController::zoomSpeed = s->value;
}

void Settings::SetCamMouseSensitivity() {
    const sf::ui::Slider* s = camMouseSensitivitySlider.get();
    if (!s)
        return;
    storeFloat(kCamMouseSensitivity, s->value);
    CamController::mouseSensitivity = s->value;
}

void Settings::SetCamClampAngle() {
    const sf::ui::Slider* s = camClampAngleSlider.get();
    if (!s)
        return;
    storeFloat(kCamClampAngle, s->value);
    CamController::clampAngle = s->value;
}

// Only updates the two drop-downs and never changes the window. Each part of the mode is optional:
// with neither a window nor a stored value, the drop-down stays as authored.
void Settings::showWindowMode() {
    // The window's own state when there is a window, else what the store remembers.
    StoredWindowMode m;
    if (const sf::store::Preferences* st = store())
        m = storedWindowMode(*st);
    if (const WindowControl* wc = windowControl()) {
        m.fullscreen = wc->fullscreen();
        m.size = wc->size();
    }
    if (m.fullscreen)
        showIndex(fullScreenDropdown, *m.fullscreen ? 1 : 0);
    // A window the player resized by hand may match none of the offered sizes. The index is then
    // negative and the drop-down is left alone.
    if (m.size)
        if (int i = windowSizeIndex(*m.size); i >= 0)
            showIndex(windowSizeDropdown, i);
}

void Settings::SetFullScreen(int fullScreen) {
    if (!inRange(fullScreen, 0, 1, "full screen"))
        return;
    // Stored even when there is no window, so the choice can be picked up from the store later.
    if (sf::store::Preferences* st = store())
        storeFullscreen(*st, fullScreen == 1);
    if (WindowControl* wc = windowControl())
        wc->setFullscreen(fullScreen == 1);
}

void Settings::SetWindowSize(int size) {
    // The upper bound follows the list, which keeps the indexing below within it. An empty list
    // gives the range 0..-1 and refuses every index.
    if (!inRange(size, 0, int(windowSizes().size()) - 1, "window size"))
        return;
    const WindowSize s = windowSizes()[std::size_t(size)];
    // The size itself is passed on, not its index, so a stored choice does not depend on the order
    // of the list.
    if (sf::store::Preferences* st = store())
        storeWindowSize(*st, s);
    if (WindowControl* wc = windowControl())
        wc->setSize(s);
}

// Compares addresses, not handles, so `panel` must be one of the four members. A copy would match
// none of them, and its object would be hidden and then shown again. Panels that were not found
// are skipped.
void Settings::showOnly(const sf::ObjectRef& panel) {
    for (const sf::ObjectRef* p : {&generalPanel_, &musicPanel_, &lightingPanel_, &cameraPanel_})
        if (p != &panel)
            if (sf::Object* o = p->get())
                o->setActive(false);
    if (sf::Object* o = panel.get())
        o->setActive(true);
}

void Settings::GeneralPanelActive() {
    showOnly(generalPanel_);
}
void Settings::MusicPanelActive() {
    showOnly(musicPanel_);
}
// The handler says Lightning and the member says lighting; the SF_OP entry at the end of the file
// uses the handler's spelling.
void Settings::LightningPanelActive() {
    showOnly(lightingPanel_);
}
void Settings::CameraPanelActive() {
    showOnly(cameraPanel_);
}

// Time scale 0 pauses the game even if no menu object was found, so closeSettingsMenu must follow
// to let it run again.
void Settings::openSettingsMenu() {
    world().setTimeScale(0);
    if (sf::Object* m = settingsMenu.get())
        m->setActive(true);
}

// Sets the time scale to 1 and does not bring back the scale that was in force before the menu
// opened.
void Settings::closeSettingsMenu() {
    world().setTimeScale(1);
    if (sf::Object* m = settingsMenu.get())
        m->setActive(false);
}

// Lists the authored fields and the handlers under their member names, so renaming a member means
// changing its entry here too. The static settingsMenu and the panel handles are not listed,
// because onFirstFrame finds them by name.
SF_BEHAVIOUR(
    Settings, "The settings menu: fifteen stored preferences applied at start and on every change",
    SF_FIELD(deletePreferences, "developer switch: wipe the whole store (progress too) on every start"),
    SF_FIELD(qualityDropdown, "quality level"),
    SF_FIELD(antiAliasingDropdown, "anti-aliasing: off, 2x, 4x, 8x"),
    SF_FIELD(VsyncDropdown, "v-sync: off, every frame, every second frame"),
    SF_FIELD(textureQualityDropdown, "texture resolution: full, half, quarter, eighth"),
    SF_FIELD(blendWeightsDropdown, "bones per skinned vertex: 1, 2, 4"),
    SF_FIELD(anisotropicFilteringDropdown, "anisotropic filtering: disabled, per texture, forced"),
    SF_FIELD(shadowCascadesDropdown, "shadow cascades: 1, 2, 4"),
    SF_FIELD(shadowProjectionDropdown, "shadow projection: close fit, stable fit"),
    SF_FIELD(brightnessSlider, "ambient light brightness"), SF_FIELD(volumeSlider, "master volume 0..1"),
    SF_FIELD(shadowDistanceSlider, "shadow distance, world units"),
    SF_FIELD(camMoveSpeedSlider, "camera move speed, world units per second; range above 0"),
    SF_FIELD(camZoomSpeedSlider, "camera zoom speed"),
    SF_FIELD(camMouseSensitivitySlider, "camera mouse sensitivity"),
    SF_FIELD(camClampAngleSlider, "camera pitch limit, degrees"),
    SF_FIELD(muteLabel, "the mute button's caption: MUTE, or UNMUTE while muted"),
    SF_FIELD(fullScreenDropdown, "window (0) or full screen (1)"),
    SF_FIELD(windowSizeDropdown, "window size: an index of the offered sizes"),
    SF_OP(SetFullScreen, "full-screen drop-down"), SF_OP(SetWindowSize, "window-size drop-down"),
    SF_OP(SetQuality, "quality drop-down"), SF_OP(AntiAliasing, "anti-aliasing drop-down"),
    SF_OP(VSync, "v-sync drop-down"), SF_OP(TextureQuality, "texture drop-down"),
    SF_OP(SetBlendWeights, "blend-weights drop-down"),
    SF_OP(SetAnisotropicFiltering, "anisotropic-filtering drop-down"),
    SF_OP(SetShadowCascades, "shadow-cascades drop-down"),
    SF_OP(SetShadowProjection, "shadow-projection drop-down"), SF_OP(SetAmbientLight, "brightness slider"),
    SF_OP(SetVolume, "volume slider"), SF_OP(Mute, "mute button: volume 0, again: the volume before"),
    SF_OP(SetShadowDistance, "shadow-distance slider"), SF_OP(SetCamMoveSpeed, "camera move-speed slider"),
    SF_OP(SetCamZoomSpeed, "camera zoom-speed slider"),
    SF_OP(SetCamMouseSensitivity, "camera mouse-sensitivity slider"),
    SF_OP(SetCamClampAngle, "camera pitch-limit slider"),
    SF_OP(GeneralPanelActive, "shows the general panel"), SF_OP(MusicPanelActive, "shows the sound panel"),
    SF_OP(LightningPanelActive, "shows the graphics panel"),
    SF_OP(CameraPanelActive, "shows the camera panel"),
    SF_OP(openSettingsMenu, "pauses the game and shows the settings menu"),
    SF_OP(closeSettingsMenu, "hides the settings menu; time scale 1"));

} // namespace game
