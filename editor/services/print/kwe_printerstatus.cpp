/*
 * Builds the text for a printer status and cuts a printer's name out of a profile value. The
 * status words follow the order of the table, not that of the bits, and their strings come from
 * the loader the caller passes in.
 */
#include "editor/services/print/kwe_printerstatus.h"

#include <cctype>
#include <string>

#include "editor/services/print/kwe_printstrings.h"

namespace {

// The status bits (the system's printer status values) with their strings.
struct StatusWord {
  uint32_t bit;
  int32_t string_id;
};

const StatusWord kStatusWords[] = {
    {0x200, 18016},    {0x400000, 18017}, {0x2, 18018},       {0x8000, 18019},
    {0x100, 18020},    {0x20, 18021},     {0x40000, 18022},   {0x1000, 18023},
    {0x80, 18024},     {0x200000, 18025}, {0x800, 18026},     {0x80000, 18027},
    {0x8, 18028},      {0x10, 18029},     {0x40, 18030},      {0x1, 18031},
    {0x4, 18032},      {0x1000000, 18033}, {0x400, 18034},    {0x4000, 18035},
    {0x800000, 18036}, {0x20000, 18037},  {0x100000, 18038},  {0x2000, 18039},
    {0x10000, 18040},
};

}  // namespace

CQZ_String8 KWE_PrinterStatusText(uint32_t status, KWE_StringLoader load) {
  std::string text;
  for (const StatusWord& word : kStatusWords) {
    // Each word brings its own leading comma, and the first comma is dropped below. Status 0x3
    // gives string 18018, then 18031.
    if (status & word.bit) text += std::string(",") + load(word.string_id).c_str();
  }
  text = text.empty() ? load(KWE_IDS_PRINTER_READY).c_str() : text.substr(1);
  // A loaded string may be empty, and toupper needs a value in the unsigned char range.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return CQZ_String8(text.c_str(), static_cast<int32_t>(text.size()));
}

CQZ_String8 KWE_PrinterNameFromProfile(const CQZ_String8& device) {
  const std::string value = device.c_str();
  // Without a comma find gives npos, and substr then takes the whole value.
  return CQZ_String8(value.substr(0, value.find(',')).c_str());
}
