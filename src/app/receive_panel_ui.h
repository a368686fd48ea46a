#pragma once
// The receive panel: raw data, NMEA values, or both side by side. Every text reaches the views
// (and the receive log) through appendText.

#include <wx/window.h>

#include <string_view>

#include "app/receive_text_ctrl_ui.h"
#include "serial/post_target.h"

class wxPanel;
class wxRadioButton;

enum ViewMode { RawView = 0, ValuesView = 1, BothViews = 2 };

class ReceivePanel : public wxWindow {
 public:
  // The controls are built in parent, which gets the panel's sizer.
  ReceivePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  void appendText(std::string_view text, ReceiveTextKind kind, bool highlight);
  void showView(int mode);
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
  wxWindow* parent;

  wxDECLARE_EVENT_TABLE();
};
