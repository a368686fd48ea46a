#pragma once
// The testing hook of wx/testing.h, recording every box it answers and cancelling the ones no
// test expected (a box left to itself under Xvfb would block the test forever).
// Use wxTEST_DIALOG(code, wxExpectModal<...>(...)...) after including this header.

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "gui_test_support.h"

// Number of testing hooks alive: while one is, the program-wide fallback hook stands aside.
int& activeTestingHooks();

ShownBox describeBox(wxDialog* dialog);

class RecordingModalHook : public wxTestingModalHook {
 public:
  RecordingModalHook(const char* file, int line, const char* func)
      : wxTestingModalHook(file, line, func) {
    ++activeTestingHooks();
  }
  ~RecordingModalHook() override { --activeTestingHooks(); }

 protected:
  int Enter(wxDialog* dialog) override {
    shownBoxes().push_back(describeBox(dialog));
    const int answer = wxTestingModalHook::Enter(dialog);
    return answer == wxID_NONE ? wxID_CANCEL : answer;
  }

  void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.ToStdString(); }
};

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS RecordingModalHook

// While one lives, a box nobody expects is shown for real (for a DesktopUser to answer) instead
// of being cancelled by the program-wide hook.
class RealBoxes {
 public:
  RealBoxes() { ++activeTestingHooks(); }
  ~RealBoxes() { --activeTestingHooks(); }
  RealBoxes(const RealBoxes&) = delete;
  RealBoxes& operator=(const RealBoxes&) = delete;
};
