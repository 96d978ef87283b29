// What every libpng call of the module shares: records whose errors
// long-jump back to the armed call and whose warnings are only recorded,
// with benign errors downgraded so that real-world files decode. Armed
// regions hold no C++ objects with destructors.
#pragma once

#include <png.h>

#include <cstdint>

// Length of the PNG signature every file starts with.
constexpr int32_t QZ_PNG_SIGNATURE_SIZE = 8;

// A read or write record reporting into errorText; null when libpng cannot
// make one.
png_structp QZ_PngCreateRead(char* errorText);
png_structp QZ_PngCreateWrite(char* errorText);

// The file gamma used for gamma correction: the gAMA chunk's when the file
// has one and no sRGB chunk, else that of sRGB.
double QZ_PngFileGamma(png_structp png, png_infop info);
