// The demodulator of tape sound: crossings with hysteresis over a high-passed signal, cycles into bits.
#include "demodulator.h"

#include "cassette_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the learnt cycle lengths may stray from the ROM's own tones: tapes running from 0.72 of the nominal
// 1,200 / 2,400 Hz with the ROM's tones, to 1.10 of nominal with tones of a tool that writes the nominal ones.
constexpr double SlowestSpeed = 0.6;
constexpr double FastestSpeed = 1.35;
// Successive leader cycles alternate short and long with this ratio between them (1.9 for the ROM's tones).
constexpr double MinLeaderRatio = 1.4;
constexpr double MaxLeaderRatio = 2.6;
// Alternations in a row that make a leader, after which the cycle lengths are learnt from it.
constexpr int LeaderAlternations = 16;
// A cycle this much longer than a long one interrupts the signal (a pause, hum, the Dragon's stretched cycle).
constexpr double BreakFactor = 2.2;
// The filter that takes mains hum and a drifting zero line out, how fast the hysteresis follows the level,
// and the least hysteresis (about -44 dB of full scale), under which hiss in the pauses makes no cycles.
constexpr double HighPassHz = 250.0;
constexpr double EnvelopeSeconds = 0.02;
constexpr double HysteresisShare = 0.1;
constexpr double MinimumHysteresis = 0.006;

}  // namespace

CycleReader::CycleReader(double sampleRate)
    : shortCycle_(sampleRate / tape::OneToneHz),
      longCycle_(sampleRate / tape::ZeroToneHz),
      minShort_(sampleRate / (tape::OneToneHz * FastestSpeed)),
      maxShort_(sampleRate / (tape::OneToneHz * SlowestSpeed)),
      minLong_(sampleRate / (tape::ZeroToneHz * FastestSpeed)),
      maxLong_(sampleRate / (tape::ZeroToneHz * SlowestSpeed))
{
}

void CycleReader::Crossing(double time)
{
    if (lastCrossing_ >= 0)
        Cycle(time - lastCrossing_);
    lastCrossing_ = time;
}

void CycleReader::Learn(double shortCycle, double longCycle, double weight)
{
    shortCycle_ = std::clamp(shortCycle_ + (shortCycle - shortCycle_) * weight, minShort_, maxShort_);
    longCycle_ = std::clamp(longCycle_ + (longCycle - longCycle_) * weight, minLong_, maxLong_);
}

void CycleReader::Cycle(double length)
{
    if (length > BreakFactor * longCycle_) {
        bits_.MarkBreak();
        alternations_ = 0;
        previousCycle_ = 0;
        return;
    }
    const double ratio = previousCycle_ > 0 ? std::max(length, previousCycle_) / std::min(length, previousCycle_) : 0;
    alternations_ = ratio >= MinLeaderRatio && ratio <= MaxLeaderRatio ? alternations_ + 1 : 0;
    if (alternations_ >= LeaderAlternations)
        Learn(std::min(length, previousCycle_), std::max(length, previousCycle_), 0.125);
    previousCycle_ = length;

    const bool one = length < (shortCycle_ + longCycle_) / 2;
    // Inside blocks the lengths drift slowly with the tape speed: follow cycles that lie near their kind.
    if (one && length > 0.7 * shortCycle_ && length < 1.3 * shortCycle_)
        Learn(length, longCycle_, 1.0 / 64);
    else if (!one && length > 0.7 * longCycle_ && length < 1.3 * longCycle_)
        Learn(shortCycle_, length, 1.0 / 64);
    bits_.Append(one);
}

Demodulator::Demodulator(double sampleRate)
    : highPassFactor_(1.0 / (1.0 + 2 * M_PI * HighPassHz / sampleRate)),
      envelopeDecay_(std::exp(-1.0 / (EnvelopeSeconds * sampleRate))),
      rising_(sampleRate),
      falling_(sampleRate)
{
}

void Demodulator::Feed(const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++sampleIndex_) {
        const double input = samples[i];
        const double before = filtered_;
        filtered_ = highPassFactor_ * (filtered_ + input - previousInput_);
        previousInput_ = input;
        envelope_ = std::max(std::fabs(filtered_), envelope_ * envelopeDecay_);
        const double hysteresis = std::max(envelope_ * HysteresisShare, MinimumHysteresis);
        if (side_ <= 0 && filtered_ > hysteresis) {
            const double fraction = (hysteresis - before) / (filtered_ - before);
            rising_.Crossing(static_cast<double>(sampleIndex_) - 1 + std::clamp(fraction, 0.0, 1.0));
            side_ = 1;
        } else if (side_ >= 0 && filtered_ < -hysteresis) {
            const double fraction = (-hysteresis - before) / (filtered_ - before);
            falling_.Crossing(static_cast<double>(sampleIndex_) - 1 + std::clamp(fraction, 0.0, 1.0));
            side_ = -1;
        }
    }
}
