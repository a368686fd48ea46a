#pragma once
// A clickable text of the header: "Help", "About" and the maker's link. It draws itself (the
// generic static text), so it has a window of its own and hears the pointer enter and leave.

#include <wx/font.h>
#include <wx/generic/stattextg.h>

#include <functional>

class LinkLabel : public wxGenericStaticText {
 public:
  // Opens a web page in the desktop's browser; false when it could not. Without one set, the
  // desktop's opener (xdg-open) is run, and its failure, or its absence, is reported.
  using PageOpener = std::function<bool(const wxString& url)>;

  LinkLabel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
            const wxString& label);

  virtual void onMouseEnter(wxMouseEvent& event);
  virtual void onMouseLeave(wxMouseEvent& event);
  virtual void onMouseEvent(wxMouseEvent& event);
  virtual void showAbout();
  virtual void openHelpPage();
  virtual void openHomePage();

  // Replaces the browser call (tests); an empty opener restores it.
  static void setPageOpener(PageOpener opener);

 private:
  void openPage(const wxString& url);

  wxFont savedFont;

  wxDECLARE_CLASS(LinkLabel);
  wxDECLARE_EVENT_TABLE();
};
