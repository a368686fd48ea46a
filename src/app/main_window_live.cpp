// The main window's side of the live view: opening it, and feeding it while it is open.
#include <wx/checkbox.h>

#include "app/live_view_frame.h"
#include "app/main_window.h"

void MainWindow::openLiveView() {
  if (liveView_ != nullptr) {
    liveView_->Raise();
    return;
  }
  liveTap.setEnabled(true);
  liveView_ = new LiveViewFrame(this, liveModel, liveCounts, [this] {
    liveTap.setEnabled(false);
    liveView_ = nullptr;
  });
  liveView_->Show();
}

void MainWindow::feedLiveViewEcho(std::string_view text) {
  if (liveView_ == nullptr || !echoBox->IsChecked()) return;
  echoTap.feed(echoLines, text, echoDecoder,
               [this](std::string_view line) { return decodeFromFirstDollar(line, echoDecoder); });
}
