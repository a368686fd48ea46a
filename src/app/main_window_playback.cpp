// File playback at the log's own pace, its progress beside the send controls, the
// "Impairments..." settings, and the receive log with receive times.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/app_state.h"
#include "app/control_ids.h"
#include "app/impairments_dialog_ui.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"
#include "app/wx_bytes.h"
#include "transmit/playback_log.h"
#include "transmit/send_preparation.h"

namespace {

// The gauge counts in thousandths of the whole, whatever the log's length.
constexpr int kGaugeRange = 1000;
// The order matters: pacedPlayback takes the second entry, index 1, as the log's own pace.
const char* const kPaceItems[] = {"whole file per pass", "as recorded"};
// speedChoice is filled in this order, so its selection is an index into this table; kDefaultSpeed
// is such an index too.
constexpr double kSpeedFactors[] = {0.1, 0.5, 1, 2, 5, 10, 100};
constexpr int kDefaultSpeed = 2;  // 1x
constexpr const char* kNoSentencesMessage = "Error : The file holds no NMEA sentences to play.";

}  // namespace

void MainWindow::createPlaybackRow(wxWindow* parent, wxSizer* form) {
  paceChoice = new wxChoice(parent, wxID_ANY);
  for (const char* item : kPaceItems) paceChoice->Append(item);
  paceChoice->SetSelection(0);
  speedChoice = new wxChoice(parent, wxID_ANY);
  for (const double factor : kSpeedFactors) speedChoice->Append(wxString::Format("%gx", factor));
  speedChoice->SetSelection(kDefaultSpeed);
  restampBox = new wxCheckBox(parent, wxID_ANY, _("Re-stamp to now"));
  // The leading :: reaches the free function, which the control of the same name would otherwise
  // hide.
  progressText =
      new wxStaticText(parent, wxID_ANY, wxString::FromAscii(::progressText(0, 0).c_str()),
                       wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  // A fixed width for the longest expected text, with no autoresize, keeps the gauge from shifting
  // as the digits change.
  progressText->SetMinSize(wxSize(progressText->GetTextExtent("00000.0 s / 00000.0 s").x, -1));
  progressGauge = new wxGauge(parent, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(120, 16));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, _("Pace:")), 0, wxALIGN_CENTER_VERTICAL, 0);
  row->Add(paceChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  row->Add(speedChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  row->Add(restampBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  row->Add(progressText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  row->Add(progressGauge, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  form->Add(row, 0, wxTOP, 3);
}

wxCheckBox* MainWindow::createTimestampsBox(wxWindow* parent) {
  return new wxCheckBox(parent, TimestampsBoxId, _("Receive times"));
}

bool MainWindow::pacedPlayback() const {
  return paceChoice->GetSelection() == 1;
}

// Null means the load failed and the user has been told; onSend then leaves its state as it was.
// An untimed notice only informs, and the playback still goes ahead.
std::unique_ptr<SendSource> MainWindow::makePlaybackSource(const std::string& path) {
  PlaybackCutting cutting;
  // Milliseconds become seconds here: an interval of 500 gives 0.5.
  cutting.noTimeLineSeconds = loopIntervalMs() / 1000.0;
  PlaybackLog log;
  switch (loadPlaybackLog(path, cutting, log)) {
    case PlaybackLoad::CannotOpen:
      appState.showError(sendFileCheckMessage(SendFileCheck::CannotOpen), this);
      return nullptr;
    case PlaybackLoad::NoSentences:
      appState.showError(kNoSentencesMessage, this);
      return nullptr;
    case PlaybackLoad::Ok:
      break;
  }
  if (const std::string notice = untimedNotice(log, cutting); !notice.empty()) {
    showPortNotice(notice + "\r\n");
  }
  PlaybackSettings settings;
  // Without a selection the index is -1; the clamp turns it into 0, the 0.1 factor, rather than
  // reading before the table.
  settings.speedFactor = kSpeedFactors[std::max(0, speedChoice->GetSelection())];
  settings.restamp = restampBox->IsChecked();
  return std::make_unique<PlaybackSource>(std::move(log), settings, wallClockNow);
}

// Only keeps the figures; the controls change when showPlaybackProgress reads them.
void MainWindow::sendProgress(std::int64_t positionMs, std::int64_t totalMs) {
  playbackProgress.positionMs = positionMs;
  playbackProgress.totalMs = totalMs;
}

void MainWindow::showPlaybackProgress() {
  const std::int64_t position = playbackProgress.positionMs;
  const std::int64_t total = playbackProgress.totalMs;
  const wxString text = wxString::FromAscii(::progressText(position, total).c_str());
  // The label and the gauge are touched only when their value changes, so repeated calls with the
  // same figures cost no redraw.
  if (progressText->GetLabel() != text) progressText->SetLabel(text);
  // Multiplying before dividing keeps the fraction: 2500 of 10000 ms gives 250, where dividing
  // first would give 0. A position past the end stops at 1000, and a total of 0 shows an empty
  // gauge.
  const int value =
      total > 0
          ? static_cast<int>(std::min<std::int64_t>(kGaugeRange, position * kGaugeRange / total))
          : 0;
  if (progressGauge->GetValue() != value) progressGauge->SetValue(value);
}

void MainWindow::onImpairments(wxCommandEvent&) {
  ImpairmentsDialog dialog(this, impairSettings);
  // Any answer but OK drops the edits. onSend hands the settings over when it builds a request.
  if (dialog.ShowModal() == wxID_OK) impairSettings = dialog.settings();
}

void MainWindow::onTimestamps(wxCommandEvent&) {
  updateStampedLog();
}

// Brings the stamped log in line with the two switches, logging and receive times; it exists only
// while both are on. A call that finds it already open keeps it, so the path is read only when the
// log is made.
void MainWindow::updateStampedLog() {
  const bool stamped = appState.logEnabled && timestampsBox->IsChecked();
  // The same mutex guards the pointer in logStamped and finishInput, so the log cannot be reset
  // while either is using it.
  std::lock_guard lock(stampedLogMutex);
  appState.logTimestamps = stamped;
  if (!stamped) {
    stampedLog.reset();
  } else if (!stampedLog) {
    // A path is a file name, not data: it takes the file system's encoding.
    stampedLog = std::make_unique<StampedLog>(std::string(appState.logPath.fn_str()));
  }
}

// Flushes what is still held back at the end of input: first each panel's unfinished rest goes to
// the plain log, then the stamped log closes its own with the present time.
void MainWindow::finishInput() {
  for (ReceivePanel* panel : {receivePanel, receivePanel2}) {
    const std::string rest = panel->finishInput();
    if (appState.logEnabled && !rest.empty()) appState.appendLogBytes(rest);
  }
  std::lock_guard lock(stampedLogMutex);
  if (stampedLog) {
    stampedLog->finish(
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  }
}

// Does nothing while no stamped log is open. The clock is read under the lock, so a text that had
// to wait carries the time of its append, cut down to whole milliseconds.
void MainWindow::logStamped(std::string_view received) {
  std::lock_guard lock(stampedLogMutex);
  if (stampedLog) {
    stampedLog->append(
        received, std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  }
}
