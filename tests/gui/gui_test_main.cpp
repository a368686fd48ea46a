// Starts the toolkit, runs every test inside an active event loop, and ends the toolkit.
// Failed debug asserts and unexpected modal boxes become test failures instead of modal boxes.

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui_test_support.h"
#include "recording_modal_hook.h"

int& activeTestingHooks() {
  static int count = 0;
  return count;
}

ShownBox describeBox(wxDialog* dialog) {
  ShownBox box;
  if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
    box.kind = "message";
    box.message = message->GetMessage().ToStdString();
    box.caption = message->GetCaption().ToStdString();
    box.style = message->GetMessageDialogStyle();
  } else if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
    box.kind = "file";
    box.message = file->GetMessage().ToStdString();
    box.caption = (file->GetDirectory() + "|" + file->GetFilename() + "|" + file->GetWildcard())
                      .ToStdString();
    box.style = file->GetWindowStyle();
  } else {
    box.kind = wxString(dialog->GetClassInfo()->GetClassName()).ToStdString();
    box.caption = dialog->GetTitle().ToStdString();
  }
  return box;
}

namespace {

// Answers a box that appears while no test expects one: records it, fails, cancels it.
class FallbackModalHook : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    if (activeTestingHooks() > 0) return wxID_NONE;
    const ShownBox box = describeBox(dialog);
    shownBoxes().push_back(box);
    ADD_FAILURE() << "unexpected box: " << box.message << " (" << box.caption << ")";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& message) {
  ADD_FAILURE_AT(file.ToStdString().c_str(), line)
      << "wx assert in " << func << ": " << cond << " " << message;
}

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  int OnRun() override {
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return RUN_ALL_TESTS();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display: ctest lists every program, whatever label it runs.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // File choosers keep their state in the desktop's settings and note chosen files among the
  // user's recent ones: the tests keep the one in memory and the other in a folder of their own.
  setenv("GSETTINGS_BACKEND", "memory", 0);
  char dataFolder[] = "/tmp/ezz-gui-data-XXXXXX";
  const char* made = mkdtemp(dataFolder);
  const std::string ownData = made != nullptr ? made : "";
  if (!ownData.empty()) setenv("XDG_DATA_HOME", ownData.c_str(), 1);
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start (is DISPLAY set?)\n");
    return 1;
  }
  wxSetAssertHandler(failOnAssert);
  FallbackModalHook fallback;
  fallback.Register();
  int result = 1;
  if (wxTheApp->CallOnInit()) result = wxTheApp->OnRun();
  wxTheApp->OnExit();
  fallback.Unregister();
  wxEntryCleanup();
  if (!ownData.empty()) std::filesystem::remove_all(ownData);
  return result;
}
