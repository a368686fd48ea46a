#pragma once
// "Impairments...": the faults that the send side injects on purpose, for any source. OK keeps
// the settings for the next Send; Cancel leaves them as they were.

#include <wx/dialog.h>

#include <array>

#include "transmit/impair_stage.h"

class wxChoice;
class wxSpinCtrl;
class wxSpinCtrlDouble;

class ImpairmentsDialog : public wxDialog {
 public:
  ImpairmentsDialog(wxWindow* parent, const ImpairSettings& settings);

  // What the controls hold now.
  ImpairSettings settings() const;

  // Checksum, drop, truncate, duplicate, garbage: percent of sentences.
  std::array<wxSpinCtrlDouble*, 5> shareControls{};
  wxChoice* lineEndChoice = nullptr;
  wxSpinCtrl* jitterControl = nullptr;
  wxSpinCtrl* burstControl = nullptr;
  wxSpinCtrl* seedControl = nullptr;
};
