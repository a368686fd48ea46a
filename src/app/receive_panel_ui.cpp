/*
 * Builds three pages over four text views and sends each incoming text to the views and the log. A
 * text passes from showText, which splits it by kind and gathers the log's bytes, through
 * showFramed, which sets colours and picks the views, to appendToValues, which keeps descriptions
 * from breaking into an unfinished line. These steps share the line state: whether the last text
 * ended its line, whether the values line is open, and the descriptions held back. finishInput
 * must follow the last input to bring out what the frame and log converters still hold.
 */
#include "app/receive_panel_ui.h"
#include "app/control_ids.h"

#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/app_state.h"
#include "app/receive_text_ctrl_ui.h"
#include "platform/text_mode_file.h"

namespace {

wxRadioButton* makeViewOption(wxWindow* parent, int id, const wxString& label, bool blue) {
  auto* option = new wxRadioButton(parent, id, label);
  option->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  if (blue) option->SetForegroundColour(*wxBLUE);
  return option;
}

// A view never becomes smaller than the size it was made with.
ReceiveTextCtrl* makeView(wxPanel* page, const wxSize& least) {
  auto* view = new ReceiveTextCtrl(page, least);
  view->SetMinSize(least);
  return view;
}

// The page's views fill it.
void fillWith(wxPanel* page, wxSizer* views) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(views, 1, wxEXPAND, 0);
  page->SetSizer(sizer);
  // The page still has the size it was made with, which becomes its least.
  page->SetMinSize(page->GetSize());
}

void fillWith(wxPanel* page, wxWindow* view) {
  auto* views = new wxBoxSizer(wxHORIZONTAL);
  views->Add(view, 1, wxEXPAND, 0);
  fillWith(page, views);
}

// showFramed calls this for every text, so an unchanged colour is left alone.
void setColour(ReceiveTextCtrl* view, const wxColour& colour) {
  if (view->GetForegroundColour() != colour) view->SetForegroundColour(colour);
}

}  // namespace

// The controls are children of the given parent, not of this window, and the top sizer is set on
// the parent as well. Its size and enabled state therefore govern them.
ReceivePanel::ReceivePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, 0, "panel"), parent(parent) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBox(parent, wxID_ANY, _("Recieved COM 1 Data"));
  group->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  auto* groupSizer = new wxStaticBoxSizer(group, wxVERTICAL);
  top->Add(groupSizer, 1, wxEXPAND, 0);

  rawViewOption = makeViewOption(parent, RawViewOptionId, _("Raw Data View"), true);
  valuesViewOption = makeViewOption(parent, ValuesViewOptionId, _("NMEA Values View"), true);
  bothViewsOption = makeViewOption(parent, BothViewsOptionId, _("Both Views"), false);
  auto* optionRow = new wxBoxSizer(wxHORIZONTAL);
  for (wxRadioButton* option : {rawViewOption, valuesViewOption, bothViewsOption}) {
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(option, 0, wxALL | wxALIGN_CENTER, 5);
    optionRow->Add(box, 0, wxALIGN_CENTER, 0);
  }
  groupSizer->Add(optionRow, 0, wxALIGN_CENTER, 0);

  // The views take whatever room the window gives the panel; the sizes below are their least.
  viewArea = new wxPanel(parent, PlainPanelId, wxDefaultPosition, wxSize(854, 100));
  groupSizer->Add(viewArea, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  rawPage = new wxPanel(viewArea, PlainPanelId, wxPoint(0, 0), wxSize(850, 100));
  valuesPage = new wxPanel(viewArea, PlainPanelId, wxPoint(0, 0), wxSize(850, 100));
  bothPage = new wxPanel(viewArea, PlainPanelId, wxPoint(0, 0), wxSize(850, 100));
  rawText = makeView(rawPage, wxSize(840, 100));
  valuesText = makeView(valuesPage, wxSize(840, 100));
  bothRawText = makeView(bothPage, wxSize(415, 100));
  bothValuesText = makeView(bothPage, wxSize(415, 100));
  // The toolkit wants a sizer's windows to be children of the window that holds it: each page
  // sizes its views, and the area shows the one page that is not hidden.
  auto* halves = new wxBoxSizer(wxHORIZONTAL);
  halves->Add(bothRawText, 1, wxEXPAND | wxRIGHT, 5);
  halves->Add(bothValuesText, 1, wxEXPAND | wxLEFT, 5);
  fillWith(bothPage, halves);
  fillWith(rawPage, rawText);
  fillWith(valuesPage, valuesText);
  auto* pages = new wxBoxSizer(wxVERTICAL);
  // All three pages share one sizer; hidden ones take no room, so the shown page gets the whole
  // area.
  for (wxPanel* page : {rawPage, valuesPage, bothPage}) pages->Add(page, 1, wxEXPAND, 0);
  viewArea->SetSizer(pages);
  viewArea->SetMinSize(viewArea->GetSize());
  // Clearing from any one view clears all four, together with the line state they share.
  for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText})
    view->setClearAction([this] { clearViews(); });
  // On the page with both halves, viewInSight needs to know which was used last. Skip lets the
  // control still handle the focus itself.
  for (ReceiveTextCtrl* view : {bothRawText, bothValuesText}) {
    view->Bind(wxEVT_SET_FOCUS, [this, view](wxFocusEvent& event) {
      lastFocused = view;
      event.Skip();
    });
  }
  // The same state as showView(RawView) gives: one page shown and its option ticked.
  rawViewOption->SetValue(true);
  valuesPage->Hide();
  bothPage->Hide();

  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

// The text is converted for the log even while logging is off; only the writing depends on the
// switch.
void ReceivePanel::appendText(std::string_view text, ReceiveTextKind kind, bool highlight) {
  std::string logged;
  showText(text, kind, highlight, logged);
  if (appState.logEnabled) appState.appendLogBytes(logged);
}

// The frame converter's rest is shown here, but the log converter's is returned, and the caller
// has to write it.
std::string ReceivePanel::finishInput() {
  const std::string shown = rawFrames.finish();
  if (!shown.empty()) showFramed(shown, ReceiveTextKind::Received, false, {});
  return logText.finish();
}

// Adds to logged what the log should get and leaves the writing to the caller. The log's form can
// differ from the one shown.
void ReceivePanel::showText(std::string_view text, ReceiveTextKind kind, bool highlight,
                            std::string& logged, std::string_view about) {
  if (text.empty()) return;
  if (kind == ReceiveTextKind::Received) {
    // The log keeps the bytes as they came; the views show frames in hex.
    const std::string shown = rawFrames.show(text);
    // The frame converter may have nothing to show yet; the log conversion below goes on
    // regardless.
    if (!shown.empty()) showFramed(shown, kind, highlight, about);
    logged += logText.convert(text);
    return;
  }
  if (kind != ReceiveTextKind::Notice) {
    showFramed(text, kind, highlight, about);
    logged += toTextMode(text);
    return;
  }
  // A notice neither runs on after earlier data nor lets the next data run on after it.
  std::string notice;
  // After "abc" without a line end, the notice "Closed" becomes "\nClosed\n"; at the start of a
  // line it becomes "Closed\n".
  if (!atLineStart) notice += '\n';
  notice += text;
  if (notice.back() != '\n') notice += '\n';
  showFramed(notice, kind, highlight, {});
  logged += toTextMode(notice);
}

// The text must not be empty, because its last character is read at once; the callers check this.
void ReceivePanel::showFramed(std::string_view text, ReceiveTextKind kind, bool highlight,
                              std::string_view about) {
  atLineStart = text.back() == '\n';
  if (highlight) {
    for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText})
      setColour(view, *wxRED);
    rawText->appendBytes(text);
    bothRawText->appendBytes(text);
    // Passed as not described, so a highlighted text is never held back, even in the middle of a
    // line.
    appendToValues(text, about, false);
  } else {
    setColour(rawText, *wxGREEN);
    setColour(bothRawText, *wxGREEN);
    setColour(valuesText, *wxBLUE);
    setColour(bothValuesText, *wxBLUE);
    // Descriptions and refusals belong to the values views only; the raw views show just the data
    // and notices.
    if (kind != ReceiveTextKind::Decoded && kind != ReceiveTextKind::Refused) {
      rawText->appendBytes(text);
      bothRawText->appendBytes(text);
    }
    appendToValues(text, about,
                   kind == ReceiveTextKind::Decoded || kind == ReceiveTextKind::Refused);
  }
}

// A description can arrive while the line before it is still incomplete, and waits for that line's
// end. With "$GPGG" open and "Fix 3\n" held, the text "A,1\n$GP" is shown as "A,1\n", then "Fix
// 3\n", then "$GP", and the line stays open.
void ReceivePanel::appendToValues(std::string_view text, std::string_view about, bool described) {
  const auto append = [this](std::string_view bytes, std::string_view subject) {
    valuesText->appendBytes(bytes, subject);
    bothValuesText->appendBytes(bytes, subject);
  };
  if (described && valuesLineOpen) {
    // Copied, since the views passed in need not outlive this call.
    heldDescriptions.push_back({std::string(text), std::string(about)});
    return;
  }
  // The line end is looked for only while something is held; otherwise the text goes through in
  // one piece.
  const std::size_t lineEnd = heldDescriptions.empty() ? std::string_view::npos : text.find('\n');
  if (lineEnd != std::string_view::npos) {
    append(text.substr(0, lineEnd + 1), about);
    // The colour of what comes next is the views' own; the held ones keep the values colour.
    const wxColour colour = valuesText->GetForegroundColour();
    setColour(valuesText, *wxBLUE);
    setColour(bothValuesText, *wxBLUE);
    for (const HeldDescription& held : heldDescriptions) append(held.text, held.about);
    heldDescriptions.clear();
    setColour(valuesText, colour);
    setColour(bothValuesText, colour);
    text.remove_prefix(lineEnd + 1);
  }
  append(text, about);
  // An empty rest means the text ended exactly at the line end handled above, so the line is
  // closed.
  if (!text.empty())
    valuesLineOpen = text.back() != '\n';
  else if (lineEnd != std::string_view::npos)
    valuesLineOpen = false;
}

// An unknown mode returns before anything changes. Setting the option from code sends no radio
// button event, so this does not call back into itself.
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
  // Showing and hiding does not resize the pages by itself; the layout gives the area to the page
  // now shown.
  viewArea->Layout();
  option->SetValue(true);
}

// The third option was never blue and is left out. The null colour gives the other two back their
// default look while the parent is disabled.
void ReceivePanel::matchOptionColours() {
  const wxColour colour = parent->IsEnabled() ? *wxBLUE : wxNullColour;
  for (wxRadioButton* option : {rawViewOption, valuesViewOption})
    option->SetForegroundColour(colour);
}

// Hidden views get the filter too, so changing the page shows the same selection of lines.
void ReceivePanel::setFilter(const SentenceFilter& filter) {
  for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText})
    view->setFilter(filter);
}

void ReceivePanel::setPaused(bool paused) {
  for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText})
    view->setPaused(paused);
}

// With both halves shown, the one last focused counts, or the raw half before either has had the
// focus.
ReceiveTextCtrl* ReceivePanel::viewInSight() const {
  if (rawPage->IsShown()) return rawText;
  if (valuesPage->IsShown()) return valuesText;
  return lastFocused != nullptr ? lastFocused : bothRawText;
}

// Empty views stand at the start of a line, and held descriptions go with the lines they were
// waiting for. The frame and log converters are left alone, so a frame or log text in progress
// carries on.
void ReceivePanel::clearViews() {
  for (ReceiveTextCtrl* view : {rawText, valuesText, bothRawText, bothValuesText}) view->Clear();
  atLineStart = true;
  heldDescriptions.clear();
  valuesLineOpen = false;
}
