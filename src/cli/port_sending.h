#pragma once
// A send session on a COM's port for the command line: the link, the port as the session's
// output, its clock, and the signals that stop the session and the printing target.

#include "cli/port_session.h"
#include "link/serial_link.h"
#include "transmit/port_output.h"
#include "transmit/send_session.h"

struct PortSending {
  PortSending(const PortOptions& port, PrintingTarget& target)
      : link(port.comMap(), target),
        output(link),
        clock(link),
        session(output, clock, target),
        signals([this, &target] {
          session.stop();
          target.stop();
        }) {}

  SerialLink link;
  PortOutput output;
  LinkPaceClock clock;
  SendSession session;
  SignalStop signals;
};
