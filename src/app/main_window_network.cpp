// The window's side of network ports: the Max clients field, and the line settings greyed while
// the chosen COM is a network port (a socket has no baud rate or parity).

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/main_window.h"

void MainWindow::createNetworkFields(wxWindow* parent, wxFlexGridSizer* grid) {
  auto* label = new wxStaticText(parent, wxID_ANY, _("Max clients:"));
  maxClientsField =
      new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxSP_ARROW_KEYS, 1, kMostClients, link.comMap().maxClients());
  maxClientsField->SetToolTip(
      _("How many clients a tcp-server port takes at once; one more is refused (default 16)"));
  grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  grid->Add(maxClientsField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void MainWindow::showPortKind() {
  const PortName& port = link.comMap().at(portIndex);
  for (wxChoice* choice :
       {baudChoice, stopBitsChoice, dataBitsChoice, parityChoice, flowControlChoice}) {
    choice->Enable(port.form().hasLineSettings);
  }
  maxClientsField->Enable(port.network.kind == NetworkKind::TcpServer);
}

void MainWindow::takeMaxClients() {
  link.setMaxClients(maxClientsField->GetValue());
}
