#include "app/czerivo_view.h"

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

CZERIvoView::CZERIvoView(wxWindow* parent, const ComPortMap& ports, bool withSplash)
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

  sendTextPanel = new wxPanel(sendFormPanel, 2003, wxDefaultPosition, wxSize(735, 60), 0);
  sendFilePanel = new wxPanel(sendFormPanel, 2003, wxDefaultPosition, wxSize(735, 60), 0);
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

  Bind(wxEVT_TIMER, &CZERIvoView::onDrainTimer, this, drainTimer.GetId());
  drainTimer.Start(drainIntervalMs);
}

CZERIvoView::~CZERIvoView() {
  drainTimer.Stop();
}

void CZERIvoView::post(int panel, std::string text, ReceiveTextKind kind, bool highlight) {
  posts.push(panel, std::move(text), kind, highlight);
}

void CZERIvoView::senderEnded() {
  senderStoppedItself = true;
}

void CZERIvoView::drainPosts() {
  for (PostedText& posted : posts.takeAll()) {
    backlogBytes += posted.text.size();
    backlog.push_back(std::move(posted));
  }
  dropOldestBacklog();
  // A text control lays out what it gets before the next paint, and that costs in proportion
  // to its size: show a bounded amount per turn so that a flood cannot freeze the window.
  std::size_t budget = showBudgetBytes;
  while (!backlog.empty() && budget > 0) {
    PostedText& front = backlog.front();
    if (front.text.size() > budget) {
      PostedText part{front.panel, front.text.substr(0, budget), front.kind, front.highlight};
      front.text.erase(0, budget);
      backlogBytes -= budget;
      showPosted(part);
      break;
    }
    budget -= front.text.size();
    backlogBytes -= front.text.size();
    const PostedText posted = std::move(front);
    backlog.pop_front();
    showPosted(posted);
  }
  if (senderStoppedItself.exchange(false)) {
    sendButton->SetLabel(_("Send"));
    sending = false;
  }
}

bool CZERIvoView::postsPending() {
  return !backlog.empty() || !posts.empty();
}

void CZERIvoView::showPosted(const PostedText& posted) {
  if (posted.kind == ReceiveTextKind::Echoed && !echoBox->IsChecked()) return;
  ReceivePanel* panel = posted.panel == 1 ? receivePanel2 : receivePanel;
  panel->appendText(posted.text, posted.kind, posted.highlight);
}

void CZERIvoView::dropOldestBacklog() {
  // Texts older than what a view keeps would be trimmed from it anyway: log them, skip showing
  // them, and start the views afresh so that no line is shown with a gap inside it.
  const std::size_t keep = ReceiveTextCtrl::maxShownBytes;
  while (backlogBytes > keep) {
    PostedText& front = backlog.front();
    const std::size_t excess = backlogBytes - keep;
    std::size_t cut = front.text.size();
    if (cut > excess) {
      const std::size_t lineEnd = front.text.find('\n', excess - 1);
      if (lineEnd != std::string::npos) cut = lineEnd + 1;
    }
    const bool shown = front.kind != ReceiveTextKind::Echoed || echoBox->IsChecked();
    if (shown && appState.logEnabled) appState.appendToLog(front.text.substr(0, cut));
    (front.panel == 1 ? receivePanel2 : receivePanel)->clearViews();
    backlogBytes -= cut;
    if (cut == front.text.size())
      backlog.pop_front();
    else
      front.text.erase(0, cut);
  }
}

void CZERIvoView::onDrainTimer(wxTimerEvent&) {
  drainPosts();
}

void CZERIvoView::showPortNotice(std::string_view text) {
  (portIndex == 1 ? receivePanel2 : receivePanel)->appendText(text, ReceiveTextKind::Notice, true);
}

void CZERIvoView::onClose(wxCloseEvent&) {
  // No worker may post to, or write for, a window that is going away.
  if (link.connected()) disconnect();
  drainTimer.Stop();
  // About pictures have no parent; left open they would keep the process running.
  for (wxWindow* window : wxTopLevelWindows)
    if (wxDynamicCast(window, wxSplashScreen)) window->Destroy();
  Destroy();
}
