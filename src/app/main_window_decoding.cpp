// The decoding options of the receive side: "Modern decoding" and "Show refused lines".

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "receive/received_sentence_decoder.h"

wxSizer* MainWindow::createDecodingOptions(wxWindow* parent) {
  modernDecodingBox = new wxCheckBox(parent, ModernDecodingBoxId, _("Modern decoding"));
  modernDecodingBox->SetToolTip(
      _("Decode NMEA 0183 2.3 to 4.11: checksum at the last \"*\", added fields, later types"));
  showRefusedBox = new wxCheckBox(parent, ShowRefusedBoxId, _("Show refused lines"));
  showRefusedBox->SetToolTip(_("Show in the values view why a received sentence was not decoded"));
  // Today's receivers send the fields added since NMEA 0183 2.3: the modern layer is the default.
  modernDecodingBox->SetValue(true);
  decodingSwitches->modern = true;
  for (wxCheckBox* box : {modernDecodingBox, showRefusedBox}) {
    box->Bind(wxEVT_CHECKBOX, &MainWindow::onDecodingOption, this);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(modernDecodingBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
  row->Add(showRefusedBox, 0, wxALIGN_CENTER_VERTICAL, 0);
  return row;
}

void MainWindow::onDecodingOption(wxCommandEvent&) {
  decodingSwitches->modern = modernDecodingBox->IsChecked();
  decodingSwitches->showRefused = showRefusedBox->IsChecked();
}
