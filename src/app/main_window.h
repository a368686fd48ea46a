#pragma once
// The main window: every control of the simulator, its event table and its handlers. Worker
// threads reach it only through post(); a timer shows their texts in batches.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "app/post_queue.h"
#include "link/port_name.h"
#include "link/post_target.h"
#include "link/serial_link.h"
#include "link/serial_settings.h"
#include "nmea/nmea_decoder.h"
#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "receive/receiver_view_model.h"
#include "receive/sentence_statistics.h"
#include "receive/stamped_log.h"
#include "receive/ubx_receive.h"
#include "simulate/scenario.h"
#include "simulate/ubx_commands.h"
#include "transmit/impair_stage.h"
#include "transmit/pace_clock.h"
#include "transmit/playback_source.h"
#include "transmit/port_output.h"
#include "transmit/send_session.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxStaticText;
class wxFlexGridSizer;
class wxSpinCtrl;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;
class ReceivePanel;
class LiveViewFrame;
class FindBar;

// Where the window keeps its settings: $XDG_CONFIG_HOME (or ~/.config)/ezerozade/settings.conf.
wxString settingsFilePath();

class MainWindow : public wxDialog, public PostTarget {
 public:
  // ports says what COM1 to COM4 open; withSplash false skips the start-up picture and its
  // pause.
  explicit MainWindow(wxWindow* parent, const ComPortMap& ports = ComPortMap(),
                      bool withSplash = true);
  ~MainWindow() override;

  // PostTarget: thread-safe.
  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override;
  void senderEnded() override;
  void sendProgress(std::int64_t positionMs, std::int64_t totalMs) override;
  void postAbout(int panel, std::string text, ReceiveTextKind kind,
                 std::string_view sentence) override;

  // Shows and logs what has been posted, in order (the timer calls it every few tens of
  // milliseconds). The views take any amount cheaply, so each call shows everything.
  void drainPosts();
  // True while posted texts wait to be shown.
  bool postsPending();

  void showPortNotice(std::string_view text);

  // Connection control: the port of portIndex with the line settings of the choices.
  PortOpenError openPort(PortRecord** record);
  SerialSettings* getPortSettings(int index);
  void reportPortError(PortOpenError code);

  // The serial link: port, flags and worker threads.
  SerialLink& serialLink() { return link; }

  // Opens the live view (or raises it when open). It is fed while it is open.
  void openLiveView();
  // The open live view, or null.
  LiveViewFrame* liveView() const { return liveView_; }
  const ReceiverViewModel& liveReceiverModel() const { return liveModel; }
  const SentenceStatistics& liveStatistics() const { return liveCounts; }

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
  // How received sentences are decoded: the modern layer by default, refused sentences dropped
  // silently. They act on the running decode thread at once.
  wxCheckBox* modernDecodingBox = nullptr;
  wxCheckBox* showRefusedBox = nullptr;
  // Playback and impairments, after the original controls.
  wxChoice* paceChoice = nullptr;   // "whole file per pass" (default) or "as recorded"
  wxChoice* speedChoice = nullptr;  // speed factor of "as recorded"
  wxCheckBox* restampBox = nullptr;
  wxStaticText* progressText = nullptr;  // time into the log of its total
  wxGauge* progressGauge = nullptr;
  wxButton* impairButton = nullptr;  // "Impairments..."
  wxCheckBox* timestampsBox = nullptr;
  // What the views show: a filter of lines, typed; a pause that holds them still.
  wxTextCtrl* filterField = nullptr;
  wxCheckBox* pauseBox = nullptr;
  FindBar* findBar = nullptr;  // Ctrl+F

  ImpairSettings impairSettings;

  int portIndex = 0;
  bool fileMode = false;
  // What the button shows: a session is sending. Written by showSending() alone.
  bool sending = false;
  // Mode "Simulated Receiver": Send runs the simulated receiver with these settings.
  bool simulateMode = false;
  Scenario simulation;

  // Opens the simulated receiver's settings; OK keeps them in `simulation`.
  void openSimulationSettings();

  // Takes the settings kept at path (none when the file is missing or unreadable) and keeps
  // them there when the window closes.
  void rememberSettingsIn(const wxString& path);
  void saveSettings() const;

 private:
  void initImageResources();
  void showSplash();
  void createControls(wxWindow* parent);
  void createHeader(wxPanel* parent);
  void createSettingsPanel(wxPanel* parent);
  void createSendTextForm(wxPanel* parent);
  void createSendFileForm(wxPanel* parent);
  wxSizer* createDecodingOptions(wxWindow* parent);
  wxSizer* createViewOptions(wxWindow* parent);
  void applyFilter();
  void fillChoices();
  void createPlaybackRow(wxWindow* parent, wxSizer* form);
  wxCheckBox* createTimestampsBox(wxWindow* parent);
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
  void onDecodingOption(wxCommandEvent& event);
  void onImpairments(wxCommandEvent& event);
  void onTimestamps(wxCommandEvent& event);

  // A single pass of the text or the whole file holds the window until it is on the line, as
  // it always has; loops, paced playback, impairments and the simulated receiver run beside it.
  bool holdsWindowWhileSending() const;
  // The pause between Loop passes that the interval list names.
  int loopIntervalMs() const;
  bool pacedPlayback() const;  // "as recorded"
  // The source of this Send from the text or file form, the log to play, or the simulated
  // receiver; null (after its message) when there is nothing to send.
  std::unique_ptr<SendSource> makeSendSource();
  std::unique_ptr<SendSource> makePlaybackSource(const std::string& path);
  std::unique_ptr<SendSource> makeReceiverSource();
  void showSending(bool on);
  void showPlaybackProgress();
  // Opens or closes the receive log with receive times as "Log COM 1" and the box say.
  void updateStampedLog();
  void logStamped(std::string_view received);
  // Once the port is closed: what the views and logs held back for the rest of a UBX frame.
  void finishInput();

  void connect();
  void disconnect();
  void showTextForm();
  void showFileForm();
  void showPosted(const PostedText& posted, std::string& logged);

  void feedLiveViewEcho(std::string_view text);

  PostQueue posts;
  // How received sentences are decoded; read by the decode thread and the live view's taps.
  std::shared_ptr<DecodingSwitches> decodingSwitches = std::make_shared<DecodingSwitches>();
  // What the live view shows: fed by the decode thread through liveTap (received bytes) and on
  // this thread through echoTap (sent text, when Echo is ticked); before the link, which joins
  // the decode thread when it goes.
  ReceiverViewModel liveModel;
  SentenceStatistics liveCounts;
  ReceiveTap liveTap{&liveCounts, &liveModel, decodingSwitches.get()};
  ReceiveTap echoTap{nullptr, &liveModel, decodingSwitches.get()};
  LineAssembler echoLines;
  ReceivedSentenceDecoder echoDecoder{decodingSwitches.get()};
  UbxReceiveStage echoUbx{nullptr, 0, decodingSwitches.get()};
  // What the consumer writes to the simulated receiver in UBX (polls, configuration), while a
  // run that speaks UBX is under way.
  std::shared_ptr<UbxCommandInbox> ubxCommands = std::make_shared<UbxCommandInbox>();
  std::atomic<bool> ubxCommandsOpen = false;
  LiveViewFrame* liveView_ = nullptr;
  // Where the live view stood when it last closed, or as the settings kept it; empty: its own.
  wxRect liveViewPlace;
  PlaybackProgress playbackProgress;
  std::mutex stampedLogMutex;
  std::unique_ptr<StampedLog> stampedLog;  // guarded by stampedLogMutex
  // After the queue: it is ended (every worker joined) before the queue goes.
  SerialLink link;
  PortOutput sendOutput{link};
  LinkPaceClock sendClock{link};
  // Before the link goes, the session stops and its thread is joined.
  SendSession session{sendOutput, sendClock, *this};
  SerialSettings portSettings[4];
  wxTimer drainTimer;
  wxString settingsPath;  // empty: nothing is remembered

  wxDECLARE_EVENT_TABLE();
};
