#pragma once
// The receive panel: raw data, NMEA values, or both side by side. Every text reaches the views
// (and the receive log) through appendText.

#include <wx/window.h>

#include <string>
#include <string_view>

#include "app/receive_text_ctrl_ui.h"
#include "link/post_target.h"
#include "receive/raw_frame_text.h"

class wxPanel;
class wxRadioButton;

enum ViewMode { RawView = 0, ValuesView = 1, BothViews = 2 };

class ReceivePanel : public wxWindow {
 public:
  // The controls are built in parent, which gets the panel's sizer.
  ReceivePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  // Shows the text and appends it to the receive log when logging is on.
  void appendText(std::string_view text, ReceiveTextKind kind, bool highlight);
  // Shows the text and adds what was shown to logged (the caller logs it). A notice is shown
  // on lines of its own.
  void showText(std::string_view text, ReceiveTextKind kind, bool highlight, std::string& logged);
  void showView(int mode);
  // The blue view options keep their blue only while the panel can be used; disabled, they take
  // the toolkit's disabled look. Called after the panel's container is enabled or disabled.
  void matchOptionColours();
  void clearViews();

  wxPanel* viewArea;
  wxPanel* rawPage;
  wxPanel* valuesPage;
  wxPanel* bothPage;
  wxRadioButton* rawViewOption;
  wxRadioButton* valuesViewOption;
  wxRadioButton* bothViewsOption;
  ReceiveTextCtrl* rawText;
  ReceiveTextCtrl* valuesText;
  ReceiveTextCtrl* bothRawText;
  ReceiveTextCtrl* bothValuesText;

 private:
  void onMouse(wxMouseEvent& event) { swallowMouseEvent(event); }
  void showFramed(std::string_view text, ReceiveTextKind kind, bool highlight);

  wxWindow* parent;
  // Whether the panel's text ends at a line start (nothing shown, or a line end last).
  bool atLineStart = true;
  // Received bytes as shown: UBX frames in hex on lines of their own.
  RawFrameText rawFrames;

  wxDECLARE_EVENT_TABLE();
};
