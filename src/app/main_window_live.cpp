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
    liveViewPlace = liveView_->GetRect();
    liveView_ = nullptr;
  });
  if (!liveViewPlace.IsEmpty()) liveView_->SetSize(liveViewPlace);
  liveView_->Show();
}

void MainWindow::feedLiveViewEcho(std::string_view text) {
  if (liveView_ == nullptr || !echoBox->IsChecked()) return;
  const auto decodeLine = [this](std::string_view line) {
    return decodeFromFirstDollar(line, echoDecoder);
  };
  // The simulated receiver's UBX frames feed the view as its sentences do.
  echoUbx.feed(
      text, [&](std::string_view part) { echoTap.feed(echoLines, part, echoDecoder, decodeLine); },
      &echoTap);
}
