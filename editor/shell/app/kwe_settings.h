// The editor settings kept in the controller: their construction values,
// and the reading of the registry's text values with the built-in default
// for every value that is missing, empty or out of range.
#pragma once

#include <cstdint>
#include <string>

#include "base/cqz_rect.h"

// The undo memory of one page, in bytes: the limits of SetUndoLimit.
constexpr uint32_t KWE_UNDO_LIMIT_MIN = 300;
constexpr uint32_t KWE_UNDO_LIMIT_MAX = 50000000;
constexpr uint32_t KWE_UNDO_LIMIT_DEFAULT = 1000000;
// Selection filters: 0 every kind, 1 to 5 one object kind.
constexpr int KWE_SELECTION_MODE_MAX = 5;
// Clip actions: 0 transform clip paths with the object, 1 leave, 2 remove.
constexpr int KWE_CLIP_ACTION_MAX = 2;
// Colour-space families of default colours.
constexpr int KWE_CS_DEVICE_RGB = 2;
constexpr int KWE_CS_DEVICE_CMYK = 3;
// The largest page side and offset taken from the registry, in points
// (200 inches, the largest page a reader is expected to show).
constexpr float KWE_MAX_PAGE_POINTS = 14400.0f;
// The new-page box when the registry says nothing: 531 x 666 points.
constexpr float KWE_DEFAULT_PAGE_RIGHT = 531.0f;
constexpr float KWE_DEFAULT_PAGE_TOP = 666.0f;

struct KWE_Settings {
  int32_t m_nUndoLimit = KWE_UNDO_LIMIT_DEFAULT;
  int32_t m_nSelectionMode = 0;
  int32_t m_nClipAction = 0;
  int32_t m_nOriginalCS = 0;
  int32_t m_nDefColorCS = KWE_CS_DEVICE_RGB;
  CQZ_RectF m_rcNewMediaBox;
  CQZ_RectF m_rcNewCropBox;
  int32_t m_bInsertBefore = 0;
  int32_t m_bShowPageDialog = 1;
  int32_t m_bFontDefault = 1;
  int32_t m_bShowPropertySheet = 1;
  int32_t m_bShowBookmark = 1;
  int32_t m_bShowComments = 0;
};

// Where the settings' text values come from (the registry in the program).
class IKWE_SettingsSource {
 public:
  virtual ~IKWE_SettingsSource() = default;
  // The value's text; false when it is missing or cannot be read. An empty
  // text counts as missing.
  virtual bool ReadText(const char* name, std::string* text) = 0;
};

// The leading decimal integer of the text: blanks, an optional sign, then
// digits up to the first other character; 0 when there are none. Values
// beyond the 32-bit range are clamped.
int64_t KWE_ParseLeadingInteger(const std::string& text);
// The leading decimal number, with fraction and exponent; false when the
// text does not begin with one (hexadecimal, "inf" and "nan" are no numbers).
bool KWE_ParseLeadingNumber(const std::string& text, double* number);
// The undo limit for a byte count, taken as unsigned (a negative value is huge).
int32_t KWE_ClampUndoLimit(uint32_t bytes);

// Reads every value in the registry's order into settings, then makes the
// new-page crop box the media box.
void KWE_ReadSettings(IKWE_SettingsSource* source, KWE_Settings* settings);
