// The print job: owns the printer list, the print source, the settings
// and the layout it prints with.
#pragma once

#include <memory>

#include "editor/services/print/ckwe_printsettings.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/win/ckwe_directprintlayout.h"
#include "editor/services/print/win/ckwe_printdlg.h"
#include "editor/services/print/win/ckwe_printerlist.h"
#include "editor/services/print/win/ikwe_printjob.h"

// One job holds everything a print needs and can be pointed at another document with SetSource.
// The prompts base is private: the job passes itself to source_ from inside, and callers see only
// the job interface. Setters differ in what they return: those written inline give back the stored
// value, the others 1 on success. SetAutoRotate(0) thus returns 0 without having failed, while
// SetCopies(3) returns 1.
class CKWE_PrintJob : public IKWE_PrintJob, private IKWE_PrintPrompts {
 public:
  CKWE_PrintJob(const CQZ_String8& path, CPDF_Document* document, int flags);
  ~CKWE_PrintJob() override;

  // The job must have been created with new, and the pointer is dead after this call.
  void Release() override { delete this; }
  // -1 without a printer or when the document forbids printing; else the
  // result of the print.
  int Print() override;
  int SetSource(const CQZ_String8& path, CPDF_Document* document, IKWE_PrintHost* host) override;
  int Reset() override;
  int SetShowProgress(int value) override { return settings_.show_progress = value; }
  int SetPrinterName(const CQZ_String8& name) override;
  CQZ_String8 GetPrinterName() override;
  int SetPrinterDevMode(const CQZ_String8& name, const DEVMODEW* devmode) override;
  // Takes effect at the next Print, which reads flags_ to choose between dialog and direct
  // printing.
  int SetPrintFlags(int flags) override { return flags_ = flags; }
  int SetPageRange(int mode, int first, int last) override;
  int GetPageRange(int* mode, int* first, int* last) override;
  int SetPageSubset(int value) override;
  int GetPageSubset() override { return settings_.subset; }
  int SetScaling(int mode, float factor) override;
  int GetScaling(int* mode, float* factor) override;
  int SetPageHandling(int value) override { return settings_.page_handling = value; }
  int GetPageHandling() override { return settings_.page_handling; }
  int SetRotationMode(int mode) override;
  int GetRotationMode() override { return settings_.rotation_mode; }
  int SetWhatToPrint(int value) override { return settings_.what_to_print = value; }
  int SetPageOrder(int value) override { return settings_.page_order = value; }
  int SetPagesPerSheet(int columns, int rows) override;
  int GetPagesPerSheet(int* columns, int* rows) override;
  int SetCopies(int value) override;
  int GetCopies() override { return settings_.copies; }
  int SetSpacing(float inches) override;
  int SetReverse(int value) override;
  int GetReverse() override { return settings_.reverse; }
  int SetCollate(int value) override;
  int GetCollate() override { return settings_.collate; }
  int SetAutoRotate(int value) override { return settings_.auto_rotate = value; }
  int GetAutoRotate() override { return settings_.auto_rotate; }
  int SetAutoCentre(int value) override { return settings_.auto_centre = value; }
  int GetAutoCentre() override { return settings_.auto_centre; }
  int SetPageFrame(int value) override { return settings_.page_frame = value; }
  int GetPageFrame() override { return settings_.page_frame; }
  int SetPrinterOption(int paper_size) override;
  int SetAnnotationChoices(int value) override { return settings_.annotation_choices = value; }
  // Writes this one bound and leaves the range mode alone; SetPageRange hands mode, both bounds
  // and the host's current page to the settings together.
  int SetFirstPage(int value) override { return settings_.first_page = value; }
  int GetFirstPage() override { return settings_.first_page; }
  int SetLastPage(int value) override { return settings_.last_page = value; }
  int GetLastPage() override { return settings_.last_page; }
  int SetRangeMode(int value) override { return settings_.range_mode = value; }
  int GetRangeMode() override { return settings_.range_mode; }

  // For the harness and the dialog: the layout and the settings.
  CKWE_PrintSettings* GetSettings() { return &settings_; }
  CKWE_DirectPrintLayout* GetDirectLayout();
  CKWE_PrintDlg* GetPrintDialog();
  // False after a file could not be opened by path; a job created with neither path nor document
  // counts as valid.
  bool IsValid() const { return valid_ != 0; }

 private:
  // IKWE_PrintPrompts.
  void ShowModuleMessage(int32_t string_id) override;
  // False when the prompt does not end with OK. True can come with an empty string: with a
  // capacity of 8, a password of more than 7 UTF-8 bytes does not fit beside its terminator.
  bool AskPassword(char* buffer, int32_t capacity) override;

  void ResetRange();

  // This and source_ are declared ahead of dialog_ and layout_, which receive their addresses, so
  // both are destroyed after them.
  CKWE_PrinterList printers_;
  CKWE_PrintSource source_;
  int flags_;
  // Like layout_, made on first use and reused by later prints.
  std::unique_ptr<CKWE_PrintDlg> dialog_;
  std::unique_ptr<CKWE_DirectPrintLayout> layout_;
  CKWE_PrintSettings settings_;
  // Not owned. Set only when SetSource takes its document from a host, and null again after
  // ResetRange.
  IKWE_PrintHost* host_ = nullptr;
  // An int used as a flag; it follows the latest attempt to get a source, and a later successful
  // SetSource restores it to 1.
  int valid_ = 1;
};
