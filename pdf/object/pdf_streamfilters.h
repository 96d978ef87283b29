// The stream filters: the general-purpose decoders applied in a chain, the
// row decoders made for flate and fax images, and whole-buffer flate.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

class CPDF_Dictionary;
class CQZ_ScanlineDecoder;

// Bytes a decoded stream may reach. Far above content streams, fonts and
// object streams of real files; images decode row by row through the image
// source, so only hostile data (a flate bomb) meets the limit.
constexpr uint32_t PDF_MAX_DECODED_STREAM_SIZE = 256u << 20;

// Filters one stream may chain; real files use one to three.
constexpr int PDF_MAX_FILTER_CHAIN = 16;

// Runs the Filter chain of dict over the data. On true, out_data is a new
// block (freed with QZ_Free) or data itself when nothing was decoded;
// image_decoder names the image filter the chain stopped at (empty when every
// filter was applied) and image_params its DecodeParms (borrowed). A filter
// that fails ends the chain with what was decoded before the failure. False
// when the dictionary names no filter chain.
bool PDF_DecodeFilterChain(const uint8_t* data, uint32_t size, const CPDF_Dictionary* dict,
                           uint8_t*& out_data, uint32_t& out_size, CQZ_String8& image_decoder,
                           const CPDF_Dictionary*& image_params, uint32_t estimated_size,
                           bool image);

// Each returns the source bytes consumed (-1 on failure) and a new block
// freed with QZ_Free (null for empty output).
int32_t PDF_FlateOrLZWDecode(bool lzw, const uint8_t* data, uint32_t size,
                             const CPDF_Dictionary* params, uint32_t estimated_size,
                             uint8_t*& out_data, uint32_t& out_size);
int32_t PDF_ASCII85Decode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                          uint32_t& out_size);
int32_t PDF_ASCIIHexDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                           uint32_t& out_size);
// -1 when the decoded size would pass PDF_MAX_DECODED_STREAM_SIZE.
int32_t PDF_RunLengthDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                            uint32_t& out_size);

// Row decoders over data that must outlive them, owned by the caller; null
// without the codec module or when the parameters are out of bounds.
CQZ_ScanlineDecoder* PDF_CreateFlateDecoder(const uint8_t* data, uint32_t size, int width,
                                            int height, int components, int bits_per_component,
                                            const CPDF_Dictionary* params);
CQZ_ScanlineDecoder* PDF_CreateFaxDecoder(const uint8_t* data, uint32_t size, int width, int height,
                                          const CPDF_Dictionary* params);

// Bytes consumed, -1 on failure, 0 without the flate module.
int32_t PDF_FlateEncode(const uint8_t* data, uint32_t size, uint8_t*& out_data, uint32_t& out_size);
int32_t PDF_FlateDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data, uint32_t& out_size);
