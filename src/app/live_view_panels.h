#pragma once
// The panels of the live view. Each draws the latest copy of the models (LiveViewData) with a
// wxGraphicsContext, anti-aliased, in the system's colours so that a dark theme stays readable,
// and says "No data yet" while its model is empty.

#include <wx/bitmap.h>
#include <wx/geometry.h>
#include <wx/graphics.h>
#include <wx/window.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "receive/receiver_view_model.h"
#include "receive/sentence_statistics.h"

class wxDC;

// What the panels show, copied from the models at each refresh.
struct LiveViewData {
  ReceiverView receiver;
  StatisticsSnapshot statistics;
};

class LiveViewPanel : public wxWindow {
 public:
  LiveViewPanel(wxWindow* parent, const wxString& title, const LiveViewData& data, long style = 0);

  // False while the panel says "No data yet".
  virtual bool hasData() const = 0;
  // Draws the panel as its paint handler does (also into a picture of the window).
  void render(wxDC& dc);

 protected:
  virtual void draw(wxGraphicsContext& context, const wxRect2DDouble& area) = 0;

  const LiveViewData& data;
  wxColour textColour() const;
  wxColour faintColour() const;  // grid lines and axes

 private:
  void onPaint(wxPaintEvent& event);

  wxString title_;
  // The panel is drawn here and shown with one copy: on X, drawing hundreds of anti-aliased
  // shapes straight to the window is many times slower.
  wxBitmap frame_;
};

// Satellites on a polar chart of azimuth and elevation, north up.
class SkyPlotPanel : public LiveViewPanel {
 public:
  SkyPlotPanel(wxWindow* parent, const LiveViewData& data);
  bool hasData() const override { return !data.receiver.satellites.empty(); }

 protected:
  void draw(wxGraphicsContext& context, const wxRect2DDouble& area) override;

 private:
  struct Stamp {
    wxGraphicsBitmap picture;
    double width = 0;
    double height = 0;
  };
  // A satellite's dot (by colour and fill) or label, drawn once and then stamped: a sky of two
  // hundred satellites would otherwise lay out as many texts and stroke as many circles on every
  // redraw. The stamps are drawn again when the dot size, the scale or the text colour changes.
  const Stamp& stamp(wxGraphicsContext& context, const wxString& key, double width, double height,
                     const std::function<void(wxGraphicsContext&)>& paint);
  const Stamp& labelStamp(wxGraphicsContext& context, const wxString& label);

  std::map<wxString, Stamp> stamps_;
  wxString stampStyle_;
};

// One bar of signal-to-noise ratio per satellite.
class SignalBarsPanel : public LiveViewPanel {
 public:
  SignalBarsPanel(wxWindow* parent, const LiveViewData& data);
  bool hasData() const override { return !data.receiver.satellites.empty(); }

 protected:
  void draw(wxGraphicsContext& context, const wxRect2DDouble& area) override;
};

// The last positions on a local east/north plane around the current one, with a scale bar.
class TrackPanel : public LiveViewPanel {
 public:
  TrackPanel(wxWindow* parent, const LiveViewData& data);
  bool hasData() const override {
    return !data.receiver.track.empty() || !data.receiver.aisTargets.empty();
  }

 protected:
  void draw(wxGraphicsContext& context, const wxRect2DDouble& area) override;

 private:
  // Each AIS vessel as a dot with a heading line and its name (or MMSI), at place(position);
  // a name that would cross right goes on the dot's left.
  void drawAisTargets(wxGraphicsContext& context,
                      const std::function<wxPoint2DDouble(const TrackPoint&)>& place, double right);
};

class FixSummaryPanel : public LiveViewPanel {
 public:
  FixSummaryPanel(wxWindow* parent, const LiveViewData& data);
  bool hasData() const override;

 protected:
  void draw(wxGraphicsContext& context, const wxRect2DDouble& area) override;
};

// A table of counts per talker and type; it scrolls (bar and wheel) when it has more rows than
// fit.
class StatisticsPanel : public LiveViewPanel {
 public:
  StatisticsPanel(wxWindow* parent, const LiveViewData& data);
  bool hasData() const override { return data.statistics.totalLines > 0; }
  // The first row shown, and how many fit (as the last drawing found).
  std::size_t firstRow() const { return firstRow_; }
  std::size_t rowsShown() const { return rowsShown_; }

 protected:
  void draw(wxGraphicsContext& context, const wxRect2DDouble& area) override;

 private:
  void scrollTo(long row);

  std::size_t firstRow_ = 0;
  std::size_t rowsShown_ = 0;
};

// The cells of the statistics table: a row for each talker and type, then one for each AIS
// message type completed ("AIS", "type 1", its count; "-" elsewhere, since its sentences are
// already counted in the VDM and VDO rows).
using StatisticsCells = std::array<wxString, 8>;
std::vector<StatisticsCells> statisticsTableRows(const StatisticsSnapshot& statistics);

// The colour of a signal-to-noise ratio: red when weak, through orange and yellow, to green.
wxColour signalColour(int signalToNoise);
// "G12", "R05", "E11": the system's RINEX letter before the number.
wxString satelliteLabel(const SatelliteView& satellite);
// The length of the scale bar for a plane metresAcross wide: 1, 2 or 5 times a power of ten,
// about a quarter of the width.
double scaleBarMetres(double metresAcross);
