// The printers installed on the system: found by name, their driver and
// state in words, the default printer, each printer's DEVMODE (read once)
// and the printer device context printing draws on.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <map>
#include <memory>
#include <vector>

#include "classlib/cdc.h"
#include "classlib/cstring.h"

class IKWE_PrintHost;

// A copy of the DEVMODE at the start of `available` bytes, empty when its
// sizes run past them or its fixed part lacks the fields up to dmCollate.
std::vector<BYTE> KWE_CopyDevMode(const DEVMODEW* devmode, size_t available);
// The bytes from p to the end of the buffer; 0 when p lies outside it.
size_t KWE_BytesAfter(const void* p, const std::vector<BYTE>& buffer);

// One installed printer.
struct KWE_PrinterRecord {
  CString name;
  PRINTER_INFO_2W* info = nullptr;  // into the list's buffer
  std::vector<BYTE> devmode;       // own copy, made on first use
  DEVMODEW* GetDevMode() {
    return devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
  }
};

class CKWE_PrinterList {
 public:
  CKWE_PrinterList() = default;
  ~CKWE_PrinterList();
  CKWE_PrinterList(const CKWE_PrinterList&) = delete;
  CKWE_PrinterList& operator=(const CKWE_PrinterList&) = delete;

  // Whether the system lists a local or connected printer.
  static bool HasPrinter();
  // Reads the printers once; false when the system gives none.
  bool EnumeratePrinters();
  void GetPrinterNames(std::vector<CString>* names) const;
  static CString GetDefaultPrinterName();
  KWE_PrinterRecord* FindPrinter(const CString& name);
  PRINTER_INFO_2W* FindPrinterInfo(const CString& name);
  CString GetPrinterStatusText(const CString& name);
  CString GetPrinterDriver(const CString& name);
  void LoadDevMode(KWE_PrinterRecord* record);
  // The new printer device context (the previous one is deleted), with
  // one copy in its DEVMODE; a CDC without a device context when the name
  // is empty or unknown (after a message) or CreateDC fails.
  CDC* CreatePrinterDC(const CString& name);
  CDC* GetPrinterDC() { return &dc_; }

  void SetChosenName(const CString& name) { chosen_ = name; }
  const CString& GetChosenName() const { return chosen_; }
  void SetHost(IKWE_PrintHost* host) { host_ = host; }
  void SetPaperSize(int paper_size) {
    paper_size_ = paper_size;
    paper_size_given_ = 1;
  }
  bool IsPaperSizeGiven() const { return paper_size_given_ != 0; }
  int GetPaperSize() const { return paper_size_; }
  // A copy of a DEVMODE stored under the name (printing does not read it).
  void StoreDevMode(const CString& name, const DEVMODEW* devmode);

 private:
  CDC dc_;
  std::vector<BYTE> info_;  // the PRINTER_INFO_2 array
  std::map<CString, std::unique_ptr<KWE_PrinterRecord>> printers_;
  std::vector<KWE_PrinterRecord*> order_;  // in the system's order
  std::map<CString, std::vector<BYTE>> stored_;
  CString chosen_;
  IKWE_PrintHost* host_ = nullptr;
  int paper_size_ = 0;
  int paper_size_given_ = 0;
};
