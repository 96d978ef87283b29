// The lines of the About box's scrolling credits: the kind a line's last
// character marks, the order in which lines scroll in (round and round),
// when the next line is due, and the layout numbers of the column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Line kinds by their last character.
enum KWE_CreditsLineKind : int32_t {
  KWE_CREDITS_HEADING1 = 0,  // tab
  KWE_CREDITS_HEADING2 = 1,  // line feed
  KWE_CREDITS_HEADING3 = 2,  // carriage return
  KWE_CREDITS_NORMAL = 3,
  KWE_CREDITS_PICTURE = 4,  // "^": the text before it names a bitmap resource
};
constexpr char16_t KWE_CREDITS_PICTURE_MARK = u'^';

struct KWE_CreditsLineStyle {
  int32_t kind;
  int32_t height_index;  // into the font heights; -1 for a picture
  int32_t colour_index;  // into the colours; -1 for a picture
  int32_t weight;        // while scrolling: bold headings, thin normal lines
};
KWE_CreditsLineStyle KWE_CreditsStyleOf(const std::u16string& line);
// The line without its marker (a normal line keeps every character).
std::u16string KWE_CreditsText(const std::u16string& line);

// The column grows to a wider line or picture, never past the client width.
int32_t KWE_WidenCreditsColumn(int32_t column_width, int32_t item_width, int32_t client_width);
// Left edge of a picture centred on the column (both halves truncated).
int32_t KWE_CreditsPictureX(int32_t column_right, int32_t column_width, int32_t picture_width);

class CKWE_CreditsScript {
 public:
  // Splits at every separator (an empty part is an empty line) and restarts.
  void SetText(const std::u16string& text, char16_t separator);
  void Restart();
  void Clear();
  bool IsEmpty() const { return lines_.empty(); }
  const std::vector<std::u16string>& Lines() const { return lines_; }

  // One timer tick outside a picture line: counts it and, every line_height
  // ticks, takes the next line (the list starts again after its last line).
  // True when a line was taken.
  bool Tick(int32_t line_height);
  const std::u16string& Current() const { return current_; }
  // A line taken during the first pass is measured to widen the column.
  bool MeasureCurrent() const { return measure_; }
  bool IsFirstPass() const { return first_pass_; }
  // The picture line finished scrolling in: the next line follows after the
  // normal count.
  void EndPicture();

  // The first screen: up to count lines from the current position, joined
  // with "\r\n", and the line with the most characters.
  std::u16string TakeFirstScreen(int32_t count, std::u16string* longest);

 private:
  void TakeLine();
  std::vector<std::u16string> lines_;
  size_t next_ = 0;
  int32_t tick_ = 1;
  std::u16string current_;
  bool first_pass_ = true;
  bool measure_ = false;
};
