/*
 * Draws the panels of the live view from shared data that it never changes. A paint event reaches
 * onPaint(), which has render() fill an off-screen bitmap and then copies that to the screen.
 * render() draws the background and title and calls the panel's own draw() only when hasData() is
 * true, which the signal and track panels rely on for lists that are not empty. Between paints the
 * panels keep just their own drawing state, such as the bitmap, the sky plot's stamps and the
 * scroll position of the table.
 */
#include "app/live_view_panels.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/label_placement.h"
#include "app/wx_bytes.h"

namespace {

constexpr double kTitleHeight = 22.0;
constexpr double kMargin = 8.0;
// More stamps than a sky holds satellites of every system: the rest are stale, drop them all.
constexpr std::size_t kMaxStamps = 1000;

wxFont panelFont(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL) {
  return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight);
}

wxColour withAlpha(const wxColour& colour, unsigned char alpha) {
  return wxColour(colour.Red(), colour.Green(), colour.Blue(), alpha);
}

void drawCentredText(wxGraphicsContext& context, const wxString& text, double x, double y) {
  double width = 0;
  double height = 0;
  context.GetTextExtent(text, &width, &height);
  context.DrawText(text, x - width / 2, y - height / 2);
}

// The format must take exactly one floating-point value. A missing value shows as "-", which keeps
// it apart from a real zero.
wxString optionalText(const std::optional<double>& value, const wxString& format) {
  return value ? wxString::Format(format, *value) : wxString("-");
}

}  // namespace

// Each limit belongs to the band above it: 29 is orange, 30 yellow and 40 green. Negative values
// are grey, and SignalBarsPanel prints no number for them. Dots and bars both take their colours
// here, so they agree.
wxColour signalColour(int signalToNoise) {
  if (signalToNoise < 0) return wxColour(128, 128, 128);
  if (signalToNoise < 20) return wxColour(220, 50, 47);
  if (signalToNoise < 30) return wxColour(240, 140, 20);
  if (signalToNoise < 40) return wxColour(220, 200, 30);
  return wxColour(60, 180, 75);
}

// GPS satellite 7 becomes "G07". A system outside the table gives the bare number without padding,
// "7".
wxString satelliteLabel(const SatelliteView& satellite) {
  static const std::pair<const char*, char> kLetters[] = {
      {"GPS", 'G'},  {"GLONASS", 'R'}, {"Galileo", 'E'}, {"BeiDou", 'C'},
      {"QZSS", 'J'}, {"NavIC", 'I'},   {"SBAS", 'S'},
  };
  for (const auto& [system, letter] : kLetters) {
    if (satellite.system == system) return wxString::Format("%c%02d", letter, satellite.id);
  }
  return wxString::Format("%d", satellite.id);
}

// Picks the largest of 1, 2 or 5 times a power of ten that is at most a quarter of the width. For
// 1000 m the target is 250 and the power 100; 500 is too long, so the bar is 200 m. It thus covers
// between a tenth and a quarter of the width, unless the lower limit applies.
double scaleBarMetres(double metresAcross) {
  // The lower limit keeps log10 away from zero and negative numbers.
  const double target = std::max(metresAcross / 4, 0.01);
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  // Reached only when rounding leaves the power slightly above the target, so that even the step
  // of 1 fails the test.
  return power;
}

LiveViewPanel::LiveViewPanel(wxWindow* parent, const wxString& title, const LiveViewData& data,
                             long style)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(260, 220), style),
      data(data),
      title_(title) {
  // Tells wxWidgets not to erase the background on its own; onPaint() covers the whole client
  // area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &LiveViewPanel::onPaint, this);
}

wxColour LiveViewPanel::textColour() const {
  return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
}

wxColour LiveViewPanel::faintColour() const {
  return withAlpha(textColour(), 90);
}

void LiveViewPanel::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  const double scale = GetContentScaleFactor();
  // The bitmap is reused from paint to paint and made anew only when the window's size or its
  // scale factor has changed, as the latter can when the window moves to a denser screen.
  if (!frame_.IsOk() || frame_.GetDIPSize() != size || frame_.GetScaleFactor() != scale) {
    frame_.CreateWithDIPSize(size, scale);
  }
  {
    // The inner block ends the life of the memory DC, which releases the bitmap before it is drawn
    // to the screen.
    wxMemoryDC frameDc(frame_);
    render(frameDc);
  }
  dc.DrawBitmap(frame_, 0, 0);
}

// LiveViewFrame::picture() calls this too, so it accepts any DC and takes its measures from the
// window, not from the DC.
void LiveViewPanel::render(wxDC& dc) {
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::CreateFromUnknownDC(dc));
  // Without a graphics context the panel stays an empty background.
  if (!context) return;
  context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
  const wxSize size = GetClientSize();
  context->SetFont(panelFont(10, wxFONTWEIGHT_BOLD), textColour());
  context->DrawText(title_, kMargin, 4);
  context->SetPen(wxPen(faintColour()));
  context->StrokeLine(0, kTitleHeight, size.x, kTitleHeight);
  // A window of 260 by 220 leaves an area of 244 by 182 that starts at (8, 30), below the title
  // line.
  const wxRect2DDouble area(kMargin, kTitleHeight + kMargin, size.x - 2 * kMargin,
                            size.y - kTitleHeight - 2 * kMargin);
  if (!hasData()) {
    context->SetFont(panelFont(11), withAlpha(textColour(), 160));
    drawCentredText(*context, _("No data yet"), area.m_x + area.m_width / 2,
                    area.m_y + area.m_height / 2);
    return;
  }
  // draw() starts with this font. The sky plot measures its labels with it, and the upright-free
  // signal bars draw theirs in it.
  context->SetFont(panelFont(8), textColour());
  draw(*context, area);
}

SkyPlotPanel::SkyPlotPanel(wxWindow* parent, const LiveViewData& data)
    : LiveViewPanel(parent, _("Sky"), data) {}

// The centre is straight overhead and the rim is the horizon, so distance from the centre falls as
// elevation rises. The work goes in three passes: find the dots, settle all the labels, then draw.
// The labels have to be settled together because each one limits the next.
void SkyPlotPanel::draw(wxGraphicsContext& context, const wxRect2DDouble& area) {
  const double labelRoom = 14;
  // The room for the compass letters is taken off first. The minimum keeps the radius positive in
  // a very small window.
  const double radius = std::max(std::min(area.m_width, area.m_height) / 2 - labelRoom, 10.0);
  const double centreX = area.m_x + area.m_width / 2;
  const double centreY = area.m_y + area.m_height / 2;
  context.SetPen(wxPen(faintColour()));
  context.SetBrush(*wxTRANSPARENT_BRUSH);
  for (const double elevation : {0.0, 30.0, 60.0}) {
    // With a radius of 90, the rings for 0, 30 and 60 degrees have radii of 90, 60 and 30.
    const double ring = radius * (90 - elevation) / 90;
    context.DrawEllipse(centreX - ring, centreY - ring, 2 * ring, 2 * ring);
  }
  context.StrokeLine(centreX - radius, centreY, centreX + radius, centreY);
  context.StrokeLine(centreX, centreY - radius, centreX, centreY + radius);
  drawCentredText(context, "N", centreX, centreY - radius - labelRoom / 2 - 1);
  drawCentredText(context, "S", centreX, centreY + radius + labelRoom / 2 + 1);
  drawCentredText(context, "E", centreX + radius + labelRoom / 2 + 1, centreY);
  drawCentredText(context, "W", centreX - radius - labelRoom / 2 - 1, centreY);
  const double dot = std::clamp(radius / 10, 6.0, 11.0);
  const wxString style =
      wxString::Format("%g %g ", dot, GetContentScaleFactor()) + textColour().GetAsString();
  // The style holds what the stamps depend on but their keys leave out: dot size, screen scale and
  // text colour. When it changes, every stamp is outdated. Clearing has to happen here, before
  // pointers to stamps are collected below.
  if (style != stampStyle_ || stamps_.size() > kMaxStamps) {
    stamps_.clear();
    stampStyle_ = style;
  }
  // The dot's pen reaches one pixel beyond its circle; stamps sit on whole pixels.
  const double dotRoom = 2 * dot + 4;
  const auto& satellites = data.receiver.satellites;
  std::vector<wxPoint2DDouble> centres;
  for (const SatelliteView& satellite : satellites) {
    const double elevation = std::clamp(satellite.elevation, 0, 90);
    const double azimuth = satellite.azimuth * std::numbers::pi / 180;
    const double distance = radius * (90 - elevation) / 90;
    // Azimuth runs clockwise from north and screen y grows downwards, hence plus sine and minus
    // cosine. Azimuth 90 with elevation 45 lands halfway from the centre to the E.
    centres.emplace_back(centreX + distance * std::sin(azimuth),
                         centreY - distance * std::cos(azimuth));
  }
  // Each label goes below its dot, else above, right or left; where all four are taken, its
  // number alone tries the same places; else it is left out.
  std::vector<const Stamp*> labels;
  // Each satellite gets eight boxes: 0 to 3 hold the full label and 4 to 7 the number alone. The
  // drawing loop relies on this split to tell which text was chosen.
  std::vector<std::vector<LabelBox>> places;
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    const Stamp* full = &labelStamp(context, satelliteLabel(satellites[i]));
    const Stamp* number = &labelStamp(context, wxString::Format("%d", satellites[i].id));
    std::vector<LabelBox> boxes;
    for (const Stamp* label : {full, number}) {
      const double x = centres[i].m_x;
      const double y = centres[i].m_y;
      const double w = label->width;
      const double h = label->height;
      // Boxes are rounded before placing, so the overlap test sees the same positions that are
      // drawn later.
      boxes.push_back({std::round(x - w / 2), std::round(y + dot + 6 - h / 2), w, h});
      boxes.push_back({std::round(x - w / 2), std::round(y - dot - 6 - h / 2), w, h});
      boxes.push_back({std::round(x + dot + 3), std::round(y - h / 2), w, h});
      boxes.push_back({std::round(x - dot - 3 - w), std::round(y - h / 2), w, h});
    }
    // Two entries per satellite, so satellite i has its full label at 2 * i and its number at 2 *
    // i + 1. These point into stamps_, so its entries must stay where they are while dot stamps
    // are added below.
    labels.push_back(full);
    labels.push_back(number);
    places.push_back(std::move(boxes));
  }
  // Satellites earlier in the list choose first. Only labels compete here: the dots are not passed
  // in, so a label may still touch another satellite's dot.
  const std::vector<int> chosen = placeLabels(places);
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    const SatelliteView& satellite = satellites[i];
    const double x = centres[i].m_x;
    const double y = centres[i].m_y;
    const wxColour colour = signalColour(satellite.signalToNoise);
    // Satellites with the same colour and use share one picture. For a dot of 10 the stamp is 24
    // wide, the circle runs from 2 to 22, and its pen of width 2 reaches from 1 to 23, inside the
    // edge.
    const Stamp& dotStamp =
        stamp(context, colour.GetAsString() + (satellite.used ? " used" : ""), dotRoom, dotRoom,
              [&](wxGraphicsContext& dotContext) {
                dotContext.SetPen(wxPen(colour, 2));
                dotContext.SetBrush(satellite.used ? wxBrush(colour) : *wxTRANSPARENT_BRUSH);
                dotContext.DrawEllipse(2, 2, 2 * dot, 2 * dot);
              });
    context.DrawBitmap(dotStamp.picture, std::round(x - dotRoom / 2), std::round(y - dotRoom / 2),
                       dotRoom, dotRoom);
    // The dot is already drawn, so a satellite without room for its label still shows.
    if (chosen[i] < 0) continue;
    const LabelBox& box = places[i][static_cast<std::size_t>(chosen[i])];
    // For satellite 3 with choice 5 this takes labels[7], its number alone, and the box above the
    // dot.
    const Stamp& label = *labels[2 * i + (chosen[i] < 4 ? 0 : 1)];
    context.DrawBitmap(label.picture, box.x, box.y, box.width, box.height);
  }
}

// Gives the stored picture for the key, or paints and stores it. The paint function is not called
// on a hit, so whatever changes the picture has to be in the key or in stampStyle_. Width and
// height are in the window's units, not in image pixels.
const SkyPlotPanel::Stamp& SkyPlotPanel::stamp(
    wxGraphicsContext& context, const wxString& key, double width, double height,
    const std::function<void(wxGraphicsContext&)>& paint) {
  const auto found = stamps_.find(key);
  if (found != stamps_.end()) return found->second;
  const double scale = GetContentScaleFactor();
  // At a scale of 2, a stamp 12 wide gets an image 24 pixels wide; scaling the context lets the
  // paint function keep the window's units.
  wxImage image(static_cast<int>(std::ceil(width * scale)),
                static_cast<int>(std::ceil(height * scale)));
  image.InitAlpha();
  // InitAlpha() does not make the image transparent, so the alpha is set to zero here; otherwise
  // each stamp would carry an opaque rectangle.
  std::fill_n(image.GetAlpha(), image.GetWidth() * image.GetHeight(), 0);
  {
    // The context writes its drawing back to the image when it is destroyed, so this block has to
    // end before the image becomes a bitmap.
    const std::unique_ptr<wxGraphicsContext> stampContext(wxGraphicsContext::Create(image));
    stampContext->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    stampContext->Scale(scale, scale);
    paint(*stampContext);
  }
  return stamps_[key] = {context.CreateBitmapFromImage(image), width, height};
}

// Looks the label up before measuring it, so known labels cost no text measurement. The size comes
// from the font set in the caller's context, which must match the font in the paint function
// below, or the text would be cut off.
const SkyPlotPanel::Stamp& SkyPlotPanel::labelStamp(wxGraphicsContext& context,
                                                    const wxString& label) {
  // The prefix keeps label keys apart from the dots' keys, which start with a colour.
  const wxString key = "label " + label;
  const auto found = stamps_.find(key);
  if (found != stamps_.end()) return found->second;
  double width = 0;
  double height = 0;
  context.GetTextExtent(label, &width, &height);
  return stamp(context, key, std::ceil(width), std::ceil(height),
               [&](wxGraphicsContext& labelContext) {
                 labelContext.SetFont(panelFont(8), textColour());
                 labelContext.DrawText(label, 0, 0);
               });
}

SignalBarsPanel::SignalBarsPanel(wxWindow* parent, const LiveViewData& data)
    : LiveViewPanel(parent, _("Signal (dB-Hz)"), data) {}

// Needs at least one satellite, because the width is shared out by their number. An area 244 wide
// gives 10 satellites 24.4 each, with level labels, and 30 satellites about 8.1 each, with upright
// ones.
void SignalBarsPanel::draw(wxGraphicsContext& context, const wxRect2DDouble& area) {
  constexpr double kFullScale = 60.0;
  const auto& satellites = data.receiver.satellites;
  const double slot = area.m_width / static_cast<double>(satellites.size());
  // Narrow bars carry their labels upright, in a font that fits the bar.
  const bool upright = slot < 22;
  // A slot of 8.1 gives 5 points and a slot of 10 gives 6; from 12 upwards the limit of 8 applies.
  const int labelPoints = upright ? std::clamp(static_cast<int>(slot / 1.5), 5, 8) : 8;
  double labelRoom = 14;
  if (upright) {
    context.SetFont(panelFont(labelPoints), textColour());
    // The longest label sets the room for all of them, so the bars share one base line.
    for (const SatelliteView& satellite : satellites) {
      double width = 0;
      double height = 0;
      context.GetTextExtent(satelliteLabel(satellite), &width, &height);
      labelRoom = std::max(labelRoom, width + 4);
    }
  }
  const double bottom = area.m_y + area.m_height - labelRoom;
  // The 14 units at the top are for the number above a bar of full height.
  const double height = std::max(area.m_height - labelRoom - 14, 10.0);
  const double barWidth = std::max(slot * 0.7, 2.0);
  context.SetPen(wxPen(faintColour()));
  for (const double level : {20.0, 40.0}) {
    const double y = bottom - height * level / kFullScale;
    context.StrokeLine(area.m_x, y, area.m_x + area.m_width, y);
  }
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    const SatelliteView& satellite = satellites[i];
    const double x = area.m_x + slot * static_cast<double>(i) + (slot - barWidth) / 2;
    // A value of 45 fills three quarters of the height and anything from 60 up fills it all.
    // Negative values give a flat bar; the colour below uses the unclamped value, so these stay
    // grey.
    const double value = std::clamp(satellite.signalToNoise, 0, static_cast<int>(kFullScale));
    const double barHeight = height * value / kFullScale;
    const wxColour colour = signalColour(satellite.signalToNoise);
    context.SetPen(wxPen(colour, 1.5));
    // A pale fill marks satellites not used, the counterpart of the hollow dots in the sky plot.
    context.SetBrush(satellite.used ? wxBrush(colour) : wxBrush(withAlpha(colour, 60)));
    context.DrawRectangle(x, bottom - barHeight, barWidth, barHeight);
    if (upright) {
      double width = 0;
      double textHeight = 0;
      context.GetTextExtent(satelliteLabel(satellite), &width, &textHeight);
      // Read from the bottom up, ending just under the bar.
      context.DrawText(satelliteLabel(satellite), x + barWidth / 2 - textHeight / 2,
                       bottom + 2 + width, std::numbers::pi / 2);
    } else {
      drawCentredText(context, satelliteLabel(satellite), x + barWidth / 2, bottom + 7);
      if (satellite.signalToNoise >= 0) {
        drawCentredText(context, wxString::Format("%d", satellite.signalToNoise), x + barWidth / 2,
                        bottom - barHeight - 7);
      }
    }
  }
}

TrackPanel::TrackPanel(wxWindow* parent, const LiveViewData& data)
    : LiveViewPanel(parent, _("Track"), data) {}

// Needs a track point or an AIS vessel, since one of them becomes the centre. Positions are turned
// into metres east and north of that centre, then into pixels with one scale for both directions.
// What is drawn later covers what came before: axes, track, own position, vessels.
void TrackPanel::draw(wxGraphicsContext& context, const wxRect2DDouble& area) {
  constexpr double kMetresPerDegree = 111320.0;
  const auto& track = data.receiver.track;
  const auto& targets = data.receiver.aisTargets;
  // Own ship in the middle; without its position yet, the first AIS vessel.
  const TrackPoint current = track.empty() ? targets.front().position : track.back();
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is 55660 m,
  // half of what it is at the equator. The centre's latitude serves for all points.
  const double eastScale = kMetresPerDegree * std::cos(current.latitude * std::numbers::pi / 180);
  const auto east = [&](const TrackPoint& point) {
    return (point.longitude - current.longitude) * eastScale;
  };
  const auto north = [&](const TrackPoint& point) {
    return (point.latitude - current.latitude) * kMetresPerDegree;
  };
  // Takes the largest offset along either axis, not the distance, because the plane is square. The
  // minimum also prevents a division by zero when every point lies on the centre.
  double reach = 5.0;  // metres from the current position to the plane's edge, at least
  for (const TrackPoint& point : track) {
    reach = std::max({reach, std::abs(east(point)), std::abs(north(point))});
  }
  for (const AisTargetView& target : targets) {
    reach = std::max({reach, std::abs(east(target.position)), std::abs(north(target.position))});
  }
  // The 20 units taken off the height are for the scale bar and the counts below the plane.
  const double half = std::min(area.m_width, area.m_height - 20) / 2;
  // The factor leaves a margin: with a reach of 5 m the edge lies at 5.5 m, and a half of 100
  // pixels gives about 18.2 pixels per metre.
  const double pixelsPerMetre = half / (reach * 1.1);
  const double centreX = area.m_x + area.m_width / 2;
  const double centreY = area.m_y + (area.m_height - 20) / 2;
  context.SetPen(wxPen(faintColour()));
  context.StrokeLine(centreX - half, centreY, centreX + half, centreY);
  context.StrokeLine(centreX, centreY - half, centreX, centreY + half);
  wxGraphicsPath path = context.CreatePath();
  for (std::size_t i = 0; i < track.size(); ++i) {
    const double x = centreX + east(track[i]) * pixelsPerMetre;
    // North is subtracted because screen y grows downwards.
    const double y = centreY - north(track[i]) * pixelsPerMetre;
    if (i == 0) {
      path.MoveToPoint(x, y);
    } else {
      path.AddLineToPoint(x, y);
    }
  }
  const wxColour trackColour(30, 144, 255);
  context.SetPen(wxPen(trackColour, 2));
  context.StrokePath(path);
  context.SetPen(wxPen(textColour(), 2));
  // The last track point is the centre itself, so the dot needs no projection. Without a track the
  // centre is a vessel, which drawAisTargets() marks in its own colour.
  if (!track.empty()) {
    context.SetBrush(wxBrush(wxColour(220, 50, 47)));
    context.DrawEllipse(centreX - 5, centreY - 5, 10, 10);
  }
  drawAisTargets(
      context,
      [&](const TrackPoint& point) {
        return wxPoint2DDouble(centreX + east(point) * pixelsPerMetre,
                               centreY - north(point) * pixelsPerMetre);
      },
      area.m_x + area.m_width);

  // The argument is the width of the plane in metres. At the smallest reach that is 11 m, and the
  // bar becomes 2 m long.
  const double barMetres = scaleBarMetres(2 * half / pixelsPerMetre);
  const double barPixels = barMetres * pixelsPerMetre;
  const double barY = area.m_y + area.m_height - 6;
  context.SetPen(wxPen(textColour(), 2));
  context.StrokeLine(area.m_x, barY, area.m_x + barPixels, barY);
  context.StrokeLine(area.m_x, barY - 4, area.m_x, barY);
  context.StrokeLine(area.m_x + barPixels, barY - 4, area.m_x + barPixels, barY);
  const wxString barText = barMetres >= 1000 ? wxString::Format("%g km", barMetres / 1000)
                                             : wxString::Format("%g m", barMetres);
  context.DrawText(barText, area.m_x + barPixels + 6, barY - 10);
  wxString count = wxString::Format("%u positions", static_cast<unsigned>(track.size()));
  if (!targets.empty())
    count += wxString::Format(", %u AIS vessels", static_cast<unsigned>(targets.size()));
  double countWidth = 0;
  double countHeight = 0;
  context.GetTextExtent(count, &countWidth, &countHeight);
  context.DrawText(count, area.m_x + area.m_width - countWidth, barY - 10);
}

// The caller passes its own projection as place, so vessels and track share centre and scale.
// right is the edge that labels must not cross.
void TrackPanel::drawAisTargets(wxGraphicsContext& context,
                                const std::function<wxPoint2DDouble(const TrackPoint&)>& place,
                                double right) {
  constexpr double kHeadingLine = 18;  // pixels
  const wxColour vesselColour(38, 139, 34);
  context.SetPen(wxPen(vesselColour, 2));
  context.SetBrush(wxBrush(vesselColour));
  for (const AisTargetView& target : data.receiver.aisTargets) {
    const wxPoint2DDouble at = place(target.position);
    context.DrawEllipse(at.m_x - 4, at.m_y - 4, 8, 8);
    // A vessel without a heading gets its dot alone. The line has a fixed length in pixels, so it
    // shows direction and not speed.
    if (target.heading) {
      const double angle = *target.heading * std::numbers::pi / 180;
      context.StrokeLine(at.m_x, at.m_y, at.m_x + kHeadingLine * std::sin(angle),
                         at.m_y - kHeadingLine * std::cos(angle));
    }
    // The number is padded to nine digits: 2320001 shows as 002320001. Names are read as Latin-1,
    // which has a character for every byte, so odd bytes cannot make the conversion fail.
    const wxString label = target.name.empty() ? wxString::Format("%09u", target.mmsi)
                                               : wxString(target.name.c_str(), wxConvISO8859_1);
    double width = 0;
    double height = 0;
    context.GetTextExtent(label, &width, &height);
    // A label that would pass the right edge moves to the left of its dot.
    context.DrawText(label, at.m_x + 7 + width > right ? at.m_x - 7 - width : at.m_x + 7,
                     at.m_y + 2);
  }
}

FixSummaryPanel::FixSummaryPanel(wxWindow* parent, const LiveViewData& data)
    : LiveViewPanel(parent, _("Fix"), data) {}

// A date, an altitude or a speed alone does not count as a fix. Quality is tested for being
// present, so a reported quality of 0 does count.
bool FixSummaryPanel::hasData() const {
  const FixSummary& fix = data.receiver.fix;
  return !fix.utc.empty() || fix.position || fix.quality || !fix.mode.empty();
}

void FixSummaryPanel::draw(wxGraphicsContext& context, const wxRect2DDouble& area) {
  const FixSummary& fix = data.receiver.fix;
  // The sign becomes the letter: -33.5 with N and S shows as 33.500000 degrees S. Zero takes the
  // positive letter.
  const auto coordinate = [](double degrees, char positive, char negative) {
    return wxString::Format(L"%.6f\u00B0 %c", std::abs(degrees), degrees < 0 ? negative : positive);
  };
  const std::pair<wxString, wxString> rows[] = {
      {_("UTC"), fix.utc.empty() ? wxString("-") : bytesToWx(fix.utc)},
      {_("Date"), fix.date.empty() ? wxString("-") : bytesToWx(fix.date)},
      {_("Latitude"), fix.position ? coordinate(fix.position->latitude, 'N', 'S') : "-"},
      {_("Longitude"), fix.position ? coordinate(fix.position->longitude, 'E', 'W') : "-"},
      {_("Altitude"), optionalText(fix.altitude, "%.1f m")},
      {_("Speed"), optionalText(fix.speedKnots, "%.1f kn")},
      {_("Course"), optionalText(fix.courseDegrees, L"%.1f\u00B0")},
      {_("Quality"), fix.quality ? wxString::Format("%d", *fix.quality) : wxString("-")},
      {_("Mode"), fix.mode.empty() ? wxString("-") : bytesToWx(fix.mode)},
      {_("Satellites used"),
       fix.satellitesUsed ? wxString::Format("%d", *fix.satellitesUsed) : wxString("-")},
      {_("HDOP / PDOP / VDOP"), optionalText(fix.hdop, "%.1f") + " / " +
                                    optionalText(fix.pdop, "%.1f") + " / " +
                                    optionalText(fix.vdop, "%.1f")},
      {_("Age of fix"),
       fix.sinceFix
           ? wxString::Format("%.1f s", std::chrono::duration<double>(*fix.sinceFix).count())
           : wxString("-")},
  };
  context.SetFont(panelFont(9), textColour());
  // The twelve rows get 18 units each when there is room. An area 180 high gives them 15, so the
  // last row still fits.
  const double lineHeight = std::min(18.0, area.m_height / std::size(rows));
  double y = area.m_y;
  for (const auto& [label, value] : rows) {
    context.DrawText(label, area.m_x, y);
    context.DrawText(value, area.m_x + std::min(150.0, area.m_width / 2), y);
    y += lineHeight;
  }
}

// The style adds a scroll bar, but a plain window does not move its own contents, so each scroll
// event is turned into a row number for scrollTo(). firstRow_ is made signed before subtracting:
// going up from row 0 gives -1, which scrollTo() clamps, where an unsigned value would wrap around
// to a huge row.
StatisticsPanel::StatisticsPanel(wxWindow* parent, const LiveViewData& data)
    : LiveViewPanel(parent, _("Sentences"), data, wxVSCROLL) {
  Bind(wxEVT_SCROLLWIN_THUMBTRACK,
       [this](wxScrollWinEvent& event) { scrollTo(event.GetPosition()); });
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE,
       [this](wxScrollWinEvent& event) { scrollTo(event.GetPosition()); });
  Bind(wxEVT_SCROLLWIN_LINEUP,
       [this](wxScrollWinEvent&) { scrollTo(static_cast<long>(firstRow_) - 1); });
  Bind(wxEVT_SCROLLWIN_LINEDOWN,
       [this](wxScrollWinEvent&) { scrollTo(static_cast<long>(firstRow_) + 1); });
  Bind(wxEVT_SCROLLWIN_PAGEUP, [this](wxScrollWinEvent&) {
    scrollTo(static_cast<long>(firstRow_) - static_cast<long>(rowsShown_));
  });
  Bind(wxEVT_SCROLLWIN_PAGEDOWN,
       [this](wxScrollWinEvent&) { scrollTo(static_cast<long>(firstRow_ + rowsShown_)); });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    // One full notch gives one step, which moves three rows; turning the wheel away from the user
    // is positive and moves towards the start. The max() guards against division by zero.
    const int steps = event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
    scrollTo(static_cast<long>(firstRow_) - 3 * steps);
  });
}

// With 40 rows and 10 shown, the first row can be at most 30. When all rows fit, that limit would
// be negative, so it is raised to 0, as std::clamp needs an upper bound no lower than the lower
// one. rowsShown_ comes from the latest draw().
void StatisticsPanel::scrollTo(long row) {
  const long total =
      static_cast<long>(data.statistics.rows.size() + data.statistics.aisMessages.size());
  const long last = total - static_cast<long>(rowsShown_);
  firstRow_ = static_cast<std::size_t>(std::clamp(row, 0L, std::max(0L, last)));
  Refresh(false);
}

// Sentence rows come first, then one row per AIS message type. scrollTo() computes the same total
// from the two list sizes, so a row added or left out here must be counted there too.
std::vector<StatisticsCells> statisticsTableRows(const StatisticsSnapshot& statistics) {
  const auto number = [](std::uint64_t value) {
    // The cast makes the argument fit %llu on platforms where a 64-bit integer is a plain unsigned
    // long.
    return wxString::Format("%llu", static_cast<unsigned long long>(value));
  };
  std::vector<StatisticsCells> rows;
  rows.reserve(statistics.rows.size() + statistics.aisMessages.size());
  for (const SentenceRow& row : statistics.rows) {
    rows.push_back({bytesToWx(row.talker), bytesToWx(row.type), number(row.count),
                    row.rateHz ? wxString::Format("%.2f", *row.rateHz) : wxString("-"),
                    number(row.checksumInvalid), number(row.checksumMissing), number(row.refused),
                    number(row.bytes)});
  }
  for (const auto& [type, count] : statistics.aisMessages) {
    // AIS types carry a count alone, so the other five columns show "-". The cell order must
    // follow kHeadings in draw().
    rows.push_back(
        {"AIS", wxString::Format(_("type %d"), type), number(count), "-", "-", "-", "-", "-"});
  }
  return rows;
}

void StatisticsPanel::draw(wxGraphicsContext& context, const wxRect2DDouble& area) {
  // The headings are translated at the first draw and then kept, so a later change of language
  // does not reach them.
  static const StatisticsCells kHeadings = {_("Talker"),  _("Type"),   _("Count"),   _("Rate Hz"),
                                            _("Bad sum"), _("No sum"), _("Refused"), _("Bytes")};
  constexpr std::size_t kColumns = std::tuple_size_v<StatisticsCells>;
  const double columnWidth = area.m_width / kColumns;
  const double lineHeight = 16;
  const auto drawRow = [&](const StatisticsCells& cells, double y) {
    for (std::size_t column = 0; column < kColumns; ++column) {
      context.DrawText(cells[column], area.m_x + columnWidth * static_cast<double>(column), y);
    }
  };
  context.SetFont(panelFont(9, wxFONTWEIGHT_BOLD), textColour());
  drawRow(kHeadings, area.m_y);
  context.SetFont(panelFont(9), textColour());
  double y = area.m_y + lineHeight + 2;
  const StatisticsSnapshot& statistics = data.statistics;
  // The last place where a row may start: one line for the row itself and one for the totals below
  // it.
  const double lastRowY = area.m_y + area.m_height - 2 * lineHeight;
  const std::vector<StatisticsCells> rows = statisticsTableRows(statistics);
  const std::size_t total = rows.size();
  // With an area 200 high, rows start 18 below its top and may start as late as 168; that is 9
  // steps of 16, so 10 rows. At least one row counts as shown, however small the panel.
  rowsShown_ = static_cast<std::size_t>(std::max(1.0, std::floor((lastRowY - y) / lineHeight) + 1));
  // The panel may have grown, or the list shrunk, since the last scroll, so the position is
  // limited again. Comparing before subtracting keeps the unsigned difference from wrapping
  // around.
  firstRow_ = std::min(firstRow_, total > rowsShown_ ? total - rowsShown_ : 0);
  // The bar appears only when the rows do not all fit.
  const int range = static_cast<int>(total > rowsShown_ ? total : 0);
  // This runs in the middle of painting, so the bar is set only when its range, position or thumb
  // has changed, and not on every refresh.
  if (GetScrollRange(wxVERTICAL) != range ||
      GetScrollPos(wxVERTICAL) != static_cast<int>(firstRow_) ||
      GetScrollThumb(wxVERTICAL) != static_cast<int>(rowsShown_))
    SetScrollbar(wxVERTICAL, static_cast<int>(firstRow_), static_cast<int>(rowsShown_), range);
  for (std::size_t index = firstRow_; index < total && index < firstRow_ + rowsShown_; ++index) {
    drawRow(rows[index], y);
    y += lineHeight;
  }
  context.SetFont(panelFont(9, wxFONTWEIGHT_BOLD), textColour());
  // The totals are placed from the bottom edge and do not depend on firstRow_, so they stay in
  // view while the rows scroll.
  context.DrawText(wxString::Format(_("Total: %llu lines, %llu bytes, %llu non-NMEA bytes"),
                                    static_cast<unsigned long long>(statistics.totalLines),
                                    static_cast<unsigned long long>(statistics.totalBytes),
                                    static_cast<unsigned long long>(statistics.nonNmeaBytes)),
                   area.m_x, area.m_y + area.m_height - lineHeight);
}
