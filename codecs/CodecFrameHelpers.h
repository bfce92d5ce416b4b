// Sample helpers shared by the CELP and LPC codecs.
#pragma once

#include <cstdint>

// The level of a frame on the level meter's scale: the integer mean of the
// absolute sample values, times 100, divided by the level maximum, capped at
// 100. A null pointer or n <= 0 gives 0. Always returns true.
bool pcm_level(const int16_t* samples, int n, uint32_t* level);

// Sets the process-wide level maximum (default 20480). A maximum of 0 or below
// would make every level infinite and is ignored: the previous maximum stays.
void set_pcm_level_max(int32_t maximum);
int32_t pcm_level_max();

// 32767 from 32766.5 up, -32768 from -32767.5 down, otherwise truncated toward
// zero (not rounded). NaN gives 0.
int16_t float_to_pcm16(float x);
int16_t float_to_pcm16(double x);

// v clamped to -32768..32767.
int16_t int_to_pcm16(int32_t v);
