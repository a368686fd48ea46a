#include "app/main_window.h"
#include "app/control_ids.h"

#include "app/live_view_frame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaggif.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splash.h>
#include <wx/textctrl.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include "app/app_state.h"
#include "app/find_bar_ui.h"
#include "app/receive_panel_ui.h"

namespace {

constexpr int drainIntervalMs = 40;

void registerImageHandlers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr) wxImage::AddHandler(new wxGIFHandler);
  wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
}

}  // namespace

MainWindow::MainWindow(wxWindow* parent, const ComPortMap& ports, bool withSplash)
    : wxDialog(parent, wxID_ANY, _("Kelvo DEZ Ezerozade (Professional Edition)"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      link(ports, *this),
      drainTimer(this) {
  registerImageHandlers();
  initImageResources();
  if (withSplash) showSplash();

  // The layout keeps alignment flags that a box ignores along its own direction; they are
  // harmless, so the toolkit's debug check for them is off.
  wxSizerFlags::DisableConsistencyChecks();
  createControls(this);
  SetBackgroundColour(*wxWHITE);
  createHeader(headerPanel);
  createSettingsPanel(settingsPanel);

  sendTextPanel = new wxPanel(sendFormPanel, PlainPanelId, wxDefaultPosition, wxSize(735, 60), 0);
  sendFilePanel = new wxPanel(sendFormPanel, PlainPanelId, wxDefaultPosition, wxSize(735, 60), 0);
  createSendTextForm(sendTextPanel);
  createSendFileForm(sendFilePanel);
  // Fonts here are wider than the ones the sizes were chosen for: let the host hold either form.
  wxSize formSize = sendFormPanel->GetSize();
  formSize.IncTo(sendTextPanel->GetSize());
  formSize.IncTo(sendFilePanel->GetSize());
  sendFormPanel->SetMinSize(formSize);
  settingsPanel->GetSizer()->SetSizeHints(settingsPanel);
  sendFilePanel->Hide();
  fileMode = false;

  fillChoices();
  portIndex = 0;
  showPortKind();
  filePathBox->ChangeValue("vexagpsfiledefault.txt");

  // The panels took their own sizes after the window was first fitted: fit it again.
  GetSizer()->SetSizeHints(this);

  liveTap.setEnabled(false);
  Bind(wxEVT_TIMER, &MainWindow::onDrainTimer, this, drainTimer.GetId());
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'F')
      findBar->open();
    else
      event.Skip();
  });
  drainTimer.Start(drainIntervalMs);
}

MainWindow::~MainWindow() {
  drainTimer.Stop();
  // Before the models it draws go.
  delete liveView_;
}

void MainWindow::post(int panel, std::string text, ReceiveTextKind kind, bool highlight) {
  if (kind == ReceiveTextKind::Received) {
    logStamped(text);
    if (ubxCommandsOpen) ubxCommands->feed(text);
  }
  posts.push(panel, std::move(text), kind, highlight);
}

void MainWindow::postAbout(int panel, std::string text, ReceiveTextKind kind,
                           std::string_view sentence) {
  posts.push(panel, std::move(text), kind, false, sentence);
}

void MainWindow::senderEnded() {
  // On this thread once the posts before it are shown; a Send since then has its own state.
  CallAfter([this] {
    drainPosts();
    if (session.state() == SendSession::State::Idle) showSending(false);
  });
}

void MainWindow::drainPosts() {
  // The log file is opened once per turn for everything shown in it, in the log's form.
  std::string logged;
  for (const PostedText& posted : posts.takeAll()) {
    if (posted.kind == ReceiveTextKind::Echoed) feedLiveViewEcho(posted.text);
    showPosted(posted, logged);
  }
  if (appState.logEnabled && !logged.empty()) appState.appendLogBytes(logged);
}

bool MainWindow::postsPending() {
  return !posts.empty();
}

void MainWindow::showPosted(const PostedText& posted, std::string& logged) {
  if (posted.kind == ReceiveTextKind::Echoed && !echoBox->IsChecked()) return;
  ReceivePanel* panel = posted.panel == 1 ? receivePanel2 : receivePanel;
  panel->showText(posted.text, posted.kind, posted.highlight, logged, posted.about);
}

void MainWindow::onDrainTimer(wxTimerEvent&) {
  drainPosts();
  showPlaybackProgress();
}

void MainWindow::showPortNotice(std::string_view text) {
  (portIndex == 1 ? receivePanel2 : receivePanel)->appendText(text, ReceiveTextKind::Notice, true);
}

void MainWindow::onClose(wxCloseEvent&) {
  saveSettings();
  // No worker may post to, or write for, a window that is going away.
  if (link.connected()) disconnect();
  drainTimer.Stop();
  // About pictures have no parent; left open they would keep the process running.
  for (wxWindow* window : wxTopLevelWindows)
    if (wxDynamicCast(window, wxSplashScreen)) window->Destroy();
  Destroy();
}
