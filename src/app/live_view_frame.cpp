/*
 * Copies two models into one LiveViewData and has five panels draw from it. refresh() alone writes
 * that copy, once in the constructor and then on each timer tick, and afterwards marks the panels
 * for repainting. picture() renders the same copy into a bitmap, without reading the models again.
 */
#include "app/live_view_frame.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

LiveViewFrame::LiveViewFrame(wxWindow* parent, const ReceiverViewModel& receiver,
                             const SentenceStatistics& statistics, std::function<void()> onClosed)
    : wxFrame(parent, wxID_ANY, _("Live View"), wxDefaultPosition, wxSize(960, 680)),
      receiver_(receiver),
      statistics_(statistics),
      onClosed_(std::move(onClosed)),
      refreshTimer_(this) {
  skyPlot = new SkyPlotPanel(this, data_);
  signalBars = new SignalBarsPanel(this, data_);
  fixSummary = new FixSummaryPanel(this, data_);
  track = new TrackPanel(this, data_);
  statisticsTable = new StatisticsPanel(this, data_);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(skyPlot, 1, wxEXPAND | wxALL, 2);
  top->Add(signalBars, 1, wxEXPAND | wxALL, 2);
  top->Add(fixSummary, 1, wxEXPAND | wxALL, 2);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(track, 1, wxEXPAND | wxALL, 2);
  bottom->Add(statisticsTable, 2, wxEXPAND | wxALL, 2);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  rows->Add(top, 1, wxEXPAND);
  rows->Add(bottom, 1, wxEXPAND);
  SetSizer(rows);
  SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
  Bind(wxEVT_CLOSE_WINDOW, &LiveViewFrame::onClose, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refresh(); });
  // Fills the data before the first tick, so the window need not wait 200 ms for its first
  // contents.
  refresh();
  refreshTimer_.Start(kRefreshMilliseconds);
}

void LiveViewFrame::refresh() {
  data_.receiver = receiver_.snapshot();
  data_.statistics = statistics_.snapshot();
  // The background is not erased first, because render() clears it; erasing as well could flicker.
  for (wxWindow* panel : GetChildren()) panel->Refresh(false);
}

wxBitmap LiveViewFrame::picture() {
  wxBitmap bitmap(GetClientSize());
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  for (LiveViewPanel* panel :
       {static_cast<LiveViewPanel*>(skyPlot), static_cast<LiveViewPanel*>(signalBars),
        static_cast<LiveViewPanel*>(fixSummary), static_cast<LiveViewPanel*>(track),
        static_cast<LiveViewPanel*>(statisticsTable)}) {
    const wxRect place = panel->GetRect();
    wxBitmap part(place.GetSize());
    wxMemoryDC partDc(part);
    panel->render(partDc);
    // A bitmap has to be released from its memory DC before it can be drawn into another one.
    partDc.SelectObject(wxNullBitmap);
    dc.DrawBitmap(part, place.GetPosition());
  }
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// The timer stops first, so no refresh() reads the models once the owner has been told. The
// callback runs before Destroy(), while this window is still whole.
void LiveViewFrame::onClose(wxCloseEvent&) {
  refreshTimer_.Stop();
  if (onClosed_) onClosed_();
  Destroy();
}
