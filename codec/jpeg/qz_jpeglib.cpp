/*
 * Gives libjpeg an error manager that jumps back to the armed caller and a source that reads one
 * memory block without ever waiting or refilling.
 */
#include "codec/jpeg/qz_jpeglib.h"

#include <cstring>

namespace {

// libjpeg relies on error_exit not returning. The function that armed jump must still be running
// when this is reached.
[[noreturn]] void ErrorExit(j_common_ptr info) {
  longjmp(reinterpret_cast<QZ_JpegError*>(info->err)->jump, -1);
}
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}
void FormatMessage(j_common_ptr, char* buffer) { buffer[0] = 0; }
void ResetErrorManager(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}
// FALSE tells libjpeg to suspend, so the end of the data shows up as JPEG_SUSPENDED or as zero
// rows and not as an error.
boolean FillInputBuffer(j_decompress_ptr) { return FALSE; }
boolean ResyncToRestart(j_decompress_ptr, int) { return FALSE; }

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  if (static_cast<size_t>(count) > source->bytes_in_buffer)
    ErrorExit(reinterpret_cast<j_common_ptr>(info));
  source->next_input_byte += count;
  source->bytes_in_buffer -= count;
}

}  // namespace

void QZ_JpegInitError(QZ_JpegError* error) {
  // Fills in the whole manager, so the replacements must come after it.
  jpeg_std_error(&error->manager);
  error->manager.error_exit = ErrorExit;
  error->manager.emit_message = EmitMessage;
  error->manager.output_message = OutputMessage;
  error->manager.format_message = FormatMessage;
  error->manager.reset_error_mgr = ResetErrorManager;
}

void QZ_JpegInitMemorySource(jpeg_source_mgr* source, const uint8_t* data, uint32_t size) {
  source->next_input_byte = data;
  source->bytes_in_buffer = size;
  source->init_source = InitSource;
  source->fill_input_buffer = FillInputBuffer;
  source->skip_input_data = SkipInputData;
  source->resync_to_restart = ResyncToRestart;
  source->term_source = TermSource;
}

// With 3 bytes ahead of the marker in a block of 100, data moves on by 3 and size becomes 97.
void QZ_JpegFindStartOfImage(const uint8_t** data, uint32_t* size) {
  if (*size < 2) return;
  for (uint32_t i = 0; i + 1 < *size; ++i) {
    if ((*data)[i] == 0xFF && (*data)[i + 1] == 0xD8) {
      *data += i;
      *size -= i;
      return;
    }
  }
}
