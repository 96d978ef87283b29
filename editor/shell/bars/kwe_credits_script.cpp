/*
 * Splits the credits text into lines and hands them out one at a time as timer ticks add up,
 * starting over after the last. TakeFirstScreen and Tick advance the same position, so scrolling
 * carries on after the lines already shown as a block. The free functions interpret a line's final
 * character and work out column measurements.
 */
#include "editor/shell/bars/kwe_credits_script.h"

KWE_CreditsLineStyle KWE_CreditsStyleOf(const std::u16string& line) {
  char16_t last = line.empty() ? 0 : line.back();
  switch (last) {
    case u'\t':
      return {KWE_CREDITS_HEADING1, 0, 1, 700};
    case u'\n':
      return {KWE_CREDITS_HEADING2, 1, 2, 700};
    case u'\r':
      return {KWE_CREDITS_HEADING3, 2, 3, 700};
    case KWE_CREDITS_PICTURE_MARK:
      return {KWE_CREDITS_PICTURE, -1, -1, 0};
    default:
      return {KWE_CREDITS_NORMAL, 3, 4, 100};
  }
}

std::u16string KWE_CreditsText(const std::u16string& line) {
  if (KWE_CreditsStyleOf(line).kind == KWE_CREDITS_NORMAL) return line;
  // An empty line counts as normal and has returned above, so the size is at least 1 here.
  return line.substr(0, line.size() - 1);
}

int32_t KWE_WidenCreditsColumn(int32_t column_width, int32_t item_width, int32_t client_width) {
  if (item_width <= column_width) return column_width;
  return item_width < client_width ? item_width : client_width;
}

int32_t KWE_CreditsPictureX(int32_t column_right, int32_t column_width, int32_t picture_width) {
  return column_right - column_width / 2 - picture_width / 2;
}

void CKWE_CreditsScript::SetText(const std::u16string& text, char16_t separator) {
  lines_.clear();
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::u16string::npos) {
      // The rest after the last separator is always added, so even an empty text gives one empty
      // line.
      lines_.push_back(text.substr(start));
      break;
    }
    lines_.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  Restart();
}

void CKWE_CreditsScript::Clear() {
  lines_.clear();
  current_.clear();
  Restart();
}

void CKWE_CreditsScript::Restart() {
  next_ = 0;
  tick_ = 1;
}

void CKWE_CreditsScript::TakeLine() {
  if (next_ >= lines_.size()) {
    first_pass_ = false;
    next_ = 0;
  }
  current_ = lines_.empty() ? std::u16string() : lines_[next_++];
  measure_ = first_pass_;
}

bool CKWE_CreditsScript::Tick(int32_t line_height) {
  // With a line height of 20 the count runs from 1, so the twentieth call takes a line and sets it
  // back to 1.
  int32_t before = tick_++;
  if (line_height <= 0 || before % line_height != 0) return false;
  tick_ = 1;
  TakeLine();
  return true;
}

void CKWE_CreditsScript::EndPicture() {
  current_.clear();
  tick_ = 1;
}

std::u16string CKWE_CreditsScript::TakeFirstScreen(int32_t count, std::u16string* longest) {
  std::u16string block;
  longest->clear();
  for (int32_t i = 0; i < count && next_ < lines_.size(); ++i) {
    const std::u16string& line = lines_[next_++];
    if (i > 0) block += u"\r\n";
    block += line;
    // Marker characters count towards the length, and on a tie the earlier line stays.
    if (line.size() > longest->size()) *longest = line;
  }
  return block;
}
