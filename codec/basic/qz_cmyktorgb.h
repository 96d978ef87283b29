// The built-in CMYK-to-RGB conversion for DeviceCMYK: a 9 x 9 x 9 x 9 grid
// (one point every 32 ink steps) with one linear correction per ink from the
// nearest grid point. The grid is sampled from a CMYK profile at build time.
#pragma once

#include <cstdint>

void QZ_CmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b);

// Inks and results as 0 to 1; inks outside that range (and NaN) are clamped.
void QZ_CmykToRgbF(float c, float m, float y, float k, float& r, float& g, float& b);
