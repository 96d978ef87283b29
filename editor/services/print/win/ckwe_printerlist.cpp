/*
 * Lists the installed printers through the Windows spooler and makes a device context for a chosen
 * one. EnumeratePrinters has to succeed first: it fills one buffer that the printer records point
 * into, and lookups by name find nothing before that. A record's DEVMODE is loaded only when a
 * device context is first wanted, and then kept in the record. The list owns a single device
 * context, which each new request replaces.
 */
#include "editor/services/print/win/ckwe_printerlist.h"
#include "editor/services/print/kwe_printerdefaults.h"

#include <cstddef>

#include <cstring>

#include "classlib/engine_strings.h"
#include "editor/services/print/kwe_printerstatus.h"
#include "editor/services/print/kwe_printstrings.h"
#include "editor/services/print/win/kwe_printmessages.h"

namespace {

constexpr DWORD kEnumFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
// Characters of the profile's "device" value read.
constexpr DWORD kProfileValueSize = 512;
// A DEVMODE answer of the spooler must be larger than this to be used.
constexpr DWORD kMinDevModeAnswer = 8;

// The printer's per-user (level 9) or global (level 8) default DEVMODE.
std::vector<BYTE> ReadDefaultDevMode(const CString& name, DWORD level) {
  // Stays empty when any step fails, which tells LoadDevMode to try its next source.
  std::vector<BYTE> answer;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<WCHAR*>(name.GetString()), &printer, nullptr)) return answer;
  DWORD needed = 0;
  // Called without a buffer only to learn the size needed; its failure is expected.
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed > kMinDevModeAnswer) {
    std::vector<BYTE> buffer(needed, 0);
    if (GetPrinterW(printer, level, buffer.data(), needed, &needed)) {
      // Levels 8 and 9 both answer one DEVMODE pointer.
      const DEVMODEW* devmode = reinterpret_cast<PRINTER_INFO_9W*>(buffer.data())->pDevMode;
      // The DEVMODE lies inside the local buffer, so it has to be copied out before the buffer
      // goes.
      answer = KWE_CopyDevMode(devmode, KWE_BytesAfter(devmode, buffer));
    }
  }
  ClosePrinter(printer);
  return answer;
}

}  // namespace

std::vector<BYTE> KWE_CopyDevMode(const DEVMODEW* devmode, size_t available) {
  // The bytes up to the end of dmDriverExtra, 72 in all, must be present before dmSize and
  // dmDriverExtra may be read.
  constexpr size_t kSizes = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
  constexpr size_t kUsed = offsetof(DEVMODEW, dmCollate) + sizeof(short);
  if (!devmode || available < kSizes) return {};
  const size_t size = KWE_DevModeCopySize(devmode->dmSize, devmode->dmDriverExtra, available, kUsed);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
  return std::vector<BYTE>(bytes, bytes + size);
}

// Gives the bytes from p to the end of the buffer: p at offset 30 of 100 bytes gives 70. A null
// pointer or one outside the buffer gives 0, for which KWE_CopyDevMode returns an empty copy.
size_t KWE_BytesAfter(const void* p, const std::vector<BYTE>& buffer) {
  const BYTE* at = static_cast<const BYTE*>(p);
  const BYTE* begin = buffer.data();
  const BYTE* end = begin + buffer.size();
  return at && at >= begin && at < end ? size_t(end - at) : 0;
}

CKWE_PrinterList::~CKWE_PrinterList() { dc_.DeleteDC(); }

// Uses a buffer of its own, so it can be asked without filling the list.
bool CKWE_PrinterList::HasPrinter() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(kEnumFlags, nullptr, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  return EnumPrintersW(kEnumFlags, nullptr, 1, buffer.data(), needed, &needed, &count) &&
         count > 0;
}

bool CKWE_PrinterList::EnumeratePrinters() {
  // A filled buffer marks the work as done. It must not be filled again while records exist, since
  // their info pointers lead into it.
  if (!info_.empty()) return true;
  DWORD needed = 0, count = 0;
  EnumPrintersW(kEnumFlags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  info_.assign(needed, 0);
  if (!EnumPrintersW(kEnumFlags, nullptr, 2, info_.data(), needed, &needed, &count) || !count) {
    // Emptied so that a later call tries again instead of taking the failure for a finished list.
    info_.clear();
    return false;
  }
  auto* infos = reinterpret_cast<PRINTER_INFO_2W*>(info_.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!infos[i].pPrinterName || !infos[i].pPrinterName[0]) continue;
    std::unique_ptr<KWE_PrinterRecord> record(new KWE_PrinterRecord);
    record->name = infos[i].pPrinterName;
    record->info = &infos[i];
    // The first entry of a name wins; a repeated one is dropped before it reaches either
    // container.
    if (printers_.count(record->name)) continue;
    // printers_ owns the record and order_ only points to it, keeping the spooler's order. Moving
    // the unique_ptr below does not move the record, so this pointer stays good.
    order_.push_back(record.get());
    printers_[record->name] = std::move(record);
  }
  return true;
}

void CKWE_PrinterList::GetPrinterNames(std::vector<CString>* names) const {
  for (const KWE_PrinterRecord* record : order_) names->push_back(record->name);
}

CString CKWE_PrinterList::GetDefaultPrinterName() {
  WCHAR value[kProfileValueSize] = {};
  // Without an entry the text read is ",,,", whose name part is empty.
  GetProfileStringW(L"windows", L"device", L",,,", value, kProfileValueSize);
  return CStringFromUtf8(KWE_PrinterNameFromProfile(Utf8FromCString(value)));
}

KWE_PrinterRecord* CKWE_PrinterList::FindPrinter(const CString& name) {
  if (name.IsEmpty()) return nullptr;
  auto found = printers_.find(name);
  return found == printers_.end() ? nullptr : found->second.get();
}

PRINTER_INFO_2W* CKWE_PrinterList::FindPrinterInfo(const CString& name) {
  KWE_PrinterRecord* record = FindPrinter(name);
  return record ? record->info : nullptr;
}

CString CKWE_PrinterList::GetPrinterStatusText(const CString& name) {
  // The status is the one captured by EnumeratePrinters; the spooler is not asked again.
  PRINTER_INFO_2W* info = FindPrinterInfo(name);
  if (!info) return CString();
  return CStringFromUtf8(KWE_PrinterStatusText(info->Status, KWE_LoadPrintString));
}

CString CKWE_PrinterList::GetPrinterDriver(const CString& name) {
  PRINTER_INFO_2W* info = FindPrinterInfo(name);
  return info && info->pDriverName ? CString(info->pDriverName) : CString();
}

void CKWE_PrinterList::LoadDevMode(KWE_PrinterRecord* record) {
  // A record that already has a DEVMODE keeps it, so the sources below are read at most until one
  // succeeds.
  if (!record || !record->devmode.empty()) return;
  record->devmode = ReadDefaultDevMode(record->name, 9);
  if (record->devmode.empty()) record->devmode = ReadDefaultDevMode(record->name, 8);
  // Last resort: the DEVMODE that came with the enumeration, bounded by the end of info_.
  if (record->devmode.empty() && record->info && record->info->pDevMode)
    record->devmode = KWE_CopyDevMode(record->info->pDevMode,
                                      KWE_BytesAfter(record->info->pDevMode, info_));
}

CDC* CKWE_PrinterList::CreatePrinterDC(const CString& name) {
  // The former device context goes first, even if this call then fails, so a pointer from an
  // earlier call no longer has it.
  dc_.DeleteDC();
  if (name.IsEmpty()) {
    KWE_ShowPrintText(L"The printer name is invalid.");
    return nullptr;
  }
  KWE_PrinterRecord* record = FindPrinter(name);
  if (!record) {
    KWE_ShowPrintText(L"Could not get printer's information.");
    return nullptr;
  }
  // Has to come before GetDevMode, so that the driver is given the printer's own defaults where
  // they can be read.
  LoadDevMode(record);
  DEVMODEW* devmode = record->GetDevMode();
  // Copies are made by the printing loop itself.
  if (devmode) devmode->dmCopies = 1;
  HDC hdc = CreateDCW(record->info->pDriverName, record->info->pPrinterName,
                      record->info->pPortName, devmode);
  if (hdc)
    dc_.Attach(hdc);
  else
    KWE_ShowLastError();
  return &dc_;
}

// A new copy replaces the earlier one for that name, while null leaves it in place. The record's
// own DEVMODE is not touched.
void CKWE_PrinterList::StoreDevMode(const CString& name, const DEVMODEW* devmode) {
  // The caller's DEVMODE is as long as its own sizes say.
  if (devmode) stored_[name] = KWE_CopyDevMode(devmode, devmode->dmSize + devmode->dmDriverExtra);
}
