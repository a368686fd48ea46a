// The controls of the main window and how the sizers arrange them.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <span>

#include "app/app_state.h"
#include "app/control_ids.h"
#include "app/find_bar_ui.h"
#include "app/link_label.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"
#include "link/serial_settings.h"

namespace {

wxFont groupLabelFont() {
  return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// The controls of a group are made with parent as their parent, not the box, so the small font
// stays with the group's label. The box goes to the returned sizer, which goes to the sizer it is
// added to.
wxStaticBoxSizer* makeGroup(wxWindow* parent, const wxString& label, int orientation) {
  auto* box = new wxStaticBox(parent, wxID_ANY, label);
  box->SetFont(groupLabelFont());
  return new wxStaticBoxSizer(box, orientation);
}

// A small horizontal box holding one element, as the rows of the window are built.
wxBoxSizer* boxOf(wxWindow* element, int flags, int border) {
  // Proportion 0 keeps the element at its own size. The border counts only on the sides named in
  // flags: wxLEFT | wxTOP with 5 leaves the right and bottom edges bare. The box belongs to the
  // sizer it is added to.
  auto* box = new wxBoxSizer(wxHORIZONTAL);
  box->Add(element, 0, flags, border);
  return box;
}

// The setting choices share one ID, so they are told apart by their member pointers. fillChoices
// replaces the single entry with the real ones.
wxChoice* makeSettingChoice(wxWindow* parent) {
  const wxString placeholder = _("ChoiceItem");
  return new wxChoice(parent, SettingChoiceId, wxDefaultPosition, wxSize(298, -1), 1, &placeholder);
}

// Puts the item texts into a choice in table order, so that the position in the list is the index
// in the table. getPortSettings stores these positions as baudIndex and the like: the third entry
// selected gives 2, which means items[2]. Sorting or skipping entries here would break that link.
template <typename Value>
void fill(wxChoice* choice, std::span<const SettingItem<Value>> items, int selection) {
  choice->Clear();
  for (const auto& item : items) choice->Append(wxString(item.item.data(), item.item.size()));
  choice->SetSelection(selection);
}

}  // namespace

// Builds the window from top to bottom. headerPanel and settingsPanel stay empty here and hold
// their room by their fixed sizes. fillChoices needs the COM options made here and the choices
// made by createSettingsPanel, so it must run after both.
void MainWindow::createControls(wxWindow* parent) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  headerPanel = new wxPanel(parent, PlainPanelId, wxDefaultPosition, wxSize(760, 40));
  auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
  headerRow->Add(boxOf(headerPanel, wxALIGN_CENTER | wxALL, 5), 0, wxALIGN_CENTER_HORIZONTAL, 10);
  top->Add(headerRow, 0, wxALIGN_CENTER_VERTICAL, 0);

  auto* separator =
      new wxStaticLine(parent, SeparatorId, wxDefaultPosition, wxSize(862, -1), wxLI_HORIZONTAL);
  top->Add(separator, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

  auto* portGroup = makeGroup(parent, _("COM port"), wxVERTICAL);
  // wxRB_GROUP starts a group that the radio buttons created after it join, so the order of
  // creation decides which options exclude each other.
  comOption1 = new wxRadioButton(parent, ComOption1Id, _("COM 1"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  comOption2 = new wxRadioButton(parent, ComOption2Id, _("COM 2     "));
  comOption3 = new wxRadioButton(parent, ComOption3Id, _("COM 3"));
  comOption4 = new wxRadioButton(parent, ComOption4Id, _("COM 4       "));
  // Borders of neighbours add up: 5 + 10 = 15 pixels between the first two options, 10 + 10 = 20
  // between the later ones.
  portGroup->Add(comOption1, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
  for (wxRadioButton* option : {comOption2, comOption3, comOption4})
    portGroup->Add(option, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);

  auto* sendGroup = makeGroup(parent, _("Send Options"), wxVERTICAL);
  // A new group starts here; without the flag the send options would join the COM options, and
  // choosing one would clear the chosen port.
  sendTextOption = new wxRadioButton(parent, SendTextOptionId, _("Send Text  "), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
  sendFileOption = new wxRadioButton(parent, SendFileOptionId, _("Send File"));
  sendGroup->Add(sendTextOption, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
  sendGroup->Add(sendFileOption, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);
  impairButton = new wxButton(parent, ImpairmentsButtonId, _("Impairments..."));
  sendGroup->Add(impairButton, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 5);

  auto* optionColumn = new wxBoxSizer(wxVERTICAL);
  optionColumn->Add(portGroup, 0, wxALL, 5);
  optionColumn->Add(sendGroup, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* settingsGroup = makeGroup(parent, _("COM Port Settings"), wxHORIZONTAL);
  settingsPanel = new wxPanel(parent, PlainPanelId, wxDefaultPosition, wxSize(750, 156));
  settingsGroup->Add(settingsPanel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* middleRow = new wxBoxSizer(wxHORIZONTAL);
  middleRow->Add(optionColumn, 0, wxALIGN_CENTER, 10);
  // Proportion 1 gives the settings group the extra width, while the option column keeps its own.
  middleRow->Add(settingsGroup, 1, wxALL, 5);
  top->Add(middleRow, 0, wxEXPAND, 0);

  auto* firstContainer = new wxPanel(parent, PlainPanelId);
  receivePanel = new ReceivePanel(firstContainer, ReceivePanelId, wxDefaultPosition, wxDefaultSize);
  // The receive panel must exist first, since the bar takes its four text views on creation. The
  // view in sight is asked for through the function instead, because showView can change it later.
  findBar = new FindBar(parent,
                        {receivePanel->rawText, receivePanel->valuesText, receivePanel->bothRawText,
                         receivePanel->bothValuesText},
                        [this] { return receivePanel->viewInSight(); });
  top->Add(findBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  // The receive groups span the settings group's columns and take the room a larger window
  // gives.
  top->Add(firstContainer, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

  auto* secondContainer = new wxPanel(parent, PlainPanelId);
  receivePanel2 =
      new ReceivePanel(secondContainer, ReceivePanelId, wxDefaultPosition, wxDefaultSize);
  secondContainer->Disable();
  receivePanel2->matchOptionColours();
  top->Add(secondContainer, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

  logCom1Box = new wxCheckBox(parent, LogCom1BoxId, _("Log COM 1"));
  // Has the same ID as the Echo box, so an event table entry could not tell the two apart; use the
  // pointers.
  logCom2Box = new wxCheckBox(parent, SharedBoxId, _("Log COM 2"));
  logCom2Box->Disable();
  timestampsBox = createTimestampsBox(parent);
  // A timestamps box 120 pixels wide leaves a gap of 415 - 120 - 5 = 290, where the 5 is the box's
  // left border; 290 + 5 + 120 is 415 again. One wider than 410 would give a negative gap, which
  // max turns into 0.
  auto* spacer = new wxBoxSizer(wxHORIZONTAL);
  // The receive-time option takes its room from the gap, so the row keeps its width.
  spacer->Add(std::max(0, 415 - timestampsBox->GetBestSize().GetWidth() - 5), 10, 0, wxALIGN_CENTER,
              5);
  auto* clearReceiveButton = new wxButton(parent, ClearReceiveButtonId, _("Clear Recieve"),
                                          wxDefaultPosition, wxSize(150, -1));
  auto* closeButton =
      new wxButton(parent, CloseButtonId, _("Close"), wxDefaultPosition, wxSize(150, -1));
  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  bottomRow->Add(boxOf(logCom1Box, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5), 0,
                 wxALIGN_CENTER_HORIZONTAL, 0);
  bottomRow->Add(boxOf(logCom2Box, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5), 0,
                 wxALIGN_CENTER_HORIZONTAL, 0);
  bottomRow->Add(boxOf(timestampsBox, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5), 0,
                 wxALIGN_CENTER_HORIZONTAL, 0);
  // The buttons keep to the right edge of the groups above.
  bottomRow->Add(spacer, 1, wxALIGN_CENTER_HORIZONTAL, 0);
  bottomRow->Add(boxOf(clearReceiveButton, wxALIGN_CENTER | wxTOP, 5), 0, wxALIGN_CENTER_HORIZONTAL,
                 0);
  bottomRow->Add(boxOf(closeButton, wxALIGN_CENTER | wxTOP, 5), 0, wxALIGN_CENTER_HORIZONTAL, 0);
  top->Add(bottomRow, 0, wxEXPAND | wxRIGHT | wxBOTTOM, 5);
  auto* decodingRow = new wxBoxSizer(wxHORIZONTAL);
  // createDecodingOptions also writes the starting values through decodingSwitches, so that
  // pointer must be set before this method runs.
  decodingRow->Add(createDecodingOptions(parent), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  decodingRow->AddStretchSpacer(1);
  decodingRow->Add(createViewOptions(parent), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  top->Add(decodingRow, 0, wxEXPAND | wxBOTTOM, 10);

  // Comes last, since SetSizeHints fits the window to what the sizer holds by now and makes that
  // its smallest size.
  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

void MainWindow::createHeader(wxPanel* parent) {
  const wxColour accent = appState.getAccentColour();
  // The picture comes from the XRC resource that initImageResources loads, so that must have run
  // before.
  auto* logo =
      new wxStaticBitmap(parent, LogoId, wxXmlResource::Get()->LoadBitmap("CZERIvoView::vexalogo"));
  auto* title =
      new wxStaticText(parent, PlainTextId, _("DEZ Ezerozade"), wxDefaultPosition, wxSize(165, 26));
  title->SetForegroundColour(accent);
  title->SetFont(makeTitleFont(wxFONTWEIGHT_NORMAL));
  auto* about = new LinkLabel(parent, AboutLinkId, wxDefaultPosition, wxDefaultSize, _("About"));
  auto* help = new LinkLabel(parent, HelpLinkId, wxDefaultPosition, wxDefaultSize, _("Help"));
  auto* liveViewLink =
      new LinkLabel(parent, LiveViewLinkId, wxDefaultPosition, wxDefaultSize, _("Live View"));
  // Skip() lets the label's own handling of the click go on after this handler. The link calls
  // into this window, so it must not outlive it.
  liveViewLink->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    openLiveView();
  });
  auto* poweredBy = new wxStaticText(parent, PlainTextId, _("Powered by "));
  poweredBy->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL));
  auto* maker =
      new LinkLabel(parent, HomePageLinkId, wxDefaultPosition, wxDefaultSize, _("Halvesta"));
  // The casts give the list one element type; with mixed pointer types the loop would not compile.
  for (wxWindow* text : {static_cast<wxWindow*>(about), static_cast<wxWindow*>(help),
                         static_cast<wxWindow*>(liveViewLink), static_cast<wxWindow*>(poweredBy),
                         static_cast<wxWindow*>(maker)})
    text->SetForegroundColour(accent);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(boxOf(logo, wxALIGN_CENTER_HORIZONTAL | wxALL, 5), 0, wxALIGN_CENTER, 0);
  row->Add(boxOf(title, wxALIGN_BOTTOM, 1), 0, wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL, 0);
  for (wxWindow* text : {static_cast<wxWindow*>(about), static_cast<wxWindow*>(help),
                         static_cast<wxWindow*>(liveViewLink), static_cast<wxWindow*>(poweredBy),
                         static_cast<wxWindow*>(maker)})
    row->Add(boxOf(text, wxALIGN_CENTER | wxALL, 5), 0, wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL,
             0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxALIGN_CENTER, 0);
  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

void MainWindow::createSettingsPanel(wxPanel* parent) {
  const int labelFlags = wxALIGN_CENTER_VERTICAL | wxALL;
  const int choiceFlags = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL;
  // Four columns, filled from left to right in the order of the Add calls, so addRow has to add
  // exactly four items: one item less would shift all later rows by a cell.
  auto* grid = new wxFlexGridSizer(4, 0, 0);
  auto addRow = [&](wxWindow* firstLabel, wxChoice* first, wxWindow* secondLabel,
                    wxChoice* second) {
    grid->Add(firstLabel, 0, labelFlags, 5);
    grid->Add(first, 0, choiceFlags, 5);
    grid->Add(secondLabel, 0, labelFlags, 5);
    grid->Add(second, 0, choiceFlags, 5);
  };
  auto label = [&](const wxString& text) { return new wxStaticText(parent, PlainTextId, text); };

  // The controls are created in the order in which the grid shows them, which is also the order
  // the Tab key follows.
  auto* baudLabel = label(_("Baudrate:"));
  baudChoice = makeSettingChoice(parent);
  auto* stopBitsLabel = label(_("Stop Bits:"));
  stopBitsChoice = makeSettingChoice(parent);
  auto* dataBitsLabel = label(_("Data Bits:"));
  dataBitsChoice = makeSettingChoice(parent);
  auto* flowControlLabel = label(_("Flow Control:"));
  flowControlChoice = makeSettingChoice(parent);
  auto* parityLabel = label(_("Parity:"));
  parityChoice = makeSettingChoice(parent);
  // The box takes the place of a label in the third row. The interval beside it stays disabled
  // until onLoop sees the box ticked.
  loopBox = new wxCheckBox(parent, LoopBoxId, _("Loop"));
  intervalChoice = makeSettingChoice(parent);
  intervalChoice->Disable();
  addRow(baudLabel, baudChoice, stopBitsLabel, stopBitsChoice);
  addRow(dataBitsLabel, dataBitsChoice, flowControlLabel, flowControlChoice);
  addRow(parityLabel, parityChoice, loopBox, intervalChoice);
  // Twelve cells are filled by now, three whole rows, so whatever is added to the grid next starts
  // a new row.
  createNetworkFields(parent, grid);

  auto* gridColumn = new wxBoxSizer(wxVERTICAL);
  gridColumn->Add(grid, 0, wxALIGN_CENTER_VERTICAL, 5);
  auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
  gridRow->Add(gridColumn, 0, wxALIGN_CENTER_HORIZONTAL, 5);

  sendFormPanel = new wxPanel(parent, PlainPanelId, wxDefaultPosition, wxSize(740, 60));
  auto* formRow = new wxBoxSizer(wxHORIZONTAL);
  formRow->Add(sendFormPanel, 0, 0, 1);

  auto* modeLabel = label(_("Mode:      "));
  modeLabel->SetForegroundColour(*wxBLUE);
  // This entry stays in the list: fillChoices appends the other modes after it without clearing,
  // so it is entry 0.
  const wxString none = _("None");
  modeChoice = new wxChoice(parent, ModeChoiceId, wxDefaultPosition, wxSize(248, -1), 1, &none);
  echoBox = new wxCheckBox(parent, SharedBoxId, _("Echo"));
  echoBox->SetValue(true);
  connectButton =
      new wxButton(parent, ConnectButtonId, _("Connect"), wxDefaultPosition, wxSize(117, 25));
  sendButton = new wxButton(parent, SendButtonId, _("Send"), wxDefaultPosition, wxSize(117, 25));
  clearButton =
      new wxButton(parent, ClearSendTextButtonId, _("Clear"), wxDefaultPosition, wxSize(117, 25));
  auto* controlRow = new wxBoxSizer(wxHORIZONTAL);
  controlRow->Add(modeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  controlRow->Add(modeChoice, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
  controlRow->Add(echoBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  for (wxButton* button : {connectButton, sendButton, clearButton})
    controlRow->Add(button, 0, wxALIGN_CENTER | wxALL, 5);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(gridRow, 0, wxALIGN_CENTER_VERTICAL, 0);
  top->Add(formRow, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(controlRow, 0, wxALIGN_CENTER_VERTICAL, 0);
  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

void MainWindow::createSendTextForm(wxPanel* parent) {
  auto* label = new wxStaticText(parent, PlainTextId, _("Send:        "));
  // Starts editable; onModeChoice locks it for the modes in which the program makes the sentences.
  sendTextBox = new wxTextCtrl(parent, TextBoxId, wxEmptyString, wxDefaultPosition, wxSize(680, 55),
                               wxTE_MULTILINE);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxLEFT | wxTOP, 0);
  row->Add(sendTextBox, 0, wxALIGN_CENTER | wxLEFT, 5);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxALIGN_CENTER_VERTICAL, 5);
  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

void MainWindow::createSendFileForm(wxPanel* parent) {
  auto* label = new wxStaticText(parent, PlainTextId, _("Send:        "));
  filePathBox =
      new wxTextCtrl(parent, TextBoxId, wxEmptyString, wxDefaultPosition, wxSize(600, -1));
  auto* browseButton = new wxButton(parent, BrowseButtonId, _("Browse"));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER, 0);
  row->Add(filePathBox, 0, wxALIGN_CENTER | wxLEFT, 5);
  row->Add(browseButton, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxALIGN_CENTER_VERTICAL, 5);
  createPlaybackRow(parent, top);
  parent->SetSizer(top);
  top->SetSizeHints(parent);
}

// Run this once: the setting choices are cleared before they are filled, but modeChoice is not, so
// a second run would list the modes twice.
void MainWindow::fillChoices() {
  comOption2->Disable();
  comOption3->Disable();
  comOption4->Disable();
  fill<int>(baudChoice, kBaudRates, kDefaultBaudIndex);
  fill<int>(dataBitsChoice, kDataBits, kDefaultDataBitsIndex);
  fill<StopBits>(stopBitsChoice, kStopBits, kDefaultStopBitsIndex);
  fill<Parity>(parityChoice, kParities, kDefaultParityIndex);
  flowControlChoice->Clear();
  flowControlChoice->Append("None");
  flowControlChoice->SetSelection(0);
  // Filled although the choice is disabled, so an interval is already selected when Loop is
  // ticked.
  fill<int>(intervalChoice, kLoopIntervals, kDefaultLoopIntervalIndex);
  // onModeChoice compares against these texts; a change here needs the same change there.
  for (const char* mode : {"Mannual Input", "Log Files Playback", "Forwarded Input",
                           "Default Sentence Simulation", "Simulated Receiver"})
    modeChoice->Append(mode);
  // SetSelection sends no event, so onModeChoice does not run and the window keeps the state it
  // was built with.
  modeChoice->SetSelection(0);
}
