// The end-to-end scenario of printing from the editor to a PDF queue (see
// print_scenarios.py, which checks what was printed).
#include <windows.h>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

// Printing. File > Print opens the Print dialog; its controls are set as a
// user sets them (each change notified as the control itself would), the
// dialog is looked at, and OK prints under the progress window, which may
// be cancelled after its first step. The printed file is checked by the
// runner.
constexpr UINT kFilePrint = 0xE107;
constexpr int kPrinterBox = 18243;
constexpr int kRangeFromTo = 18255;
constexpr int kFromBox = 18257;
constexpr int kToBox = 18259;
constexpr int kCopiesBox = 18217;
constexpr int kCollateBox = 18267;
constexpr int kArrangeBox = 18218;
constexpr int kPagesPerSheetBox = 18225;
constexpr int kProgressLabel = 18268;

// Selects the combo box item with the text and tells the dialog, as a
// choice with the mouse does.
bool ChooseItem(HWND dialog, int id, const WString& text) {
  HWND box = ::GetDlgItem(dialog, id);
  LRESULT item = ::SendMessageW(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(W(text)));
  return item != CB_ERR && ChooseEntry(box, int(item));
}

struct PrintChoices {
  WString printer, from, to, copies, screen, progressScreen;
  bool collate = false, twoUp = false, cancel = false;
};

PrintChoices ParsePrintChoices(const std::vector<WString>& args) {
  PrintChoices c;
  for (const WString& a : args) {
    auto value = [&](const char16_t* key) {
      WString k(key);
      return a.compare(0, k.size(), k) == 0 ? a.substr(k.size()) : WString();
    };
    if (!value(u"printer=").empty()) c.printer = value(u"printer=");
    if (!value(u"range=").empty()) {
      WString r = value(u"range=");
      size_t dash = r.find(u'-');
      c.from = r.substr(0, dash);
      c.to = dash == WString::npos ? c.from : r.substr(dash + 1);
    }
    if (!value(u"copies=").empty()) c.copies = value(u"copies=");
    if (!value(u"screen=").empty()) c.screen = value(u"screen=");
    if (!value(u"progress-screen=").empty()) c.progressScreen = value(u"progress-screen=");
    if (a == u"collate") c.collate = true;
    if (a == u"two-up") c.twoUp = true;
    if (a == u"cancel") c.cancel = true;
  }
  return c;
}

// Waits for the progress window, cancels it after its first step when
// asked, and waits until it and the Print dialog are gone.
bool FollowProgress(Editor& kwe, HWND printDialog, bool cancel, const WString& screen) {
  HWND progress = nullptr;
  WaitFor(
      [&] {
        if (HWND box = kwe.FindDialog(u"Pagewright")) PressButton(box, IDYES);  // many copies
        progress = kwe.FindDialog(u"Progress");
        return progress != nullptr || !::IsWindow(printDialog);
      },
      kWindowMs);
  if (progress && cancel) {
    bool stepped = WaitFor(
        [&] {
          return !::IsWindow(progress) ||
                 ControlText(::GetDlgItem(progress, kProgressLabel)).find(u"of") != WString::npos;
        },
        kStartMs);
    Check(stepped && ::IsWindow(progress), "the progress window shows a step");
    // Sent, not posted: a click reaches the window before the steps the
    // worker has queued, as the user's click does.
    DWORD_PTR result = 0;
    Check(::SendMessageTimeoutW(::GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL,
                                kWindowMs, &result) != 0,
          "Cancel is pressed");
    if (!screen.empty() && ::IsWindow(progress)) Check(SaveScreen(screen), "the screen is written");
  }
  return WaitFor([&] { return !::IsWindow(printDialog) && !kwe.FindDialog(u"Progress"); },
                 kStartMs * 3);
}

int Print(Editor& kwe, const WString& program, const WString& file,
          const std::vector<WString>& args) {
  const PrintChoices c = ParsePrintChoices(args);
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kFilePrint);
  HWND dialog = nullptr;
  if (!Check(WaitFor([&] { return (dialog = kwe.FindDialog(u"Print")) != nullptr; }, kWindowMs),
             "File > Print opens the Print dialog")) {
    ReportDialog(kwe);
    return 1;
  }
  if (!Check(ChooseItem(dialog, kPrinterBox, c.printer), "the printer is listed")) return 1;
  if (!c.from.empty()) {
    ::SendMessageW(::GetDlgItem(dialog, kRangeFromTo), BM_CLICK, 0, 0);
    Check(ChooseItem(dialog, kFromBox, c.from) && ChooseItem(dialog, kToBox, c.to),
          "the page range is chosen");
  }
  if (!c.copies.empty()) {
    // Typed over the number, as a user does: a multi-line edit tells no
    // change of a text set from outside.
    HWND copies = ::GetDlgItem(dialog, kCopiesBox);
    ::SendMessageW(copies, EM_SETSEL, 0, ::SendMessageW(copies, EM_LINELENGTH, 0, 0));
    for (char16_t digit : c.copies) ::SendMessageW(copies, WM_CHAR, digit, 0);
  }
  if (c.collate) {
    HWND collate = ::GetDlgItem(dialog, kCollateBox);
    if (!Check(WaitFor([&] { return ::IsWindowEnabled(collate) != FALSE; }, kWindowMs),
               "Collate can be chosen"))
      std::printf("  copies \"%s\", collate checked %d\n",
                  Narrow(ControlText(::GetDlgItem(dialog, kCopiesBox))).c_str(),
                  int(::SendMessageW(collate, BM_GETCHECK, 0, 0)));
    if (::SendMessageW(collate, BM_GETCHECK, 0, 0) != BST_CHECKED)
      ::SendMessageW(collate, BM_CLICK, 0, 0);
  }
  if (c.twoUp)
    Check(ChooseEntry(::GetDlgItem(dialog, kArrangeBox), 1) &&
              ChooseEntry(::GetDlgItem(dialog, kPagesPerSheetBox), 0),
          "two pages per sheet are chosen");
  if (!c.screen.empty()) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    Check(SaveScreen(c.screen), "the screen is written");
  }
  PressButton(dialog, IDOK);
  Check(FollowProgress(kwe, dialog, c.cancel, c.progressScreen),
        "printing ends and the dialogs close");
  if (HWND left = kwe.AnyDialog()) {
    ReportDialog(kwe);
    PressButton(left, IDOK);
  }
  DWORD_PTR alive = 0;
  Check(::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &alive) != 0,
        "the editor goes on");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

// The arguments after the file are the choices: printer=NAME, range=A-B,
// copies=N, collate, two-up, cancel, screen=BMP, progress-screen=BMP.
int RunPrintScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& args) {
  if (scenario != u"print") return -1;
  if (args.empty()) return 1;
  return Print(kwe, program, args[0], std::vector<WString>(args.begin() + 1, args.end()));
}

}  // namespace e2e
