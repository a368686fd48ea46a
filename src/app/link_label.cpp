/*
 * Underlines a header text under the pointer and acts on a click according to the window's id.
 * Both page links go through openPage(), which calls the opener set by setPageOpener() or else
 * starts xdg-open, and failures end in the same message box. A set opener answers at once, while
 * the result of xdg-open arrives later, when its process ends.
 */
#include "app/link_label.h"
#include "app/control_ids.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/splash.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/app_state.h"
#include "app/help_pages.h"

namespace {

// A static inside the function is built on first use, whatever the order in which other globals
// start, and is shared by all labels.
LinkLabel::PageOpener& pageOpener() {
  static LinkLabel::PageOpener opener;
  return opener;
}

void reportPageNotOpened() {
  wxMessageBox("Could not open page!", "Error", wxOK);
}

// xdg-open returns once it has handed the page over; its exit status says whether it could.
class OpenerProcess : public wxProcess {
 public:
  // wxWidgets calls this when the child process ends. The override has to delete the object
  // itself, and nothing may use it afterwards.
  void OnTerminate(int, int status) override {
    if (status != 0) reportPageNotOpened();
    delete this;
  }
};

void runDesktopOpener(const wxString& url) {
  wxPathList path;
  path.AddEnvList("PATH");
  if (path.FindAbsoluteValidPath("xdg-open").empty()) {
    reportPageNotOpened();
    return;
  }
  auto* process = new OpenerProcess;
  const wxScopedCharBuffer target = url.utf8_str();
  // The argument list ends with a null pointer and goes to the program without a shell, so the
  // address stays one argument whatever characters it holds.
  const char* const command[] = {"xdg-open", target.data(), nullptr};
  // Zero means that no process was started. OnTerminate() will then not run, so the object is
  // deleted here.
  if (wxExecute(command, wxEXEC_ASYNC, process) == 0) {
    delete process;
    reportPageNotOpened();
  }
}

}  // namespace

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     const wxString& label)
    : wxGenericStaticText(parent, id, label, pos, size, 0) {}

void LinkLabel::onMouseEnter(wxMouseEvent&) {
  const wxFont underlined(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true);
  SetCursor(wxCursor(wxCURSOR_HAND));
  SetForegroundColour(*wxBLUE);
  // Saved before SetFont() replaces it, because onMouseLeave() puts this font back.
  savedFont = GetFont();
  SetFont(underlined);
  Refresh(true);
}

void LinkLabel::onMouseLeave(wxMouseEvent&) {
  SetCursor(wxCursor(wxCURSOR_HAND));
  SetForegroundColour(appState.getAccentColour());
  SetFont(savedFont);
  Refresh(true);
}

void LinkLabel::onMouseEvent(wxMouseEvent& event) {
  if (event.Entering() || event.Leaving()) event.Skip();
  if (event.LeftDown()) {
    switch (GetId()) {
      case HelpLinkId:
        openHelpPage();
        break;
      case AboutLinkId:
        showAbout();
        break;
      case HomePageLinkId:
        openHomePage();
        break;
      default:
        break;
    }
  }
  SetCursor(wxCursor(wxCURSOR_HAND));
}

void LinkLabel::showAbout() {
  const wxBitmap picture = wxXmlResource::Get()->LoadBitmap("CZERIvoView::gpssplash");
  // Without a timeout the splash stays until the user dismisses it; it then destroys itself, so no
  // pointer is kept.
  new wxSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY,
                     wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  // Handles pending events so that the picture is painted now; true keeps a nested call from being
  // reported.
  wxTheApp->Yield(true);
}

void LinkLabel::openHelpPage() {
  openPage(helpPageUrl());
}

void LinkLabel::openHomePage() {
  openPage(homePageUrl());
}

void LinkLabel::setPageOpener(PageOpener opener) {
  pageOpener() = std::move(opener);
}

void LinkLabel::openPage(const wxString& url) {
  if (!pageOpener()) {
    runDesktopOpener(url);
    return;
  }
  if (!pageOpener()(url)) reportPageNotOpened();
}

wxIMPLEMENT_CLASS(LinkLabel, wxGenericStaticText);

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(LinkLabel, wxGenericStaticText)
  EVT_ENTER_WINDOW(LinkLabel::onMouseEnter)
  EVT_LEAVE_WINDOW(LinkLabel::onMouseLeave)
  EVT_MOUSE_EVENTS(LinkLabel::onMouseEvent)
wxEND_EVENT_TABLE()
