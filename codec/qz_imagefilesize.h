// The pixel size an image file declares in its header, read before anything
// is decoded, so that a file whose pixels would not fit a limit is refused
// before its pixels are allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads up to size bytes of the file at offset into out; the count read.
using QZ_FileReadAt = std::function<size_t(uint64_t offset, uint8_t* out, size_t size)>;

// Width and height from the header of a BMP, PNG, JPEG, GIF, TIFF (first
// image) or icon file (its largest image). False when the file is none of
// these, is cut short before its size, or declares a side of 0.
bool QZ_ReadImageFileSize(const QZ_FileReadAt& read, int64_t* width, int64_t* height);
