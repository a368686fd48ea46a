/*
 * Drives the main window for the tests: it raises control events, lets the toolkit run and keeps
 * the record of modal boxes. Waiting goes through pumpUntil(), which runs a nested event loop that
 * a CheckTimer ends once the condition holds or the time is up. The control helpers set a
 * control's state first and then process its event synchronously, so handlers have run when they
 * return. The fixture opens a window for each test and waits for its destruction afterwards.
 */
#include "gui_test_support.h"

#include "app/sentence_selection_dialog_ui.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

std::vector<ShownBox>& shownBoxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}

void clearShownBoxes() {
  shownBoxes().clear();
}

std::vector<std::string> shownMessages() {
  std::vector<std::string> messages;
  for (const ShownBox& box : shownBoxes()) messages.push_back(box.message);
  return messages;
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

void pumpEvents(std::chrono::milliseconds duration) {
  // The condition never holds, so the loop runs for the full duration.
  pumpUntil([] { return false; }, duration);
}

namespace {

std::chrono::steady_clock::duration longestGap{};

// Runs a real event loop (as the program's main loop runs) and checks done() every few
// milliseconds from a timer, noting the longest time the loop could not get to that timer.
class CheckTimer : public wxTimer {
 public:
  // Keeps references to the loop and the condition, so both must outlive the timer, as they do in
  // pumpUntil().
  CheckTimer(wxEventLoopBase& loop, const std::function<bool()>& done,
             std::chrono::steady_clock::time_point end)
      : loop(loop), done(done), end(end) {}

  bool finished = false;

  void Notify() override {
    const auto now = std::chrono::steady_clock::now();
    // Ticks are due every 5 ms; a handler that blocks the loop for 200 ms delays the next one and
    // shows up here as a gap of about that length.
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    finished = done();
    if (finished || now >= end) {
      Stop();
      loop.Exit();
    }
  }

 private:
  wxEventLoopBase& loop;
  const std::function<bool()>& done;
  const std::chrono::steady_clock::time_point end;
  std::chrono::steady_clock::time_point lastTick = std::chrono::steady_clock::now();
};

}  // namespace

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (done()) return true;
  longestGap = {};
  wxGUIEventLoop loop;
  CheckTimer timer(loop, done, std::chrono::steady_clock::now() + timeout);
  timer.Start(5);
  loop.Run();
  timer.Stop();
  wxTheApp->ProcessIdle();  // windows destroyed meanwhile go now
  // Asks once more after a timeout, since the idle processing above may just have made the
  // condition true.
  return timer.finished || done();
}

std::chrono::milliseconds longestGapOfLastPump() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(longestGap);
}

void click(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

void select(wxRadioButton* option) {
  // SetValue() raises no event by itself, hence the one built below.
  option->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, option->GetId());
  event.SetEventObject(option);
  event.SetInt(1);
  option->GetEventHandler()->ProcessEvent(event);
}

void setTicked(wxCheckBox* box, bool ticked) {
  box->SetValue(ticked);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(ticked ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(event);
}

void choose(wxChoice* choice, const wxString& item) {
  const int index = choice->FindString(item, true);
  // A failed ASSERT leaves only this function; the calling test goes on with the old selection.
  ASSERT_NE(index, wxNOT_FOUND) << item;
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(index);
  event.SetString(item);
  choice->GetEventHandler()->ProcessEvent(event);
}

SentenceSelectionDialog* openSelectionDialog(MainWindow* window) {
  SentenceSelectionDialog* found = nullptr;
  for (wxWindow* child : window->GetChildren())
    if (auto* dialog = dynamic_cast<SentenceSelectionDialog*>(child))
      if (!dialog->IsBeingDeleted()) found = dialog;
  // Later children overwrite earlier ones, so the last match wins.
  return found;
}

void destroyOtherTopLevels(const std::vector<wxWindow*>& keep) {
  // Collected first, because destroying windows can change the list being walked.
  std::vector<wxWindow*> others;
  for (wxWindow* window : wxTopLevelWindows)
    if (std::find(keep.begin(), keep.end(), window) == keep.end()) others.push_back(window);
  for (wxWindow* window : others) window->Destroy();
  pumpEvents(std::chrono::milliseconds(20));
}

void MainWindowTest::SetUp() {
  clearShownBoxes();
  window = new MainWindow(nullptr, ports, false);
  window->Show();
  pumpEvents(std::chrono::milliseconds(30));
}

void MainWindowTest::TearDown() {
  // Forced, so a close handler cannot veto it. Destruction is deferred, hence the wait below
  // before any leftover windows are destroyed.
  if (window != nullptr) window->Close(true);
  window = nullptr;
  pumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(5));
  destroyOtherTopLevels({});
}
