/*
 * Turns an effect name into finished 16-bit samples and packs such samples as WAV or MP3 bytes.
 * Each recipe allocates a silent buffer of fixed length, then fills it from filtered noise,
 * decaying sines or both, working in doubles with no regard to absolute level. The level is
 * settled afterwards in one pass that scales to a peak, fades the ends and rounds to integers. A
 * recipe that uses noise seeds its own generator, so adding, removing or reordering draws changes
 * the rest of that sound but no other.
 */
#include "tools/assetgen/Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace assetgen {
namespace {

constexpr double kSr = kSampleRate;
constexpr double kTwoPi = 2.0 * M_PI;

using Buffer = std::vector<double>;

// Rounds to the nearest sample, so 0.18 s gives 7938 samples. The length is final: the code that
// mixes into the buffer stops at its end and never grows it.
Buffer silence(double seconds) {
    return Buffer(static_cast<size_t>(std::lround(seconds * kSr)), 0.0);
}

// Uniform noise from a fixed seed; the raw generator output is mapped by hand
// because the standard distributions may differ between library versions.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : gen_(seed) {}
    // Dropping the low 8 of 32 bits leaves 0 to 16777215, which maps to the range from -1 up to
    // but not including 1; 8388608 gives exactly 0.
    double next() { return (gen_() >> 8) * (2.0 / 16777216.0) - 1.0; }
    // Uses up one draw, so a call here also shifts the noise samples that follow it.
    double uniform(double lo, double hi) { return lo + (next() + 1.0) * 0.5 * (hi - lo); }

private:
    std::mt19937 gen_;
};

// Second-order filter after the well-known audio cookbook formulas.
class Biquad {
public:
    static Biquad bandPass(double f, double q) {
        Biquad b;
        b.setBandPass(f, q);
        return b;
    }
    static Biquad lowPass(double f, double q) {
        Biquad b;
        const double w = kTwoPi * f / kSr, a = std::sin(w) / (2 * q), c = std::cos(w);
        b.set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
        return b;
    }
    static Biquad highPass(double f, double q) {
        Biquad b;
        const double w = kTwoPi * f / kSr, a = std::sin(w) / (2 * q), c = std::cos(w);
        b.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
        return b;
    }
    // Replaces the coefficients but keeps the stored samples, so the centre can move in mid-sound
    // without restarting the filter; slide() relies on this.
    void setBandPass(double f, double q) {
        const double w = kTwoPi * f / kSr, a = std::sin(w) / (2 * q), c = std::cos(w);
        set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    }
    // Runs one sample through the filter and remembers it, so samples must arrive in order and a
    // separate sound needs its own instance. The older values are shifted first, otherwise x2_ and
    // y2_ would receive the new ones.
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    // Dividing by a0 here lets the per-sample step do without a division.
    void set(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    // These defaults pass the input through unchanged until coefficients are set.
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Envelope that rises with one time constant and falls with another, in seconds. The product stays
// below 1: attack 0.0006 with decay 0.0055 peaks near 0.70 after about 1.4 ms. Negative times
// return 0, so a caller can delay a sound by subtracting its start from t.
double attackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    return (1.0 - std::exp(-t / attack)) * std::exp(-t / decay);
}

// A struck metal bar: a few partials, the higher ones dying first.
void addBell(Buffer& out, double start, double freq, double amp, double decay, double brightness = 1.0) {
    static const double ratios[] = {1.0, 2.0, 3.0, 4.16, 5.43};
    static const double gains[] = {1.0, 0.42, 0.2, 0.1, 0.05};
    static const double decays[] = {1.0, 0.6, 0.35, 0.22, 0.15};
    const size_t s0 = static_cast<size_t>(std::lround(start * kSr));
    // Adds to what is already there, so notes can overlap, and rings on to the end of the buffer.
    // A start beyond the end adds nothing.
    for (size_t i = s0; i < out.size(); ++i) {
        const double t = (i - s0) / kSr;
        double v = 0;
        for (int k = 0; k < 5; ++k) {
            const double f = freq * ratios[k];
            // The ratios ascend, so the first partial that is too high ends the loop. At 4186 Hz
            // the fourth would be about 17414 Hz, leaving three.
            if (f > 16000) break;
            // Brightness scales the overtones and leaves the fundamental alone.
            const double g = gains[k] * (k == 0 ? 1.0 : brightness);
            v += g * std::sin(kTwoPi * f * t) * std::exp(-t / (decay * decays[k]));
        }
        out[i] += amp * v * (1.0 - std::exp(-t / 0.0015));
    }
}

// A plucked string: bright at the strike, mellowing as it rings.
void addPluck(Buffer& out, double start, double freq, double amp, double decay) {
    const size_t s0 = static_cast<size_t>(std::lround(start * kSr));
    for (size_t i = s0; i < out.size(); ++i) {
        const double t = (i - s0) / kSr;
        double v = 0;
        for (int k = 1; k <= 6; ++k) {
            const double f = freq * k;
            if (f > 15000) break;
            // Higher harmonics start weaker and fade faster: the weight is 1 for k = 1, about 0.36
            // for k = 2 and 0.045 for k = 6, whose decay rate is also six times that of the first.
            v += std::sin(kTwoPi * f * t) / (k * k * 0.6 + 0.4) * std::exp(-t * k * 1.4 / decay);
        }
        out[i] += amp * v * (1.0 - std::exp(-t / 0.002)) * std::exp(-t / (decay * 1.6));
    }
}

Buffer riffle() {
    Buffer out = silence(0.70);
    Noise noise(0x51f1e);
    const int flicks = 27;
    for (int k = 0; k < flicks; ++k) {
        // The jitter is at most 3 ms, so the earliest flick starts at 9 ms or later and the
        // conversion to an unsigned index never sees a negative. The last is due near 0.631 s, so
        // its 35 ms still fit in the 0.70 s buffer.
        const double t0 = 0.012 + k * 0.0238 + noise.uniform(-0.003, 0.003);
        const double along = double(k) / (flicks - 1);
        // The riffle swells as the packet is bent and thins as the last cards fall.
        const double swell = std::min(1.0, along * 5 + 0.35) * (1.0 - 0.45 * along * along);
        // The swell is 0.35 at the first flick, passes its maximum around the fifth and ends at
        // 0.55.
        const double amp = swell * noise.uniform(0.7, 1.0);
        // Fresh filters per flick, so no ringing carries over from the previous card, and a random
        // centre makes the cards differ.
        Biquad body = Biquad::bandPass(noise.uniform(1900, 4200), 1.3);
        Biquad low = Biquad::lowPass(900, 0.7);
        const size_t s0 = static_cast<size_t>(std::lround(t0 * kSr));
        const size_t len = static_cast<size_t>(0.035 * kSr);
        for (size_t i = 0; i < len && s0 + i < out.size(); ++i) {
            const double t = i / kSr;
            const double n = noise.next();
            out[s0 + i] +=
                amp * (1.6 * body(n) * attackDecay(t, 0.0006, 0.0055) + 0.35 * low(n) * attackDecay(t, 0.001, 0.004));
        }
    }
    Biquad hush = Biquad::lowPass(1200, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kSr;
        // The quiet noise bed rises over 50 ms, then falls in a line that reaches zero at 0.7 s,
        // where the buffer ends.
        const double env = std::min(1.0, t / 0.05) * std::max(0.0, 1.0 - t / 0.7);
        out[i] += 0.05 * env * hush(noise.next());
    }
    return out;
}

Buffer softPlace() {
    Buffer out = silence(0.18);
    Noise noise(0x9a1ce);
    Biquad slap = Biquad::lowPass(2200, 0.8);
    Biquad knock = Biquad::bandPass(700, 1.1);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kSr;
        const double f = 95 + 70 * std::exp(-t / 0.02);
        // The pitch glides from 165 Hz towards 95 Hz, so phase is accumulated step by step;
        // computing sin(2 pi f t) from the current f would bend the pitch wrongly.
        phase += kTwoPi * f / kSr;
        const double n = noise.next();
        out[i] = 0.25 * std::sin(phase) * attackDecay(t, 0.0012, 0.018) +
                 0.9 * slap(n) * attackDecay(t, 0.0005, 0.011) + 0.6 * knock(n) * attackDecay(t, 0.0008, 0.02);
    }
    return out;
}

Buffer slide() {
    Buffer out = silence(0.30);
    Noise noise(0x511de);
    Biquad swish;
    Biquad tapFilter = Biquad::lowPass(1800, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kSr;
        // Retunes every 32 samples, about 0.7 ms, which spares the trigonometry on the others.
        // Index 0 is included, so the filter is set before its first use. The centre climbs from
        // 1400 Hz to 3600 Hz at 0.22 s and stays there.
        if (i % 32 == 0) swish.setBandPass(1400 + 2200 * std::min(1.0, t / 0.22), 0.8);
        // Both branches equal 1 at 0.11 s, so the swell joins the decay without a jump.
        double env = t < 0.11 ? std::sin(0.5 * M_PI * t / 0.11) : std::exp(-(t - 0.11) / 0.06);
        const double n = noise.next();
        // The second term is silent until 0.2 s, when the card's tap begins.
        out[i] = 0.9 * env * swish(n) + 0.7 * tapFilter(n) * attackDecay(t - 0.2, 0.0006, 0.012);
    }
    return out;
}

Buffer chime() {
    // The first note has still about 7% of its fundamental left at 0.8 s; the 0.3 s tail passed to
    // finish() takes that down to zero.
    Buffer out = silence(0.80);
    addBell(out, 0.0, 1046.5, 0.8, 0.30, 1.1);
    addBell(out, 0.085, 1568.0, 0.75, 0.34, 1.0);
    addBell(out, 0.085, 2093.0, 0.18, 0.20, 0.6);
    return out;
}

Buffer click() {
    Buffer out = silence(0.08);
    Noise noise(0xc11c);
    Biquad tick = Biquad::bandPass(3800, 1.5);
    Biquad rumble = Biquad::highPass(400, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kSr;
        phase += kTwoPi * (1500 + 500 * std::exp(-t / 0.004)) / kSr;
        // The noise passes the high-pass and then the band-pass, while the sine beneath it glides
        // from 2000 Hz towards 1500 Hz.
        out[i] = 1.1 * tick(rumble(noise.next())) * attackDecay(t, 0.0002, 0.0025) +
                 0.45 * std::sin(phase) * attackDecay(t, 0.0004, 0.006);
    }
    return out;
}

Buffer victory() {
    Buffer out = silence(1.50);
    const double run[] = {523.25, 659.26, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) addPluck(out, 0.10 * i, run[i], 0.55, 0.30);
    const double chord[] = {523.25, 659.26, 783.99, 1046.5, 1318.5};
    // Starting the chord notes 12 ms apart rolls them slightly instead of striking them together.
    for (int i = 0; i < 5; ++i) addBell(out, 0.42 + 0.012 * i, chord[i], 0.34, 0.75, 0.7);
    addPluck(out, 0.42, 261.63, 0.4, 0.6);
    const double sparkle[] = {2093.0, 2637.0, 3136.0, 4186.0};
    for (int i = 0; i < 4; ++i) addBell(out, 0.52 + 0.07 * i, sparkle[i], 0.12, 0.18, 0.4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kSr;
        // Half a cosine closes the clip: the factor is 1 at 1.2 s, 0.5 at 1.35 s and 0 at 1.5 s.
        if (t > 1.2) out[i] *= 0.5 * (1 + std::cos(M_PI * (t - 1.2) / 0.3));
    }
    return out;
}

// Scales to the wanted peak (never full scale) and fades both ends so a clip
// starts and stops without a click.
std::vector<std::int16_t> finish(Buffer b, double peakDb, double tailSeconds = 0.008) {
    double peak = 0;
    for (double v : b) peak = std::max(peak, std::abs(v));
    // An empty or silent buffer gets gain 0 rather than a division by zero. With -6 dB the loudest
    // sample lands near 0.501 of full scale, about 16422, before the fades, which can lower it
    // further.
    const double gain = peak > 0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
    const size_t fadeIn = static_cast<size_t>(0.002 * kSr), fadeOut = static_cast<size_t>(tailSeconds * kSr);
    std::vector<std::int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        double v = b[i] * gain;
        if (i < fadeIn) v *= 0.5 * (1 - std::cos(M_PI * i / fadeIn));
        // Counts down to 0 at the last sample, so the clip ends on exact zero just as it starts on
        // one.
        const size_t left = b.size() - 1 - i;
        if (left < fadeOut) v *= 0.5 * (1 - std::cos(M_PI * left / fadeOut));
        // std::lround returns long, so the bounds need the L suffix for std::clamp to deduce a
        // single type.
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32767L, 32767L));
    }
    return out;
}

// Writes the low byte first, as RIFF requires, whatever the byte order of the host.
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// The whole name is the key and its suffix selects no encoding; the result is plain samples either
// way.
std::vector<std::int16_t> synthesiseEffect(const std::string& name) {
    // MP3 effects keep more headroom: the encoder's ripple lifts peaks a little.
    if (name == "sounds/dealcard.wav") return finish(riffle(), -2.0);
    if (name == "sounds/place_card1.wav") return finish(softPlace(), -4.0);
    if (name == "sounds/place_card2.wav") return finish(slide(), -4.0);
    if (name == "sounds/score.mp3") return finish(chime(), -4.5, 0.3);
    if (name == "sounds/button_click.mp3") return finish(click(), -6.0, 0.02);
    if (name == "sounds/victory.mp3") return finish(victory(), -3.5);
    return {};
}

std::string encodeWav(const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the 44-byte header. For 7938 samples the data
    // takes 15876 bytes, this field holds 15912 and the file is 15920 long.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, kSampleRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three must
    // change together if the format does.
    put32(s, kSampleRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (std::int16_t v : samples) put16(s, static_cast<std::uint16_t>(v));
    return s;
}

// Assigns out only once encoding and flushing have succeeded, so a failure leaves it untouched.
// Past lame_init, each return has to close the encoder first.
bool encodeMp3(const std::vector<std::int16_t>& samples, std::string& out, std::string& error, int kbps) {
    lame_t gf = lame_init();
    if (!gf) {
        error = "cannot start the MP3 encoder";
        return false;
    }
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 2);
    lame_set_write_id3tag_automatic(gf, 0);
    // Reserves the info frame at the start even at constant bit rate; like the other settings, it
    // must be made before lame_init_params.
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        error = "the MP3 encoder refused its settings";
        return false;
    }
    // LAME's documented worst case is 1.25 times the samples plus 7200 bytes; the further 8192
    // leave room for the flush.
    std::vector<unsigned char> buf(samples.size() * 5 / 4 + 7200 + 8192);
    std::vector<short> pcm(samples.begin(), samples.end());
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), buf.data(),
                               static_cast<int>(buf.size()));
    if (n < 0) {
        lame_close(gf);
        error = "MP3 encoding failed";
        return false;
    }
    // Drains the samples still held inside the encoder, appending after the n bytes already
    // written.
    const int m = lame_encode_flush(gf, buf.data() + n, static_cast<int>(buf.size()) - n);
    if (m < 0) {
        lame_close(gf);
        error = "MP3 encoding failed at the end";
        return false;
    }
    out.assign(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n) + static_cast<size_t>(m));
    // The encoder leaves room for its info frame at the start; fill it in now that
    // the length and the delay are known.
    unsigned char tag[2880];
    const size_t tagLen = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagLen > 0 && tagLen <= out.size()) std::memcpy(out.data(), tag, tagLen);
    lame_close(gf);
    return true;
}

}  // namespace assetgen
