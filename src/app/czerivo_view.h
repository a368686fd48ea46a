#pragma once
// The main window: every control of the simulator, its event table and its handlers. Worker
// threads reach it only through post(); a timer shows their texts in batches.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <string_view>

#include "app/post_queue.h"
#include "serial/port_name.h"
#include "serial/post_target.h"
#include "serial/serial_link.h"
#include "serial/serial_settings.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxSpinCtrl;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;
class ReceivePanel;

class CZERIvoView : public wxDialog, public PostTarget {
 public:
  // ports says what COM1 to COM4 open; withSplash false skips the start-up picture and its
  // pause.
  explicit CZERIvoView(wxWindow* parent, const ComPortMap& ports = ComPortMap(),
                       bool withSplash = true);
  ~CZERIvoView() override;

  // PostTarget: thread-safe.
  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override;
  void senderEnded() override;

  // Shows what has been posted, in order (the timer calls it every few tens of milliseconds).
  // Each call shows at most showBudgetBytes; the rest waits for the next call.
  void drainPosts();
  // True while posted texts wait to be shown.
  bool postsPending();

  static constexpr std::size_t showBudgetBytes = 16 * 1024;

  void showPortNotice(std::string_view text);

  // Connection control: the port of portIndex with the line settings of the choices.
  int openPort(PortRecord** record);
  SerialSettings* getPortSettings(int index);
  void reportPortError(int code);

  // The serial link: port, flags and worker threads.
  SerialLink& serialLink() { return link; }

  // Controls; the window tree owns them.
  wxPanel* headerPanel = nullptr;
  wxPanel* settingsPanel = nullptr;
  wxPanel* sendFormPanel = nullptr;
  wxPanel* sendTextPanel = nullptr;
  wxPanel* sendFilePanel = nullptr;
  wxRadioButton* comOption1 = nullptr;
  wxRadioButton* comOption2 = nullptr;
  wxRadioButton* comOption3 = nullptr;
  wxRadioButton* comOption4 = nullptr;
  wxRadioButton* sendTextOption = nullptr;
  wxRadioButton* sendFileOption = nullptr;
  wxChoice* baudChoice = nullptr;
  wxChoice* stopBitsChoice = nullptr;
  wxChoice* dataBitsChoice = nullptr;
  wxChoice* parityChoice = nullptr;
  wxChoice* flowControlChoice = nullptr;
  wxChoice* intervalChoice = nullptr;
  wxChoice* modeChoice = nullptr;
  wxSpinCtrl* maxClientsField = nullptr;
  wxCheckBox* loopBox = nullptr;
  wxCheckBox* echoBox = nullptr;
  wxButton* connectButton = nullptr;
  wxButton* sendButton = nullptr;
  wxButton* clearButton = nullptr;
  wxTextCtrl* sendTextBox = nullptr;
  wxTextCtrl* filePathBox = nullptr;
  wxCheckBox* logCom1Box = nullptr;
  wxCheckBox* logCom2Box = nullptr;
  ReceivePanel* receivePanel = nullptr;
  ReceivePanel* receivePanel2 = nullptr;

  int portIndex = 0;
  bool fileMode = false;
  bool sending = false;

 private:
  void initImageResources();
  void showSplash();
  void createControls(wxWindow* parent);
  void createHeader(wxPanel* parent);
  void createSettingsPanel(wxPanel* parent);
  void createSendTextForm(wxPanel* parent);
  void createSendFileForm(wxPanel* parent);
  void fillChoices();
  void createNetworkFields(wxWindow* parent, wxFlexGridSizer* grid);
  // Greys the line settings while the chosen COM is a network port.
  void showPortKind();
  void takeMaxClients();

  void onClose(wxCloseEvent& event);
  void onCloseButton(wxCommandEvent& event);
  void onSend(wxCommandEvent& event);
  void onConnect(wxCommandEvent& event);
  void onBrowseSendFile(wxCommandEvent& event);
  void onClearSendText(wxCommandEvent& event);
  void onComPort1(wxCommandEvent& event);
  void onComPort2(wxCommandEvent& event);
  void onComPort3(wxCommandEvent& event);
  void onComPort4(wxCommandEvent& event);
  void onSendTextOption(wxCommandEvent& event);
  void onSendFileOption(wxCommandEvent& event);
  void onModeChoice(wxCommandEvent& event);
  void onLoop(wxCommandEvent& event);
  void onLogCom1(wxCommandEvent& event);
  void onClearReceive(wxCommandEvent& event);
  void onViewRaw(wxCommandEvent& event);
  void onViewValues(wxCommandEvent& event);
  void onViewBoth(wxCommandEvent& event);
  void onDrainTimer(wxTimerEvent& event);

  void connect();
  void disconnect();
  void showTextForm();
  void showFileForm();
  void showPosted(const PostedText& posted);
  void dropOldestBacklog();

  PostQueue posts;
  std::atomic<bool> senderStoppedItself{false};
  // Taken from the queue, not yet shown (GUI thread only).
  std::deque<PostedText> backlog;
  std::size_t backlogBytes = 0;
  // After the queue: it is ended (every worker joined) before the queue goes.
  SerialLink link;
  SerialSettings portSettings[4];
  wxTimer drainTimer;

  wxDECLARE_EVENT_TABLE();
};
