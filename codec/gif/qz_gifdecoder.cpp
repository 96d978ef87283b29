/*
 * Parses a GIF file from input that arrives in pieces and decodes its frames row by row.
 * ReadHeader comes first, then LoadFrameInfo steps a state machine over the blocks until the
 * trailer sets kListed, and only then can LoadFrame start a frame. Listing skips the pixels but
 * records where they begin, so that decoding can ask the client to feed from there. Input is taken
 * tentatively and committed once a unit is complete; when it runs short, the call returns
 * QZ_PUSH_NEED_INPUT and is repeated after more input.
 */
#include "codec/gif/qz_gifdecoder.h"

#include <cstring>
#include <new>

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

constexpr uint8_t kPaletteFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;

// Interlaced rows: pass n starts at kPassStart[n] and steps by kPassStep[n].
constexpr int32_t kPassCount = 4;
constexpr int32_t kPassStart[kPassCount] = {0, 4, 2, 1};
constexpr int32_t kPassStep[kPassCount] = {8, 8, 4, 2};

constexpr char kDecodeError[] = "Decode Image Data Error";

// The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
int32_t PaletteEntries(uint8_t flags) { return 2 << (flags & 7); }

// The object is built in QZ_Alloc memory, so its owner must run the destructor by hand and then
// call QZ_Free, as ~QZ_GifPlainText does.
CQZ_String8* NewText(const uint8_t* bytes, uint32_t size) {
  void* place = QZ_Alloc(sizeof(CQZ_String8));
  return place ? new (place) CQZ_String8(bytes, static_cast<int32_t>(size)) : nullptr;
}

}  // namespace

QZ_GifPlainText::~QZ_GifPlainText() {
  for (int32_t i = 0; i < texts.GetSize(); ++i) {
    auto* text = static_cast<CQZ_String8*>(texts[i]);
    text->~CQZ_String8();
    QZ_Free(text);
  }
}

CQZ_GifDecoder::CQZ_GifDecoder(CQZ_GifModule* module, void* clientContext)
    : error_text_(module->lastError),
      client_context_(clientContext),
      record_position_(module->recordPositionCallback),
      local_palette_(module->localPaletteCallback),
      frame_callback_(module->frameCallback),
      row_callback_(module->rowCallback) {}

CQZ_GifDecoder::~CQZ_GifDecoder() {
  QZ_Free(palette_);
  QZ_Free(row_);
  delete lzw_;
  for (int32_t i = 0; i < frames_.GetSize(); ++i) delete static_cast<Frame*>(frames_[i]);
  for (int32_t i = 0; i < plain_texts_.GetSize(); ++i) {
    delete static_cast<QZ_GifPlainText*>(plain_texts_[i]);
  }
}

const QZ_GifPlainText* CQZ_GifDecoder::GetPlainText(int32_t index) const {
  if (index < 0 || index >= plain_texts_.GetSize()) return nullptr;
  return static_cast<const QZ_GifPlainText*>(plain_texts_[index]);
}

int32_t CQZ_GifDecoder::Fail(const char* message) {
  QZ_SetCodecError(error_text_, message);
  return QZ_PUSH_ERROR;
}

// Nothing is committed until the signature, screen and palette are all there, so a repeated call
// after short input starts again at the first byte. Once it has succeeded, further calls return at
// once and take no input.
int32_t CQZ_GifDecoder::ReadHeader() {
  if (header_read_) return QZ_PUSH_DONE;
  const uint8_t* signature = input_.Take(6);
  if (!signature) return QZ_PUSH_NEED_INPUT;
  if (std::memcmp(signature, "GIF", 3) != 0 || signature[3] != '8' || signature[5] != 'a') {
    input_.Restore(0);
    return Fail("Not A Gif Image");
  }
  const uint8_t* screen = input_.Take(7);
  if (!screen) {
    input_.Restore(0);
    return QZ_PUSH_NEED_INPUT;
  }
  const uint8_t flags = screen[4];
  if (flags & kPaletteFlag) {
    const int32_t entries = PaletteEntries(flags);
    const uint8_t* colors = input_.Take(entries * 3);
    if (!colors) {
      input_.Restore(0);
      return QZ_PUSH_NEED_INPUT;
    }
    palette_ = static_cast<uint8_t*>(QZ_AllocEx(entries * 3, QZ_ALLOC_MAYFAIL));
    if (!palette_) {
      input_.Restore(0);
      return Fail("Out Of Memory");
    }
    std::memcpy(palette_, colors, entries * 3);
    palette_entries_ = entries;
    sort_flag_ = flags & 0x08;
    color_resolution_ = (flags >> 4) & 7;
  }
  screen_width_ = QZ_ReadLE16(screen);
  screen_height_ = QZ_ReadLE16(screen + 2);
  background_index_ = screen[5];
  aspect_ratio_ = screen[6];
  header_read_ = true;
  input_.Commit();
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::LoadFrameInfo() {
  // QZ_PUSH_DONE from ListStep means one step, not the end; only kListed ends the loop. state_
  // survives a return for more input, so the next call resumes in the same block.
  while (state_ != kListed) {
    const int32_t result = ListStep();
    if (result != QZ_PUSH_DONE) return result;
  }
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::ListStep() {
  switch (state_) {
    case kBlock: {
      const uint8_t* byte = input_.Take(1);
      if (!byte) return QZ_PUSH_NEED_INPUT;
      if (*byte == kExtensionIntroducer) {
        Commit(kLabel);
      } else if (*byte == kImageSeparator) {
        Commit(kImageDescriptor);
      } else if (*byte == kTrailer) {
        Commit(kListed);
      } else {
        input_.Restore(0);
        return Fail("The Gif File Is Corrupt");
      }
      return QZ_PUSH_DONE;
    }
    case kLabel:
      return ReadLabel();
    case kApplication:
      return ReadExtensionHeader(12, kApplicationData);
    case kComment:
      comment_.Empty();
      state_ = kCommentData;
      return QZ_PUSH_DONE;
    case kGraphicControl: {
      const uint8_t* bytes = input_.Take(6);
      if (!bytes) return QZ_PUSH_NEED_INPUT;
      pending_control_.present = true;
      // Of the 6 bytes, the size, flags, delay and index are kept and the last, the terminator, is
      // dropped. The control waits in pending_control_ for the next image or plain text; a later
      // one before that replaces it.
      std::memcpy(pending_control_.bytes, bytes, 5);
      Commit(kBlock);
      return QZ_PUSH_DONE;
    }
    case kPlainText:
      return ReadPlainTextHeader();
    case kOtherExtension:
      state_ = kSkipData;
      return QZ_PUSH_DONE;
    case kImageDescriptor:
      return ReadImageDescriptor();
    case kApplicationData:
      return ReadSubBlocks([this](const uint8_t* bytes, uint32_t size) {
        // Data over the limit is skipped and counts as success, so a long extension does not stop
        // the listing; only a failed append does.
        return !KeepBytes(size) || application_data_.AppendBlock(bytes, size);
      });
    case kCommentData:
      return ReadSubBlocks([this](const uint8_t* bytes, uint32_t size) {
        if (KeepBytes(size)) comment_ += CQZ_String8(bytes, static_cast<int32_t>(size));
        return true;
      });
    case kPlainTextData:
      return ReadSubBlocks([this](const uint8_t* bytes, uint32_t size) {
        if (!KeepBytes(size)) return true;
        // ReadPlainTextHeader added this record just before entering the state, so the last one is
        // the one being filled.
        auto* record = static_cast<QZ_GifPlainText*>(plain_texts_[plain_texts_.GetSize() - 1]);
        CQZ_String8* text = NewText(bytes, size);
        if (text && record->texts.Add(text)) return true;
        if (text) {
          text->~CQZ_String8();
          QZ_Free(text);
        }
        return false;
      });
    case kImageData:
    case kSkipData:
      return ReadSubBlocks([](const uint8_t*, uint32_t) { return true; });
    case kListed:
      break;
  }
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::ReadLabel() {
  const uint8_t* label = input_.Take(1);
  if (!label) return QZ_PUSH_NEED_INPUT;
  switch (*label) {
    case 0x01:
      Commit(kPlainText);
      break;
    case 0xF9:
      Commit(kGraphicControl);
      break;
    case 0xFE:
      Commit(kComment);
      break;
    case 0xFF:
      Commit(kApplication);
      break;
    default:
      Commit(kOtherExtension);
  }
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::ReadExtensionHeader(uint32_t size, State next) {
  const uint8_t* bytes = input_.Take(size);
  if (!bytes) return QZ_PUSH_NEED_INPUT;
  std::memcpy(application_id_, bytes + 1, sizeof(application_id_));
  application_data_.Clear();
  Commit(next);
  return QZ_PUSH_DONE;
}

bool CQZ_GifDecoder::KeepBytes(uint32_t size) {
  // kept_bytes_ never passes the limit, so the subtraction cannot go negative. A block that does
  // not fit is dropped whole and uses up nothing, while the bytes of a replaced comment still
  // count.
  if (size > static_cast<uint32_t>(QZ_GIF_MAX_EXTENSION_BYTES - kept_bytes_)) return false;
  kept_bytes_ += static_cast<int32_t>(size);
  return true;
}

// Each sub-block is committed on its own, so work done before a shortage is kept. Length and data
// are committed together: if a length of 5 has only 3 bytes behind it, the length is given back
// too, or the next call would take a data byte for a length.
template <typename Keep>
int32_t CQZ_GifDecoder::ReadSubBlocks(Keep keep) {
  while (true) {
    const uint8_t* length = input_.Take(1);
    if (!length) return QZ_PUSH_NEED_INPUT;
    if (*length == 0) {
      Commit(kBlock);
      return QZ_PUSH_DONE;
    }
    const uint8_t* bytes = input_.Take(*length);
    if (!bytes) {
      input_.Restore(0);
      return QZ_PUSH_NEED_INPUT;
    }
    if (!keep(bytes, *length)) {
      input_.Restore(0);
      return Fail("Out Of Memory");
    }
    input_.Commit();
  }
}

int32_t CQZ_GifDecoder::ReadPlainTextHeader() {
  const uint8_t* bytes = input_.Take(13);
  if (!bytes) return QZ_PUSH_NEED_INPUT;
  if (plain_texts_.GetSize() >= QZ_GIF_MAX_FRAMES) {
    input_.Restore(0);
    return Fail("The Gif File Is Corrupt");
  }
  auto* record = new QZ_GifPlainText;
  if (!record || !plain_texts_.Add(record)) {
    delete record;
    input_.Restore(0);
    return Fail("Out Of Memory");
  }
  std::memcpy(record->header, bytes, sizeof(record->header));
  record->control = pending_control_;
  pending_control_ = QZ_GifControl();
  Commit(kPlainTextData);
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::ReadImageDescriptor() {
  if (screen_width_ == 0 || screen_height_ == 0) return Fail("No Image Header Info");
  const uint8_t* descriptor = input_.Take(9);
  if (!descriptor) return QZ_PUSH_NEED_INPUT;
  const int32_t left = QZ_ReadLE16(descriptor);
  const int32_t top = QZ_ReadLE16(descriptor + 2);
  // The frame must lie inside the screen: on a screen 100 wide, left 90 with width 20 is refused.
  if (left + QZ_ReadLE16(descriptor + 4) > screen_width_ ||
      top + QZ_ReadLE16(descriptor + 6) > screen_height_) {
    input_.Restore(0);
    return Fail("Image Data Out Of LSD, The File May Be Corrupt");
  }
  const uint8_t flags = descriptor[8];
  const int32_t entries = flags & kPaletteFlag ? PaletteEntries(flags) : 0;
  const uint8_t* colors = input_.Take(entries * 3);
  const uint8_t* minCodeSize = colors ? input_.Take(1) : nullptr;
  // The descriptor, palette and code size must all be there before a Frame is made, or a repeated
  // call would list the same frame twice.
  if (!minCodeSize) {
    input_.Restore(0);
    return QZ_PUSH_NEED_INPUT;
  }
  if (frames_.GetSize() >= QZ_GIF_MAX_FRAMES) {
    input_.Restore(0);
    return Fail("The Gif File Is Corrupt");
  }
  Frame* frame = new Frame;
  if (!frame || !frames_.Add(frame)) {
    delete frame;
    input_.Restore(0);
    return Fail("Out Of Memory");
  }
  std::memcpy(frame->descriptor, descriptor, sizeof(frame->descriptor));
  frame->minCodeSize = *minCodeSize;
  if (entries > 0 && local_palette_) {
    // The frame is already in the list, so its index is the count minus one. If the client returns
    // null, localEntries stays 0 and the frame is listed without its palette.
    frame->localPalette = local_palette_(client_context_, frames_.GetSize() - 1, entries * 3);
    if (frame->localPalette) {
      std::memcpy(frame->localPalette, colors, entries * 3);
      frame->localEntries = entries;
    }
  }
  uint32_t position = 0;
  if (record_position_) record_position_(client_context_, &position);
  // The client reports the offset of the last committed position, so the bytes taken since are
  // added. With 800 reported and no local palette, 9 + 1 bytes make 810, the length byte of the
  // first sub-block. This must come before Commit, which restarts the count.
  frame->dataPosition = position + input_.GetTaken();
  frame->control = pending_control_;
  pending_control_ = QZ_GifControl();
  Commit(kImageData);
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifDecoder::LoadFrame(int32_t index) {
  // A frame is started only from kListed. While one is in progress, the call carries on with it
  // and does not look at index.
  if (state_ == kListed) {
    if (index < 0 || index >= frames_.GetSize()) return QZ_PUSH_ERROR;
    const int32_t result = StartFrame(static_cast<Frame*>(frames_[index]));
    if (result != QZ_PUSH_DONE || state_ == kListed) return result;
  }
  // kImageData is also the listing state that skips pixels; frame_ is null then, which tells the
  // two apart.
  if (state_ != kImageData || !frame_) return Fail(kDecodeError);
  return DecodeFrameData();
}

int32_t CQZ_GifDecoder::StartFrame(Frame* frame) {
  const int32_t width = frame->Width();
  QZ_Free(row_);
  row_ = static_cast<uint8_t*>(QZ_AllocEx(width > 0 ? width : 1, QZ_ALLOC_MAYFAIL));
  if (!row_) return Fail("Out Of Memory");
  std::memset(row_, 0, width > 0 ? width : 1);
  row_filled_ = 0;
  current_row_ = 0;
  pass_ = 0;
  const uint8_t* d = frame->descriptor;
  const QZ_GifRect rect = {QZ_ReadLE16(d), QZ_ReadLE16(d + 2), QZ_ReadLE16(d) + width,
                           QZ_ReadLE16(d + 2) + frame->Height()};
  const uint8_t* control = frame->control.bytes;
  const bool hasControl = frame->control.present;
  // Old input is dropped before the callback, since the client may feed from dataPosition inside
  // it and that block must survive.
  input_.Drop();
  // Control byte 1 packs the flags: 0x09 means that a transparent index is given (bit 0), no user
  // input (bit 1) and disposal 2 (bits 2 to 4).
  if (!frame_callback_ ||
      !frame_callback_(client_context_, frame->dataPosition, rect, frame->localEntries,
                       frame->localPalette, hasControl ? QZ_ReadLE16(control + 2) : 0,
                       hasControl && (control[1] & 0x02),
                       hasControl && (control[1] & 0x01) ? control[4] : -1,
                       hasControl ? (control[1] >> 2) & 7 : 0, d[8] & kInterlaceFlag)) {
    EndFrame(kListed);
    return Fail("Error Read Record Position Data");
  }
  if (!lzw_ && !(lzw_ = new CQZ_GifLzwDecoder)) {
    EndFrame(kListed);
    return Fail("Out Of Memory");
  }
  if (!lzw_->Start(frame->minCodeSize)) {
    EndFrame(kListed);
    return Fail(lzw_->GetError());
  }
  frame_ = frame;
  first_sub_block_ = true;
  need_sub_block_ = true;
  state_ = kImageData;
  // A frame without pixels has nothing to decode.
  if (width == 0 || frame->Height() == 0) EndFrame(kListed);
  return QZ_PUSH_DONE;
}

void CQZ_GifDecoder::EndFrame(State state) {
  QZ_Free(row_);
  row_ = nullptr;
  frame_ = nullptr;
  state_ = state;
}

void CQZ_GifDecoder::DeliverRow() {
  const int32_t height = frame_->Height();
  if (current_row_ >= height) return;  // rows past the frame are dropped
  if (row_callback_) row_callback_(client_context_, current_row_, row_);
  if (!(frame_->descriptor[8] & kInterlaceFlag)) {
    ++current_row_;
    return;
  }
  // For a height of 10 the rows are 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The loop skips passes that have
  // no row: with a height of 2, row 0 is followed by row 1. After the last pass current_row_ stays
  // at or past height, which ends the frame.
  current_row_ += kPassStep[pass_];
  while (current_row_ >= height && pass_ + 1 < kPassCount) current_row_ = kPassStart[++pass_];
}

int32_t CQZ_GifDecoder::DecodeFrameData() {
  const uint32_t width = static_cast<uint32_t>(frame_->Width());
  while (true) {
    if (need_sub_block_) {
      const uint32_t mark = input_.GetTaken();
      const uint8_t* length = input_.Take(1);
      if (!length) return QZ_PUSH_NEED_INPUT;
      if (*length == 0) {
        if (first_sub_block_) {
          EndFrame(kListed);
          return Fail(kDecodeError);
        }
        input_.Commit();
        continue;  // a zero length is passed over
      }
      const uint8_t* bytes = input_.Take(*length);
      if (!bytes) {
        input_.Restore(mark);
        return QZ_PUSH_NEED_INPUT;
      }
      input_.Commit();
      first_sub_block_ = false;
      need_sub_block_ = false;
      lzw_->Input(bytes, *length);
    }
    // A row may take several calls and sub-blocks: with width 5 and 3 pixels filled, room for 2 is
    // offered. The room is never 0, because empty frames end in StartFrame and a full row resets
    // row_filled_.
    uint32_t size = width - row_filled_;
    const int32_t result = lzw_->Decode(row_ + row_filled_, &size);
    row_filled_ += size;
    if (result == CQZ_GifLzwDecoder::kFull) {
      DeliverRow();
      row_filled_ = 0;
      // The codes after the frame's last row would only make rows to drop.
      if (current_row_ >= frame_->Height()) {
        EndFrame(kListed);
        return QZ_PUSH_DONE;
      }
    } else if (result == CQZ_GifLzwDecoder::kNeedInput) {
      need_sub_block_ = true;
    } else if (result == CQZ_GifLzwDecoder::kEnd) {
      // The end code may come in mid-row; the pixels decoded so far are still delivered.
      if (row_filled_ > 0) DeliverRow();
      EndFrame(kListed);
      return QZ_PUSH_DONE;
    } else if (result == CQZ_GifLzwDecoder::kError) {
      EndFrame(kListed);
      return Fail(kDecodeError);
    }
  }
}
