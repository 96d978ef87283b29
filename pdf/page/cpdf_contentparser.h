// Loads the content of a page (one stream, or an array of streams joined)
// or of a form (with its Matrix, BBox and Resources applied) and drives the
// interpreter over it step by step, so that a caller can pause in between.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "pdf/page/cpdf_parseoptions.h"

class CPDF_Array;
class CPDF_Form;
class CPDF_Page;
class CPDF_PageObjectHolder;
class CPDF_StreamContentParser;
class CPDF_StreamReader;
class CPDF_Type3Char;
class IQZ_Pause;
struct CPDF_FullState;

// Objects interpreted between two pause checks.
constexpr int32_t PDF_CONTENT_PARSE_SLICE = 100;

class CPDF_ContentParser : public CQZ_Allocated {
 public:
  enum Status : int32_t { kReady = 0, kParsing = 1, kDone = 2 };

  CPDF_ContentParser() = default;
  ~CPDF_ContentParser();
  CPDF_ContentParser(const CPDF_ContentParser&) = delete;
  CPDF_ContentParser& operator=(const CPDF_ContentParser&) = delete;

  Status GetStatus() const { return status_; }
  void Start(CPDF_Page* page, const CPDF_ParseOptions* options);
  void StartForm(CPDF_Form* form, const CPDF_FullState* parent_state,
                 const CQZ_AffineMatrix* parent_matrix, CPDF_Type3Char* type3_char,
                 const CPDF_ParseOptions* options);
  // Works until done or until the pause object asks to stop.
  void Continue(IQZ_Pause* pause);

 private:
  enum Step : int32_t { kLoadStreams = 1, kInterpret = 2, kFinish = 3 };

  void LoadNextStream();
  void JoinStreams();
  bool InterpretSlice();
  void Finish();
  void RemoveUselessClips();

  Status status_ = kReady;
  CPDF_PageObjectHolder* holder_ = nullptr;
  int32_t is_form_ = 0;
  CPDF_ParseOptions options_;
  CPDF_Type3Char* type3_char_ = nullptr;
  Step step_ = kLoadStreams;
  CPDF_StreamReader* single_stream_ = nullptr;
  const CPDF_Array* contents_ = nullptr;  // a page's array of streams
  CQZ_TypedArray<CPDF_StreamReader*> streams_;
  const uint8_t* data_ = nullptr;
  uint32_t data_size_ = 0;
  uint8_t* joined_ = nullptr;  // owned when the page has several streams
  CPDF_StreamContentParser* interpreter_ = nullptr;
  uint32_t position_ = 0;
};
