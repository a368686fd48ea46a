#include "app/message_box.h"

#include <wx/msgdlg.h>

namespace {

// wxGTK leaves the title of its native box empty when the caption is the toolkit's default
// ("Message"), as GNOME hides such titles; elsewhere the box then has no caption at all. The box
// makes its window inside ShowModal and runs its own loop there: once that loop turns, the window
// exists and takes the caption as its title.
class CaptionedMessageDialog : public wxMessageDialog {
 public:
  using wxMessageDialog::wxMessageDialog;

  int ShowModal() override {
    CallAfter([this] {
      if (GetHandle() != nullptr) wxTopLevelWindow::SetTitle(GetCaption());
    });
    return wxMessageDialog::ShowModal();
  }
};

}  // namespace

int showMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
  if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
    style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
  CaptionedMessageDialog box(parent, message, caption, style);
  switch (box.ShowModal()) {
    case wxID_OK:
      return wxOK;
    case wxID_YES:
      return wxYES;
    case wxID_NO:
      return wxNO;
    case wxID_HELP:
      return wxHELP;
    default:
      return wxCANCEL;
  }
}
