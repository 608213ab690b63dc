/*
 * Connects scene objects to the mixer: AudioSystem owns the mixer and its output, and each
 * AudioSource component drives one mixer source, created by sync when first needed. Game code
 * changes a component's fields, and sync copies them over on play, on setClip and at every render.
 * onRender sets the listener, then syncs the sources, then renders, so the sound uses the current
 * poses. In a world without an AudioSystem a component still tracks whether it was told to play.
 */
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/assets.hpp>
#include <sf/core/object.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

namespace sf::audio {

void registerAudioLoaders(AssetRegistry& assets) {
    if (assets.hasLoader<AudioClip>())
        return;
    assets.registerLoader<AudioClip>([](const std::filesystem::path& file, std::string& error) {
        ClipResult r = loadWav(file);
        if (!r)
            error = r.message;
        // The registry holds assets as shared_ptr<void>, to which a pointer to const does not
        // convert.
        return std::const_pointer_cast<AudioClip>(r.clip);
    });
}

ClipPtr loadSound(AssetRegistry& assets, std::string_view name, std::string* error) {
    registerAudioLoaders(assets);
    return assets.load<AudioClip>("sounds/" + std::string(name) + ".wav", error);
}

} // namespace sf::audio

namespace sf {

bool FieldTraits<audio::ClipPtr>::read(const Json& j, audio::ClipPtr& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    // Null clears the clip; an empty string is an error rather than a second way to say null.
    if (!j.is_string() || j.get<std::string>().empty())
        return ctx.expected("a sound name (content/sounds/<name>.wav) or null", j);
    std::string error;
    v = audio::loadSound(ctx.assets(), j.get<std::string>(), &error);
    if (!v)
        return ctx.fail(error);
    return true;
}

Json FieldTraits<audio::ClipPtr>::write(const audio::ClipPtr& v, WriteContext&) {
    return v ? Json(v->name()) : Json(nullptr);
}
} // namespace sf

namespace sf::audio {

// ---------------------------------------------------------------------------------------------

void AudioSource::sync(Mixer& m) {
    if (id_.empty() || !m.alive(id_))
        id_ = m.createSource();
    // Sent only on a change, because Mixer::setClip stops playback and would silence the source
    // every frame.
    if (mixerClip_ != clip) {
        mixerClip_ = clip;
        m.setClip(id_, clip);
    }
    m.follow(id_, SourceFollow{.volume = volume,
                               .pitch = pitch,
                               .loop = loop,
                               .spatial = spatial,
                               .minDistance = minDistance,
                               .maxDistance = maxDistance,
                               .position = transform().position()});
}

void AudioSource::play() {
    // isPlaying falls back on this flag when there is no AudioSystem; nothing then follows the
    // clip's length, so it stays set until stop.
    logicalPlaying_ = clip != nullptr;
    if (AudioSystem* s = world().system<AudioSystem>()) {
        sync(s->mixer());
        s->mixer().play(id_);
    }
}

void AudioSource::stop() {
    logicalPlaying_ = false;
    if (AudioSystem* s = world().system<AudioSystem>(); s && !id_.empty())
        s->mixer().stop(id_);
}

bool AudioSource::isPlaying() const {
    if (AudioSystem* s = world().system<AudioSystem>())
        return !id_.empty() && s->mixer().isPlaying(id_);
    return logicalPlaying_;
}

void AudioSource::setClip(ClipPtr c) {
    clip = std::move(c);
    // Needed even when the same clip is set again, since sync would then see no change and let the
    // sound run on.
    stop();
    if (AudioSystem* s = world().system<AudioSystem>())
        sync(s->mixer());
}

void AudioSource::onEnable() {
    // awoken_ limits this to the first enable, so hiding and showing an object does not restart
    // its sound.
    if (playOnAwake && !awoken_) {
        awoken_ = true;
        play();
    }
}

void AudioSource::onDisable() {
    // A hidden or disabled source falls silent, as it would on a real device.
    stop();
}

void AudioSource::onDestroy() {
    if (AudioSystem* s = world().system<AudioSystem>(); s && !id_.empty())
        s->mixer().destroySource(id_);
    id_ = {};
}

SF_COMPONENT(AudioSource, "Plays an audio clip at its object's position",
             SF_FIELD(clip, "the sound: content/sounds/<name>.wav by name, or null"),
             SF_FIELD(volume, "linear gain 0..1"), SF_FIELD(pitch, "playback rate, 1/8..8 (1 as authored)"),
             SF_FIELD(loop, "repeat until stopped"),
             SF_FIELD(playOnAwake, "start playing when it comes alive"),
             SF_FIELD(spatial, "attenuated and panned by distance to the listener; false: heard as is"),
             SF_FIELD(minDistance, "metres within which it plays at full volume"),
             SF_FIELD(maxDistance, "metres beyond which it is silent (linear roll-off)"));

SF_COMPONENT(AudioListener, "The listener's ears: the pose audio is heard from (put on the main camera)");

// ---------------------------------------------------------------------------------------------

AudioSystem::AudioSystem(AudioSystemConfig config) : mixer_(config.mixer) {
    mixer_.setMasterVolume(config.masterVolume);
    output_ = std::make_unique<AudioOutput>(mixer_, config.output);
}

void AudioSystem::onAdded() {
    registerAudioLoaders(world().assets());
}

void AudioSystem::onRender() {
    // Without a live listener the mixer keeps the last pose.
    if (AudioListener* l = world().findComponent<AudioListener>(); l && l->live())
        mixer_.setListener(l->transform().position(), l->transform().rotation());
    for (AudioSource* s : world().findComponents<AudioSource>()) {
        // A source that has not been played or given a clip through setClip has no id yet, and so
        // takes up no mixer slot.
        if (!s->live() || s->id_.empty())
            continue;
        // Fields may have been changed directly by game code since the last frame.
        s->sync(mixer_);
    }
    // Unscaled time, so that sounds keep their pace without a device when game time is slowed or
    // paused.
    output_->update(world().time().unscaledDeltaTime);
}

} // namespace sf::audio
