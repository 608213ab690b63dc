/*
 * Builds short mono sound effects from sine waves and filtered noise. make() picks a recipe by
 * name; the recipe sizes a Buffer in seconds, mixes voices into it in double precision, and hands
 * it to finish(), which scales the result to a chosen peak and converts it to float samples.
 * Looping recipes place their hits with wrapping on, so a tail that overruns the end folds back
 * onto the start. Noise seeds are fixed constants, and no state is carried from one effect to the
 * next.
 */
#include "sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sounds {

namespace {

constexpr double kTau = 6.283185307179586;

// Small deterministic noise source (xorshift32), values in [-1, 1].
struct Noise {
    // The state must never be zero, because shifts and xors of zero give zero for ever; the
    // constructor therefore turns seed 0 into 1.
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state, 1 to 4294967295, onto a value just above -1 to just below 1.
        return double(s) / 2147483648.0 - 1.0;
    }
};

// One-pole low-pass with cutoff in Hz.
struct LowPass {
    double a, y = 0;
    // The share of the gap to the input that y closes per sample: 900 Hz gives about 0.226. Since
    // y remembers the past, each signal needs its own filter, called once per sample in order.
    explicit LowPass(double hz) : a(1.0 - std::exp(-kTau * hz / kRate)) {}
    double operator()(double x) { return y += a * (x - y); }
};

struct Buffer {
    std::vector<double> s;
    // The length is truncated to whole samples: 0.05 s is 1102.5, so 1102.
    explicit Buffer(double seconds) : s(size_t(seconds * kRate)) {}
    size_t n() const { return s.size(); }
    // Adds into the buffer, wrapping round its end when `wrap` (for seamless loops).
    void add(size_t i, double v, bool wrap = false) {
        // Without wrap, samples past the end are dropped, so a voice may be longer than the room
        // left for it.
        if (i < s.size())
            s[i] += v;
        else if (wrap)
            s[i % s.size()] += v;
    }
};

// Level of a struck sound t seconds after its start: a linear rise multiplied by an exponential
// decay that runs from t = 0. Times before the start give 0, which lets a caller delay a layer by
// passing t minus an offset. An attack of 0 skips the division and starts at full level.
double env(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::exp(-t / decay);
}

// A footfall: low thump plus a short scuff of filtered noise.
void footfall(Buffer& b, double at, double gain, uint32_t seed, bool wrap) {
    Noise nz(seed);
    LowPass lp(900), lp2(300);
    const size_t start = size_t(at * kRate);
    const size_t len = size_t(0.16 * kRate);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        // The frequency term starts at 110 Hz and settles towards 70 Hz within a few hundredths of
        // a second, which gives the thump its knock.
        double thump = std::sin(kTau * (70.0 + 40.0 * std::exp(-t / 0.02)) * t) * env(t, 0.002, 0.035);
        double scuff = lp(nz.next()) * env(t, 0.004, 0.05);
        // The crunch sets in 10 ms after the thump, since env() returns 0 while t - 0.01 is
        // negative.
        double crunch = (nz.next() - lp2(nz.next())) * env(t - 0.01, 0.001, 0.015) * 0.3;
        b.add(start + i, gain * (0.9 * thump + 1.4 * scuff + crunch), wrap);
    }
}

// A metallic hit: inharmonic partials with their own decays over a bright noise transient.
void clang(Buffer& b, double at, double gain, double pitch, uint32_t seed, bool wrap) {
    // Higher partials start weaker and die sooner, so the ring loses its brightness first and ends
    // on the base pitch. At pitch 620 the second partial lies at about 1711 Hz.
    static const double partials[][3] = {// frequency ratio, level, decay seconds
                                         {1.00, 1.00, 0.30},
                                         {2.76, 0.60, 0.18},
                                         {5.40, 0.45, 0.10},
                                         {8.93, 0.30, 0.06},
                                         {13.3, 0.20, 0.04}};
    Noise nz(seed);
    LowPass lp(4000);
    const size_t start = size_t(at * kRate);
    const size_t len = size_t(0.45 * kRate);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTau * pitch * p[0] * t) * env(t, 0.0005, p[2]);
        double n = nz.next();
        // Subtracting the low-passed copy of the same sample leaves the part above roughly 4 kHz,
        // a hiss that fades with a 12 ms time constant.
        v += 1.2 * (n - lp(n)) * env(t, 0.0002, 0.012);
        b.add(start + i, gain * 0.35 * v, wrap);
    }
}

// A brass-like note: a few harmonics whose brightness follows the envelope.
void brass(Buffer& b, double at, double dur, double hz, double gain) {
    const size_t start = size_t(at * kRate);
    // The extra 0.25 s holds the release after dur; by its end the envelope is down to about 0.02.
    const size_t len = size_t((dur + 0.25) * kRate);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        // Rises over 40 ms and sags linearly to 0.75 at dur. The release starts from that same
        // 0.75, so there is no step; changing one figure means changing the other.
        double e =
            std::min(1.0, t / 0.04) * (t < dur ? 1.0 - 0.25 * t / dur : 0.75 * std::exp(-(t - dur) / 0.07));
        double vib = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
        double v = 0;
        for (int h = 1; h <= 8; ++h) {
            // The exponent grows from 0.85 for the first harmonic to 3.3 for the eighth. At e =
            // 0.75 the first keeps about 0.78 of its level and the eighth about 0.39, before the
            // division by h.
            double level = std::pow(e, 0.5 + 0.35 * h) / h; // upper harmonics need more breath
            v += level * std::sin(kTau * hz * h * vib * t);
        }
        b.add(start + i, gain * v);
    }
}

// Equal temperament around note 69 = 440 Hz, with 12 steps to a doubling: note 60 gives about
// 261.6 Hz.
double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Scales the loudest sample to peak, so the gains inside a recipe only set the balance between its
// voices. The loop argument only controls the end fade; the flag in effects() is set separately
// and has to agree with it.
sf::audio::AudioClip finish(const std::string& name, Buffer& b, double peak, bool loop) {
    double m = 0;
    for (double v : b.s)
        m = std::max(m, std::fabs(v));
    // A silent or empty buffer keeps gain 0 instead of dividing by zero.
    double k = m > 0 ? peak / m : 0;
    std::vector<float> out(b.n());
    // The fade is 110 samples, or the whole clip if shorter. Loops get none, as it would leave a
    // dip at each repeat.
    size_t fade = loop ? 0 : std::min<size_t>(b.n(), size_t(0.005 * kRate)); // no click at the end
    for (size_t i = 0; i < b.n(); ++i) {
        double g = k;
        // The factor falls from 109/110 to 1/110 on the last sample.
        if (fade && i + fade > b.n())
            g *= double(b.n() - i) / double(fade);
        out[i] = float(b.s[i] * g);
    }
    return sf::audio::AudioClip(name, std::move(out), 1, kRate);
}

sf::audio::AudioClip runLoop() {
    // Two strides of a jog (4 footfalls) in 1.2 s, with a faint rattle of gear; loops seamlessly.
    Buffer b(1.2);
    // The last step comes 0.3 s before the end, so the even spacing carries on across the repeat.
    const double steps[] = {0.0, 0.3, 0.6, 0.9};
    for (int i = 0; i < 4; ++i)
        footfall(b, steps[i], i % 2 ? 0.85 : 1.0, 101u + uint32_t(i), true);
    Noise nz(7);
    LowPass lp(2500);
    for (size_t i = 0; i < b.n(); ++i) {
        double t = double(i) / kRate;
        // Restarts the rattle's decay at each footfall; 1.2 s holds exactly four such periods.
        double ph = std::fmod(t, 0.3);
        b.s[i] += 0.05 * lp(nz.next()) * std::exp(-ph / 0.06);
    }
    return finish("run_loop", b, 0.6, true);
}

sf::audio::AudioClip footstep() {
    Buffer b(0.2);
    footfall(b, 0.0, 1.0, 55, false);
    return finish("footstep", b, 0.7, false);
}

sf::audio::AudioClip clash() {
    Buffer b(0.5);
    clang(b, 0.0, 1.0, 620, 11, false);
    clang(b, 0.004, 0.6, 910, 12, false); // the second blade
    return finish("clash", b, 0.8, false);
}

sf::audio::AudioClip attackLoop() {
    // Blows at an uneven rhythm over 1.6 s, some parried (two clangs), some on wood (dull).
    Buffer b(1.6);
    clang(b, 0.00, 1.0, 640, 21, true);
    // A second, higher and quieter clang a few milliseconds later makes one parried blow.
    clang(b, 0.005, 0.5, 950, 22, true);
    footfall(b, 0.30, 0.6, 23, true);
    clang(b, 0.55, 0.8, 700, 24, true);
    footfall(b, 0.95, 0.5, 25, true);
    clang(b, 1.05, 0.9, 580, 26, true);
    clang(b, 1.056, 0.45, 1020, 27, true);
    return finish("attack_loop", b, 0.7, true);
}

sf::audio::AudioClip bowRelease() {
    // The string's twang (a quickly damped pluck) and the arrow's whoosh.
    Buffer b(0.45);
    Noise nz(31);
    // Karplus-Strong pluck at ~150 Hz.
    const size_t period = size_t(kRate / 150.0);
    // One period of noise, 147 samples at this rate; its length sets the pitch.
    std::vector<double> ring(period);
    for (double& r : ring)
        r = nz.next();
    double prev = 0;
    for (size_t i = 0; i < size_t(0.3 * kRate); ++i) {
        double t = double(i) / kRate;
        size_t k = i % period;
        double v = ring[k];
        // Averaging neighbouring samples on each pass wears the high frequencies away first, and
        // 0.994 drains the rest. prev takes the value read, not the damped one just stored.
        ring[k] = 0.994 * 0.5 * (v + prev);
        prev = v;
        b.s[i] += 0.8 * v * std::exp(-t / 0.08);
    }
    LowPass lp1(1200), lp2(300);
    for (size_t i = 0; i < b.n(); ++i) {
        double t = double(i) / kRate;
        double n = nz.next();
        // The difference of two low-passes on the same noise keeps roughly the band from 300 to
        // 1200 Hz.
        double band = lp1(n) - lp2(n);
        // Half a sine over 0.4 s, squared below, peaks at 0.2 s; the clamp keeps it at practically
        // zero afterwards.
        double e = std::sin(std::min(1.0, t / 0.4) * kTau / 2); // swells and fades
        b.s[i] += 0.9 * band * e * e;
    }
    return finish("bow_release", b, 0.7, false);
}

sf::audio::AudioClip victory() {
    // C4 E4 G4, then a held C major chord with a top C5.
    Buffer b(2.6);
    brass(b, 0.00, 0.16, midi(60), 0.5);
    brass(b, 0.18, 0.16, midi(64), 0.5);
    brass(b, 0.36, 0.16, midi(67), 0.5);
    // The chord's four notes start together and, release included, end at 2.41 s, inside the 2.6 s
    // buffer.
    brass(b, 0.56, 1.6, midi(72), 0.5);
    brass(b, 0.56, 1.6, midi(64), 0.35);
    brass(b, 0.56, 1.6, midi(67), 0.35);
    brass(b, 0.56, 1.6, midi(48), 0.3);
    clang(b, 0.56, 0.35, 420, 41, false); // a cymbal-ish accent on the chord
    return finish("victory", b, 0.8, false);
}

sf::audio::AudioClip defeat() {
    // Falling semitones G3 F#3 F3, then a long E3 sagging in pitch.
    Buffer b(2.6);
    brass(b, 0.00, 0.30, midi(55), 0.5);
    brass(b, 0.36, 0.30, midi(54), 0.5);
    brass(b, 0.72, 0.30, midi(53), 0.5);
    const size_t start = size_t(1.08 * kRate);
    // This note is written straight into the buffer, so the bound on start + i is what stops it at
    // the end.
    for (size_t i = 0; start + i < b.n(); ++i) {
        double t = double(i) / kRate;
        double hz = midi(52) * (1.0 - 0.03 * std::min(1.0, t / 1.2));
        double e = std::min(1.0, t / 0.05) * std::exp(-t / 0.6);
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::pow(e, 0.5 + 0.35 * h) / h * std::sin(kTau * hz * h * t);
        b.s[start + i] += 0.5 * v;
    }
    return finish("defeat", b, 0.75, false);
}

sf::audio::AudioClip click() {
    Buffer b(0.05);
    Noise nz(61);
    for (size_t i = 0; i < b.n(); ++i) {
        double t = double(i) / kRate;
        b.s[i] = std::sin(kTau * 1800 * t) * env(t, 0.0003, 0.006) + 0.3 * nz.next() * env(t, 0, 0.002);
    }
    return finish("click", b, 0.6, false);
}

sf::audio::AudioClip rank() {
    // Bells: three rising struck tones (a major triad) with long rings.
    Buffer b(2.0);
    const int notes[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) {
        // The tones start 0.2 s apart and each rings to the end of the buffer. The last is still
        // at about 13% there, so the fade in finish() is needed to avoid a click.
        const size_t start = size_t(0.2 * k * kRate);
        double f = midi(notes[k]);
        for (size_t i = 0; start + i < b.n(); ++i) {
            double t = double(i) / kRate;
            double v = std::sin(kTau * f * t) * env(t, 0.001, 0.8) +
                       0.5 * std::sin(kTau * f * 2.01 * t) * env(t, 0.001, 0.3) +
                       0.25 * std::sin(kTau * f * 3.98 * t) * env(t, 0.001, 0.12);
            b.s[start + i] += v;
        }
    }
    return finish("rank", b, 0.75, false);
}

sf::audio::AudioClip readyLoop() {
    // A field drum: a snare pattern over 2 s for the placement phase; loops seamlessly.
    Buffer b(2.0);
    const double hits[] = {0.0, 0.25, 0.5, 0.625, 0.75, 1.0, 1.25, 1.5, 1.625, 1.75, 1.875};
    int k = 0;
    for (double at : hits) {
        // Each hit has its own seed and a fresh filter, so no two rattles are the same.
        Noise nz(71u + uint32_t(k));
        LowPass lp(5000);
        const size_t start = size_t(at * kRate);
        // Accents fall on hits 0, 5 and 10, at 0, 1.0 and 1.875 s.
        double g = (k % 5 == 0) ? 1.0 : 0.6;
        for (size_t i = 0; i < size_t(0.2 * kRate); ++i) {
            double t = double(i) / kRate;
            double body = std::sin(kTau * 190 * t) * env(t, 0.001, 0.03);
            double rattle = lp(nz.next()) * env(t, 0.001, 0.07);
            // The last hit runs to 2.075 s, so its final 0.075 s lands on the start of the loop.
            b.add(start + i, g * (0.6 * body + rattle), true);
        }
        ++k;
    }
    return finish("ready_loop", b, 0.5, true);
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Each name needs a matching branch in make().
const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"run_loop", true, "soldier moving: jogging footsteps, loops"},
        {"footstep", false, "one footfall"},
        {"attack_loop", true, "soldier fighting: blade blows, loops"},
        {"clash", false, "one weapon clash"},
        {"bow_release", false, "an arrow leaving the bow"},
        {"victory", false, "victory fanfare"},
        {"defeat", false, "defeat sting"},
        {"rank", false, "rank award bells"},
        {"ready_loop", true, "placement phase field drum, loops"},
        {"click", false, "user-interface click"},
    };
    return list;
}

// Synthesises anew on each call; nothing is cached.
sf::audio::AudioClip make(const std::string& name) {
    if (name == "run_loop")
        return runLoop();
    if (name == "footstep")
        return footstep();
    if (name == "attack_loop")
        return attackLoop();
    if (name == "clash")
        return clash();
    if (name == "bow_release")
        return bowRelease();
    if (name == "victory")
        return victory();
    if (name == "defeat")
        return defeat();
    if (name == "rank")
        return rank();
    if (name == "ready_loop")
        return readyLoop();
    if (name == "click")
        return click();
    // A name listed in effects() without a branch above ends here and yields a clip without
    // samples, not an error.
    return sf::audio::AudioClip(name, {}, 1, kRate);
}

} // namespace sounds
