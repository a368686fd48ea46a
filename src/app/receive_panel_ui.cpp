#include "app/receive_panel_ui.h"

#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/app_state.h"
#include "app/receive_text_ctrl_ui.h"

namespace {

constexpr int plainPanelId = 2003;

wxRadioButton* makeViewOption(wxWindow* parent, int id, const wxString& label, bool blue) {
  auto* option = new wxRadioButton(parent, id, label);
  option->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  if (blue) option->SetForegroundColour(*wxBLUE);
  return option;
}

void setColour(ReceiveTextCtrl* view, const wxColour& colour) {
  if (view->GetForegroundColour() != colour) view->SetForegroundColour(colour);
}

}  // namespace

ReceivePanel::ReceivePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, 0, "panel"), parent(parent) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBox(parent, wxID_ANY, _("Recieved COM 1 Data"));
  group->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  auto* groupSizer = new wxStaticBoxSizer(group, wxVERTICAL);
  top->Add(groupSizer, 0, wxALIGN_CENTER_VERTICAL, 0);

  rawViewOption = makeViewOption(parent, 5036, _("Raw Data View"), true);
  valuesViewOption = makeViewOption(parent, 5037, _("NMEA Values View"), true);
  bothViewsOption = makeViewOption(parent, 5038, _("Both Views"), false);
  auto* optionRow = new wxBoxSizer(wxHORIZONTAL);
  for (wxRadioButton* option : {rawViewOption, valuesViewOption, bothViewsOption}) {
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(option, 0, wxALL | wxALIGN_CENTER, 5);
    optionRow->Add(box, 0, wxALIGN_CENTER, 0);
  }
  groupSizer->Add(optionRow, 0, wxALIGN_CENTER, 0);

  viewArea = new wxPanel(parent, plainPanelId, wxDefaultPosition, wxSize(854, 100));
  groupSizer->Add(viewArea, 0, wxALIGN_CENTER, 0);
  rawPage = new wxPanel(viewArea, plainPanelId, wxPoint(0, 0), wxSize(850, 100));
  valuesPage = new wxPanel(viewArea, plainPanelId, wxPoint(0, 0), wxSize(850, 100));
  bothPage = new wxPanel(viewArea, plainPanelId, wxPoint(0, 0), wxSize(850, 100));
  rawText = new ReceiveTextCtrl(rawPage, wxSize(840, 100));
  valuesText = new ReceiveTextCtrl(valuesPage, wxSize(840, 100));
  bothRawText = new ReceiveTextCtrl(bothPage, wxSize(415, 100));
  bothValuesText = new ReceiveTextCtrl(bothPage, wxSize(415, 100));
  // The halves sit side by side in a sizer of their page (the toolkit wants a sizer's windows
  // to be children of the window that holds it); the pages stack at the area's top-left corner.
  auto* pageSizer = new wxBoxSizer(wxVERTICAL);
  auto* halves = new wxBoxSizer(wxHORIZONTAL);
  halves->Add(bothRawText, 0, wxRIGHT, 5);
  halves->Add(bothValuesText, 0, wxLEFT, 5);
  pageSizer->Add(halves, 0, wxALIGN_CENTER, 0);
  bothPage->SetSizer(pageSizer);

  parent->SetSizer(top);
  top->SetSizeHints(parent);

  rawViewOption->SetValue(true);
  valuesPage->Hide();
  bothPage->Hide();
}

void ReceivePanel::appendText(std::string_view text, ReceiveTextKind kind, bool highlight) {
  std::string logged;
  showText(text, kind, highlight, logged);
  if (appState.logEnabled) appState.appendToLog(logged);
}

void ReceivePanel::showText(std::string_view text, ReceiveTextKind kind, bool highlight,
                            std::string& logged) {
  if (text.empty()) return;
  if (kind != ReceiveTextKind::Notice) {
    showFramed(text, kind, highlight);
    logged += text;
    return;
  }
  // A notice neither runs on after earlier data nor lets the next data run on after it.
  std::string notice;
  if (!atLineStart) notice += '\n';
  notice += text;
  if (notice.back() != '\n') notice += '\n';
  showFramed(notice, kind, highlight);
  logged += notice;
}

void ReceivePanel::showFramed(std::string_view text, ReceiveTextKind kind, bool highlight) {
  atLineStart = text.back() == '\n';
  if (highlight) {
    for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText}) {
      setColour(view, *wxRED);
      view->appendBytes(text);
    }
  } else {
    setColour(rawText, *wxGREEN);
    setColour(bothRawText, *wxGREEN);
    setColour(valuesText, *wxBLUE);
    setColour(bothValuesText, *wxBLUE);
    if (kind != ReceiveTextKind::Decoded && kind != ReceiveTextKind::Refused) {
      rawText->appendBytes(text);
      bothRawText->appendBytes(text);
    }
    valuesText->appendBytes(text);
    bothValuesText->appendBytes(text);
  }
}

void ReceivePanel::showView(int mode) {
  wxRadioButton* option = nullptr;
  switch (mode) {
    case RawView:
      option = rawViewOption;
      break;
    case ValuesView:
      option = valuesViewOption;
      break;
    case BothViews:
      option = bothViewsOption;
      break;
    default:
      return;
  }
  rawPage->Show(mode == RawView);
  valuesPage->Show(mode == ValuesView);
  bothPage->Show(mode == BothViews);
  option->SetValue(true);
}

void ReceivePanel::matchOptionColours() {
  const wxColour colour = parent->IsEnabled() ? *wxBLUE : wxNullColour;
  for (wxRadioButton* option : {rawViewOption, valuesViewOption})
    option->SetForegroundColour(colour);
}

void ReceivePanel::clearViews() {
  for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText}) view->Clear();
  atLineStart = true;
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(ReceivePanel, wxWindow)
  EVT_MOUSE_EVENTS(ReceivePanel::onMouse)
wxEND_EVENT_TABLE()
