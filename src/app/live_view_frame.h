#pragma once
// The live view: a window of its own beside the main window with the sky plot, the signal bars,
// the track, the fix summary and the sentence statistics. A timer copies the models at most
// five times a second and redraws; closing the window stops it and tells its owner.

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

#include "app/live_view_panels.h"

class LiveViewFrame : public wxFrame {
 public:
  static constexpr int kRefreshMilliseconds = 200;
  static constexpr int kMinimumWidth = 600;
  static constexpr int kMinimumHeight = 420;

  // The models must outlive the window; onClosed runs when the window closes.
  LiveViewFrame(wxWindow* parent, const ReceiverViewModel& receiver,
                const SentenceStatistics& statistics, std::function<void()> onClosed);

  // Copies the models and redraws the panels (the timer does it on its own).
  void refresh();
  // A picture of the panels as they are drawn now.
  wxBitmap picture();

  SkyPlotPanel* skyPlot = nullptr;
  SignalBarsPanel* signalBars = nullptr;
  TrackPanel* track = nullptr;
  FixSummaryPanel* fixSummary = nullptr;
  StatisticsPanel* statisticsTable = nullptr;

 private:
  void onClose(wxCloseEvent& event);

  const ReceiverViewModel& receiver_;
  const SentenceStatistics& statistics_;
  std::function<void()> onClosed_;
  LiveViewData data_;
  wxTimer refreshTimer_;
};
