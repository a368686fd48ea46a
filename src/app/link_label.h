#pragma once
// A clickable text of the header: "Help", "About" and the maker's link.

#include <wx/font.h>
#include <wx/stattext.h>

#include <functional>

class LinkLabel : public wxStaticText {
 public:
  // Opens a web page in the desktop's browser; false when it could not.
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

  wxDECLARE_EVENT_TABLE();
};
