// Error and source managers shared by every libjpeg call of the module.
// libjpeg reports errors by calling error_exit, which here long-jumps back
// to the armed call; armed regions hold no C++ objects with destructors.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

struct QZ_JpegError {
  jpeg_error_mgr manager;  // first: libjpeg reaches the record through it
  jmp_buf jump;
};

// Installs the long-jump error manager with silent message routines.
void QZ_JpegInitError(QZ_JpegError* error);

// A source over a memory block; there is never more data, and skipping past
// the end is a library error.
void QZ_JpegInitMemorySource(jpeg_source_mgr* source, const uint8_t* data, uint32_t size);

// Moves data to its first FF D8 pair; data without one is used as it is.
void QZ_JpegFindStartOfImage(const uint8_t** data, uint32_t* size);
