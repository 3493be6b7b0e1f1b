// Turning the sound of a tape into its bits, as the machine hears it: zero crossings with hysteresis, one cycle
// per bit, the split between long (0) and short (1) cycles learnt from every leader.
#pragma once

#include "cassette.h"

#include <cstddef>

// Classifies the cycles measured between crossings of one direction (rising or falling) into bits.
class CycleReader {
public:
    explicit CycleReader(double sampleRate);
    // A crossing at `time` (in samples, with fractions).
    void Crossing(double time);
    TapeBits& Bits() { return bits_; }

private:
    void Cycle(double length);
    void Learn(double shortCycle, double longCycle, double weight);

    double lastCrossing_ = -1;
    double previousCycle_ = 0;
    int alternations_ = 0;
    double shortCycle_;
    double longCycle_;
    double minShort_, maxShort_, minLong_, maxLong_;
    TapeBits bits_;
};

// Reads mono samples in the range -1 to 1, one after another, and keeps the bits of both polarities: cycles
// measured from rising crossings (the way the machines write them) and from falling crossings (an inverted
// recording).
class Demodulator {
public:
    explicit Demodulator(double sampleRate);
    void Feed(const float* samples, std::size_t count);
    TapeBits& RisingBits() { return rising_.Bits(); }
    TapeBits& FallingBits() { return falling_.Bits(); }

private:
    double highPassFactor_;
    double envelopeDecay_;
    double previousInput_ = 0;
    double filtered_ = 0;
    double envelope_ = 0;
    int side_ = 0;   // +1 above the upper threshold last, -1 below the lower one, 0 not yet either
    std::size_t sampleIndex_ = 0;
    CycleReader rising_;
    CycleReader falling_;
};
