/*
 * Synthesizes seven short sound effects sample by sample as doubles, with no recorded input.
 * makeSound picks a generator by name; each one takes a zeroed buffer from blank, fills it from
 * sines, filtered noise and decaying envelopes, and passes it to finish, which fades the ends and
 * sets the level. Relative loudness inside a generator therefore matters, while its overall gain
 * does not. Filters and oscillators carry state from one sample to the next, so each signal needs
 * its own instance and samples must be computed in order.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace make_assets {
namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kPeak = 0.85;  // every sound peaks here, well clear of clipping

// A resonant filter (RBJ biquad); its centre may move from sample to sample.
class Filter {
public:
    enum Kind { LowPass, BandPass };
    Filter(Kind kind, double rate) : kind_(kind), rate_(rate) {}

    // Coefficients are worked out again on each call, so the frequency can glide while the four
    // remembered samples carry on. The frequency should stay between 0 and half the rate, and q
    // must not be zero.
    double run(double x, double frequency, double q) {
        const double w = kTwoPi * frequency / rate_, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
        double b0, b1, b2;
        if (kind_ == LowPass) {
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
        } else {
            b0 = alpha; b1 = 0; b2 = -alpha;
        }
        const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        const double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
        x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
        return y;
    }

private:
    Kind kind_;
    double rate_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A tone whose pitch may change smoothly: keeps its own phase.
class Oscillator {
public:
    explicit Oscillator(double rate) : rate_(rate) {}
    double phaseAfter(double frequency) {
        // Adding a step per sample instead of computing frequency times time keeps the wave
        // unbroken when the pitch changes. At 44100 samples a second, 441 Hz moves the phase by a
        // hundredth of a turn. One subtraction is enough while the frequency is below the rate.
        phase_ += kTwoPi * frequency / rate_;
        if (phase_ > kTwoPi) phase_ -= kTwoPi;
        return phase_;
    }

private:
    double rate_;
    double phase_ = 0;
};

// A band-limited sawtooth, bright like a voice.
double saw(double phase, double frequency, double rate) {
    double v = 0;
    // Harmonics stop at 45 percent of the rate, below the point where they would fold back as
    // false tones, and at 40 in number. At 44100 and 740 Hz the limit is 19845 Hz, so 26 are
    // summed; at 348 Hz the cap of 40 applies.
    for (int k = 1; k * frequency < rate * 0.45 && k <= 40; ++k) v += std::sin(k * phase) / k;
    return v;
}

Sound blank(int channels, int rate, int bits, double seconds) {
    Sound s;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    s.samples.assign(static_cast<std::size_t>(channels),
                     std::vector<double>(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0));
    return s;
}

// Fades in and out briefly so no sound starts or stops with a click, then scales to the peak.
void finish(Sound& s, double fadeIn, double fadeOut) {
    double peak = 0;
    for (auto& channel : s.samples) {
        const std::size_t n = channel.size();
        const auto in = static_cast<std::size_t>(fadeIn * s.rate), out = static_cast<std::size_t>(fadeOut * s.rate);
        for (std::size_t i = 0; i < n; ++i) {
            double g = 1;
            if (i < in) g *= static_cast<double>(i) / static_cast<double>(in);
            // Writing i + out >= n avoids an unsigned n - out, which would wrap if the fade were
            // longer than the sound. The last sample gets gain 0. A fade of zero samples never
            // enters its branch, so nothing is divided by zero.
            if (i + out >= n) g *= static_cast<double>(n - 1 - i) / static_cast<double>(out);
            channel[i] *= g;
            peak = std::max(peak, std::abs(channel[i]));
        }
    }
    // Silence has no peak to scale by. The peak is shared by all channels, so their balance is
    // kept.
    if (peak <= 0) return;
    for (auto& channel : s.samples)
        for (double& v : channel) v *= kPeak / peak;
}

// A bubble pops with a pitch that rises as it closes.
double bubble(double t, double start, double frequency, double decay, double rise) {
    if (t < start) return 0;
    const double dt = t - start;
    // The phase is the integral of a pitch that grows as frequency * (1 + rise * dt). With 260 Hz
    // and a rise of 9 it reaches about 342 Hz after 0.035 s.
    const double phase = kTwoPi * (frequency * dt + frequency * rise * dt * dt / 2);
    return std::sin(phase) * std::exp(-dt / decay) * std::min(1.0, dt / 0.002);
}

// A thump of 57 ms: a low body whose pitch drops from 170 Hz towards 80, a 310 Hz knock and a
// burst of filtered noise, each dying at its own speed.
Sound boko() {
    Sound s = blank(1, 11025, 8, 0.057);
    Random random(5);
    Filter thud(Filter::LowPass, s.rate);
    Oscillator low(s.rate);
    auto& out = s.samples[0];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double pitch = 80 + 90 * std::exp(-t / 0.012);
        const double body = std::sin(low.phaseAfter(pitch)) * std::exp(-t / 0.018);
        const double knock = std::sin(kTwoPi * 310 * t) * std::exp(-t / 0.006) * 0.35;
        const double click = thud.run(random.between(-1, 1), 900, 0.8) * std::exp(-t / 0.004) * 0.8;
        out[i] = body + knock + click;
    }
    finish(s, 0.001, 0.008);
    return s;
}

Sound bane() {
    Sound s = blank(2, 44100, 16, 0.688);
    for (int c = 0; c < 2; ++c) {
        Oscillator osc(s.rate);
        auto& out = s.samples[static_cast<std::size_t>(c)];
        const double lag = c == 0 ? 0.0 : 0.0007;  // a hair of delay on the right widens it
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The right channel stays at t = 0 for its first 31 samples, and the t / 0.004 attack
            // below keeps it silent there.
            const double t = std::max(0.0, static_cast<double>(i) / s.rate - lag);
            // The coil's wobble: fast at first, settling, while the pitch slides up.
            const double wobble = 0.32 * std::sin(kTwoPi * (9 - 3 * t) * t + c * 0.3) * std::exp(-t * 3.2);
            const double pitch = (150 + 140 * (1 - std::exp(-t / 0.09))) * (1 + wobble);
            const double phase = osc.phaseAfter(pitch);
            const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            const double twang = std::sin(4.02 * phase) * 0.25 * std::exp(-t / 0.05);
            out[i] = (tone + twang) * std::exp(-t * 4.0) * std::min(1.0, t / 0.004);
        }
    }
    finish(s, 0.002, 0.04);
    return s;
}

// A cry built the way a voice works: a sawtooth with some breath noise goes through three band
// filters that stand for the resonances of the mouth.
Sound sakebi() {
    Sound s = blank(1, 44100, 16, 1.700);
    Random random(11);
    Oscillator voice(s.rate);
    Filter f1(Filter::BandPass, s.rate), f2(Filter::BandPass, s.rate), f3(Filter::BandPass, s.rate);
    auto& out = s.samples[0];
    const double length = 1.7;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        // "Waaah...": a quick rise, a held wail with a shake, then a long fall.
        double pitch;
        // The pieces are set to meet: 740 Hz at 0.16 s, then 740 - 60 * 0.54 = 707.6 against 708
        // at 0.7 s, ending near 348 Hz. Change one and its neighbour must follow, or the pitch
        // jumps.
        if (t < 0.16) pitch = 460 + 280 * (t / 0.16);
        else if (t < 0.7) pitch = 740 - 60 * (t - 0.16);
        else pitch = 708 - 360 * std::pow((t - 0.7) / (length - 0.7), 1.3);
        pitch *= 1 + 0.035 * std::sin(kTwoPi * 6.5 * t) * std::min(1.0, t / 0.3);
        const double phase = voice.phaseAfter(pitch);
        const double source = saw(phase, pitch, s.rate) * 0.6 + random.between(-1, 1) * 0.12;
        // Vowel moves from "a" towards "o" as the cry dies away.
        const double shift = std::clamp((t - 0.8) / 0.8, 0.0, 1.0);
        const double v = f1.run(source, 820 - 250 * shift, 6) * 1.0 + f2.run(source, 1250 - 350 * shift, 9) * 0.55 +
                         f3.run(source, 2650, 12) * 0.3;
        double env = std::min(1.0, t / 0.05);
        if (t > 1.1) env *= std::exp(-(t - 1.1) / 0.22);
        out[i] = v * env;
    }
    finish(s, 0.005, 0.05);
    return s;
}

// A swish: noise through a band whose centre slides from 3200 to 1400 Hz. The 0.118 in the sweep
// and the envelope repeats the buffer length and must change with it.
Sound idou() {
    Sound s = blank(1, 44100, 16, 0.118);
    Random random(21);
    Filter band(Filter::BandPass, s.rate), soften(Filter::LowPass, s.rate);
    auto& out = s.samples[0];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double centre = 3200 - 1800 * (t / 0.118);
        const double noise = band.run(random.between(-1, 1), centre, 2.5);
        const double env = std::sin(M_PI * std::min(1.0, t / 0.118)) * std::exp(-t / 0.09);
        out[i] = soften.run(noise, 6000, 0.7) * env;
    }
    finish(s, 0.003, 0.01);
    return s;
}

Sound touyu() {
    Sound s = blank(2, 44100, 16, 0.233);
    Random random(31);
    struct Glug { double start, frequency, decay, rise, pan; };
    const Glug glugs[] = {{0.000, 260, 0.035, 9, 0.45}, {0.070, 330, 0.030, 11, 0.6}, {0.128, 240, 0.040, 8, 0.4},
                          {0.170, 380, 0.022, 14, 0.55}};
    for (int c = 0; c < 2; ++c) {
        Filter gurgle(Filter::LowPass, s.rate);
        auto& out = s.samples[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / s.rate;
            double v = 0;
            for (const Glug& g : glugs) {
                // A pan of 0.5 gives gain 1 on both sides; 0.45 gives 1.1 left and 0.9 right.
                const double side = c == 0 ? 1 - g.pan : g.pan;
                v += bubble(t, g.start, g.frequency, g.decay, g.rise) * side * 2;
            }
            // The liquid pouring behind the glugs.
            v += gurgle.run(random.between(-1, 1), 500, 0.9) * 0.5 * std::exp(-t / 0.2);
            out[i] = v;
        }
    }
    finish(s, 0.002, 0.02);
    return s;
}

Sound yutanpo() {
    Sound s = blank(1, 44100, 16, 0.673);
    Random random(41);
    Filter water(Filter::LowPass, s.rate), splash(Filter::BandPass, s.rate);
    auto& out = s.samples[0];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        // Two sloshes of water inside the bottle, the second weaker.
        auto lobe = [t](double start, double width) {
            const double x = (t - start) / width;
            return (x <= 0 || x >= 1) ? 0.0 : std::pow(std::sin(M_PI * x), 2);
        };
        const double slosh = lobe(0.0, 0.32) + 0.6 * lobe(0.26, 0.36) + 0.25 * lobe(0.5, 0.17);
        const double noise = random.between(-1, 1);
        const double body = water.run(noise, 450 + 700 * slosh, 1.6) * 1.2;
        const double hiss = splash.run(noise, 1800, 3) * 0.3;
        double v = (body + hiss) * slosh;
        // Each pitch comes from the bubble's own start time: 0.06 gives 520 + 900 * 0.42 = 898 Hz,
        // 0.12 gives 826 Hz.
        for (double start : {0.06, 0.12, 0.31, 0.38, 0.52}) v += bubble(t, start, 520 + 900 * std::fmod(start * 7, 0.5), 0.018, 16) * 0.35;
        // The tin rings faintly as it is picked up.
        v += (std::sin(kTwoPi * 640 * t) + 0.6 * std::sin(kTwoPi * 1730 * t) + 0.3 * std::sin(kTwoPi * 3110 * t)) *
             0.18 * std::exp(-t / 0.07);
        out[i] = v;
    }
    finish(s, 0.002, 0.04);
    return s;
}

Sound start() {
    Sound s = blank(1, 22050, 16, 0.249);
    struct Note { double start, frequency; };
    const Note notes[] = {{0.000, 783.99}, {0.055, 1046.50}, {0.110, 1318.51}, {0.140, 1567.98}};
    auto& out = s.samples[0];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        double v = 0;
        for (const Note& n : notes) {
            if (t < n.start) continue;
            const double dt = t - n.start;
            const double phase = kTwoPi * n.frequency * dt;
            // A soft square: odd harmonics below the Nyquist limit.
            double tone = 0;
            // At 22050 the limit is 9922.5 Hz, so the lowest note sums six odd harmonics (up to
            // the 11th) and the highest note three.
            for (int k = 1; k * n.frequency < s.rate * 0.45; k += 2) tone += std::sin(k * phase) / (k * k * 0.6 + 0.4 * k);
            const double decay = n.frequency > 1500 ? 0.07 : 0.045;
            v += tone * std::exp(-dt / decay) * std::min(1.0, dt / 0.003);
        }
        out[i] = v;
    }
    finish(s, 0.001, 0.03);
    return s;
}

}  // namespace

const std::vector<QString>& soundNames() {
    static const std::vector<QString> names = {"boko", "bane", "sakebi", "idou", "touyu", "yutanpo", "start"};
    return names;
}

// Names match exactly, and an unknown one throws. A new sound needs a line here and an entry in
// soundNames.
Sound makeSound(const QString& name) {
    if (name == "boko") return boko();
    if (name == "bane") return bane();
    if (name == "sakebi") return sakebi();
    if (name == "idou") return idou();
    if (name == "touyu") return touyu();
    if (name == "yutanpo") return yutanpo();
    if (name == "start") return start();
    throw std::invalid_argument("no such sound: " + name.toStdString());
}

}  // namespace make_assets
