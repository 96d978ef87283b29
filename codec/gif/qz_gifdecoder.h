// The push decoder behind CQZ_GifModule: header and global palette, one
// listing pass over the blocks (frames, graphic controls, comments,
// application and plain-text extensions), then frame decoding.
#pragma once

#include <cstdint>

#include "base/cqz_bytebuffer.h"
#include "base/cqz_growarray.h"
#include "base/cqz_string8.h"
#include "codec/gif/cqz_gifmodule.h"
#include "codec/gif/qz_giflzwdecoder.h"
#include "codec/qz_pushinput.h"

// Most frames (and plain-text records) listed: far more than any animation
// holds, and it bounds the records a small hostile file can make us keep.
constexpr int32_t QZ_GIF_MAX_FRAMES = 1 << 16;
// Most bytes of comment, application and plain-text data kept for clients;
// what follows is skipped unread. Real files carry a few hundred bytes.
constexpr int32_t QZ_GIF_MAX_EXTENSION_BYTES = 1 << 20;

// The graphic control extension: block size, packed flags, delay
// (little-endian 16-bit), transparent index.
struct QZ_GifControl {
  bool present = false;
  uint8_t bytes[5] = {};
};

struct QZ_GifPlainText : public CQZ_Allocated {
  ~QZ_GifPlainText();
  QZ_GifControl control;
  uint8_t header[13] = {};  // block size 12, then the plain-text header
  CQZ_PtrArray texts;       // CQZ_String8*, one per sub-block
};

class CQZ_GifDecoder : public CQZ_Allocated {
 public:
  CQZ_GifDecoder(CQZ_GifModule* module, void* clientContext);
  ~CQZ_GifDecoder();
  CQZ_GifDecoder(const CQZ_GifDecoder&) = delete;
  CQZ_GifDecoder& operator=(const CQZ_GifDecoder&) = delete;

  CQZ_PushInput& Input() { return input_; }
  int32_t ReadHeader();
  int32_t LoadFrameInfo();
  int32_t LoadFrame(int32_t index);

  int32_t GetScreenWidth() const { return screen_width_; }
  int32_t GetScreenHeight() const { return screen_height_; }
  int32_t GetPaletteEntries() const { return palette_entries_; }
  const uint8_t* GetPalette() const { return palette_; }
  int32_t GetBackgroundIndex() const { return background_index_; }
  int32_t GetFrameCount() const { return frames_.GetSize(); }

  // The records kept for clients: the last comment, the last application
  // extension (11 bytes of identifier and authentication code, then its
  // data) and the plain-text records in file order.
  const CQZ_String8& GetComment() const { return comment_; }
  const uint8_t* GetApplicationId() const { return application_id_; }
  const CQZ_ByteBuffer& GetApplicationData() const { return application_data_; }
  int32_t CountPlainTexts() const { return plain_texts_.GetSize(); }
  const QZ_GifPlainText* GetPlainText(int32_t index) const;

 private:
  struct Frame : public CQZ_Allocated {
    ~Frame() { QZ_Free(localPalette); }
    QZ_GifControl control;
    uint8_t* localPalette = nullptr;
    int32_t localEntries = 0;
    uint8_t descriptor[9] = {};  // left, top, width, height, flags
    uint8_t minCodeSize = 0;
    uint32_t dataPosition = 0;
    int32_t Width() const { return QZ_ReadLE16(descriptor + 4); }
    int32_t Height() const { return QZ_ReadLE16(descriptor + 6); }
  };
  enum State {
    kBlock = 1,
    kListed = 2,
    kLabel = 3,
    kApplication = 4,
    kComment = 5,
    kGraphicControl = 6,
    kPlainText = 7,
    kOtherExtension = 8,
    kImageDescriptor = 9,
    kImageData = 10,
    kApplicationData = 11,
    kCommentData = 12,
    kPlainTextData = 13,
    kSkipData = 14,
  };

  int32_t Fail(const char* message);
  void Commit(State state) {
    input_.Commit();
    state_ = state;
  }
  int32_t ListStep();
  int32_t ReadLabel();
  int32_t ReadExtensionHeader(uint32_t size, State next);
  // Reads, commits and hands to keep every sub-block up to the terminator.
  template <typename Keep>
  int32_t ReadSubBlocks(Keep keep);
  bool KeepBytes(uint32_t size);
  int32_t ReadPlainTextHeader();
  int32_t ReadImageDescriptor();
  int32_t StartFrame(Frame* frame);
  int32_t DecodeFrameData();
  void DeliverRow();
  void EndFrame(State state);

  char* error_text_;
  void* client_context_;
  CQZ_GifModule::RecordPositionCallback record_position_;
  CQZ_GifModule::LocalPaletteCallback local_palette_;
  CQZ_GifModule::FrameCallback frame_callback_;
  CQZ_GifModule::RowCallback row_callback_;
  CQZ_PushInput input_;
  State state_ = kBlock;
  bool header_read_ = false;

  int32_t screen_width_ = 0;
  int32_t screen_height_ = 0;
  uint8_t* palette_ = nullptr;
  int32_t palette_entries_ = 0;
  bool sort_flag_ = false;
  int32_t color_resolution_ = 0;
  int32_t background_index_ = 0;
  int32_t aspect_ratio_ = 0;

  CQZ_GifLzwDecoder* lzw_ = nullptr;
  Frame* frame_ = nullptr;  // the frame being decoded
  uint8_t* row_ = nullptr;
  uint32_t row_filled_ = 0;
  int32_t current_row_ = 0;
  int32_t pass_ = 0;
  bool first_sub_block_ = false;
  bool need_sub_block_ = false;  // the decompressor has used up its sub-block
  CQZ_PtrArray frames_;          // Frame*

  QZ_GifControl pending_control_;
  uint8_t application_id_[11] = {};
  CQZ_ByteBuffer application_data_;
  CQZ_String8 comment_;
  CQZ_PtrArray plain_texts_;  // QZ_GifPlainText*
  int32_t kept_bytes_ = 0;
};
