// What the window remembers between runs, per user: a wxFileConfig file in the XDG config
// folder. A missing or unreadable file, or a value out of range, leaves the defaults.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <fstream>
#include <regex>
#include <string>

#include "app/live_view_frame.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"

namespace {

// The choices whose selection is kept, by key.
struct KeptChoice {
  const char* key;
  wxChoice* MainWindow::*choice;
};
constexpr KeptChoice keptChoices[] = {
    {"Line/Baud", &MainWindow::baudChoice},
    {"Line/DataBits", &MainWindow::dataBitsChoice},
    {"Line/StopBits", &MainWindow::stopBitsChoice},
    {"Line/Parity", &MainWindow::parityChoice},
    {"Line/FlowControl", &MainWindow::flowControlChoice},
    {"Send/Interval", &MainWindow::intervalChoice},
};

struct KeptBox {
  const char* key;
  wxCheckBox* MainWindow::*box;
};
constexpr KeptBox keptBoxes[] = {
    {"Send/Loop", &MainWindow::loopBox},
    {"Decoding/Modern", &MainWindow::modernDecodingBox},
    {"Decoding/ShowRefused", &MainWindow::showRefusedBox},
};

// The modes that come back at start; the others open a box or a dialog when chosen.
bool restorableMode(const wxString& mode) {
  return mode == "None" || mode == "Log Files Playback" || mode == "Simulated Receiver";
}

}  // namespace

wxString settingsFilePath() {
  wxString folder;
  if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || folder.empty()) folder = wxGetHomeDir() + "/.config";
  return folder + "/ezerozade/settings.conf";
}

void MainWindow::rememberSettingsIn(const wxString& path) {
  settingsPath = path;
  // A damaged file must bring up neither the toolkit's error box nor its assertions: only the
  // lines that read as a group or as a key and its value reach the reader.
  wxLogNull quiet;
  std::ifstream in(path.fn_str(), std::ios::binary);
  if (!in) return;
  std::string kept;
  static const std::regex wellFormed(R"(\[[A-Za-z]+\]|[A-Za-z]+=[^\r]*)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, wellFormed)) kept += line + "\n";
  }
  wxStringInputStream stream(wxString(kept.data(), wxConvISO8859_1, kept.size()));
  wxFileConfig config(stream, wxConvISO8859_1);
  config.SetExpandEnvVars(false);
  for (const KeptChoice& kept : keptChoices) {
    wxChoice* choice = this->*kept.choice;
    const long index = config.ReadLong(kept.key, -1);
    if (index >= 0 && index < static_cast<long>(choice->GetCount()))
      choice->SetSelection(static_cast<int>(index));
  }
  for (const KeptBox& kept : keptBoxes) {
    bool ticked = false;
    if (config.Read(kept.key, &ticked)) (this->*kept.box)->SetValue(ticked);
  }
  intervalChoice->Enable(loopBox->IsChecked());
  decodingSwitches->modern = modernDecodingBox->IsChecked();
  decodingSwitches->showRefused = showRefusedBox->IsChecked();

  wxString file;
  if (config.Read("Send/File", &file) && !file.empty()) filePathBox->ChangeValue(file);
  const wxString mode = config.Read("Send/Mode", wxString());
  if (restorableMode(mode) && modeChoice->FindString(mode) != wxNOT_FOUND) {
    modeChoice->SetStringSelection(mode);
    if (mode == "Log Files Playback") {
      showFileForm();
      sendTextOption->Disable();
      sendFileOption->SetValue(true);
    } else if (mode == "Simulated Receiver") {
      simulateMode = true;
    }
  }
  const long view = config.ReadLong("View/Shown", RawView);
  if (view >= RawView && view <= BothViews) receivePanel->showView(static_cast<int>(view));
  filterField->SetValue(config.Read("View/Filter", wxString()));

  const wxPoint position(static_cast<int>(config.ReadLong("Window/X", -1)),
                         static_cast<int>(config.ReadLong("Window/Y", -1)));
  // Only where a screen shows it: a screen taken away since leaves the window centred.
  if (wxDisplay::GetFromPoint(position) != wxNOT_FOUND) Move(position);

  // The live view, which can be resized, comes back where it was and as large, if it fits.
  const wxRect liveView(static_cast<int>(config.ReadLong("LiveView/X", -1)),
                        static_cast<int>(config.ReadLong("LiveView/Y", -1)),
                        static_cast<int>(config.ReadLong("LiveView/Width", 0)),
                        static_cast<int>(config.ReadLong("LiveView/Height", 0)));
  const int screen = wxDisplay::GetFromPoint(liveView.GetPosition());
  if (screen != wxNOT_FOUND && liveView.width >= LiveViewFrame::kMinimumWidth &&
      liveView.height >= LiveViewFrame::kMinimumHeight &&
      wxDisplay(screen).GetGeometry().Contains(liveView.GetBottomRight()))
    liveViewPlace = liveView;
}

void MainWindow::saveSettings() const {
  if (settingsPath.empty()) return;
  wxLogNull quiet;
  wxFileName::Mkdir(wxFileName(settingsPath).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // Written anew: what an older or damaged file held is not carried on.
  wxRemoveFile(settingsPath);
  wxFileConfig config(wxEmptyString, wxEmptyString, settingsPath, wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE, wxConvISO8859_1);
  config.SetExpandEnvVars(false);
  for (const KeptChoice& kept : keptChoices)
    config.Write(kept.key, static_cast<long>((this->*kept.choice)->GetSelection()));
  for (const KeptBox& kept : keptBoxes) config.Write(kept.key, (this->*kept.box)->IsChecked());
  config.Write("Send/File", filePathBox->GetValue());
  config.Write("Send/Mode", modeChoice->GetStringSelection());
  const long view = receivePanel->valuesViewOption->GetValue()  ? ValuesView
                    : receivePanel->bothViewsOption->GetValue() ? BothViews
                                                                : RawView;
  config.Write("View/Shown", view);
  config.Write("View/Filter", filterField->GetValue());
  config.Write("Window/X", static_cast<long>(GetPosition().x));
  config.Write("Window/Y", static_cast<long>(GetPosition().y));
  const wxRect liveView = liveView_ != nullptr ? liveView_->GetRect() : liveViewPlace;
  if (!liveView.IsEmpty()) {
    config.Write("LiveView/X", static_cast<long>(liveView.x));
    config.Write("LiveView/Y", static_cast<long>(liveView.y));
    config.Write("LiveView/Width", static_cast<long>(liveView.width));
    config.Write("LiveView/Height", static_cast<long>(liveView.height));
  }
  config.Flush();
}
