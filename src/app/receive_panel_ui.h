#pragma once
// The receive panel: raw data, NMEA values, or both side by side. Every text reaches the views
// (and the receive log) through appendText.

#include <wx/window.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/receive_text_ctrl_ui.h"
#include "link/post_target.h"
#include "receive/raw_frame_text.h"
#include "receive/receive_log.h"

class wxPanel;
class wxRadioButton;

enum ViewMode { RawView = 0, ValuesView = 1, BothViews = 2 };

class ReceivePanel : public wxWindow {
 public:
  // The controls are built in parent, which gets the panel's sizer.
  ReceivePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  // Shows the text and appends it to the receive log when logging is on.
  void appendText(std::string_view text, ReceiveTextKind kind, bool highlight);
  // At the end of the input: shows what the views held back for the rest of a UBX frame, and
  // returns what the log held back, in the log's form.
  std::string finishInput();
  // Shows the text and adds what was shown to logged, in the log's form (the caller logs it
  // with appendLogBytes). A notice is shown on lines of its own.
  // about: the sentence a description or refusal is about, which the filter judges it by.
  void showText(std::string_view text, ReceiveTextKind kind, bool highlight, std::string& logged,
                std::string_view about = {});
  // The filter and the pause of all four views.
  void setFilter(const SentenceFilter& filter);
  void setPaused(bool paused);
  void showView(int mode);
  // The blue view options keep their blue only while the panel can be used; disabled, they take
  // the toolkit's disabled look. Called after the panel's container is enabled or disabled.
  void matchOptionColours();
  void clearViews();
  // The view the user looks at: the shown page's, or of both, the one clicked last.
  ReceiveTextCtrl* viewInSight() const;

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
  void showFramed(std::string_view text, ReceiveTextKind kind, bool highlight,
                  std::string_view about);

  // Appends to the two values views; a description waits there while a received line is
  // unfinished, so that it never cuts a line in two.
  void appendToValues(std::string_view text, std::string_view about, bool described);

  wxWindow* parent;
  struct HeldDescription {
    std::string text;
    std::string about;
  };
  std::vector<HeldDescription> heldDescriptions;
  bool valuesLineOpen = false;
  ReceiveTextCtrl* lastFocused = nullptr;
  // Whether the panel's text ends at a line start (nothing shown, or a line end last).
  bool atLineStart = true;
  // Received bytes as shown: UBX frames in hex on lines of their own.
  RawFrameText rawFrames;
  // Received bytes as logged: text in text mode, UBX frames exactly.
  ReceivedLogText logText;
};
