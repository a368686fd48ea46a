/*
 * Opens ports on pseudo-terminals and checks what is left behind after success, refusal and
 * disconnect. The first tests call openPort directly with an array of four records; the others go
 * through SerialLink, which posts its notices to a RecordingTarget. COMs are numbered from 1 in
 * the map but from 0 in openPort and connect. A null handle in the record is the sign of a closed
 * port throughout.
 */
#include "link/serial_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

using namespace std::chrono_literals;

namespace {

// EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
// function that returns one.
ComPortMap mapWithCom1(const std::string& text) {
  ComPortMap map;
  std::string error;
  EXPECT_TRUE(map.set(1, text, error)) << error;
  return map;
}

TEST(OpenPort, StepsFailWithTheirCodes) {
  RecordingTarget target;
  const SerialSettings settings;
  std::array<PortRecord, 4> records;
  PortRecord* record = nullptr;
  const ComPortMap missing = mapWithCom1("/dev/ezz-no-such-device");
  // The device is missing in every call, so the codes also show the order of the checks: index
  // first, then settings, and only then the device. The first two leave record null.
  EXPECT_EQ(openPort(4, missing, &settings, records, record), PortOpenError::BadPortIndex);
  EXPECT_EQ(openPort(-1, missing, &settings, records, record), PortOpenError::BadPortIndex);
  EXPECT_EQ(openPort(0, missing, nullptr, records, record), PortOpenError::NoSettings);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(openPort(0, missing, &settings, records, record), PortOpenError::OpenFailed);
  EXPECT_EQ(record, &records[0]);  // set before the device is opened
  EXPECT_FALSE(records[0].lastError.empty());
  EXPECT_EQ(records[0].handle, nullptr);
}

TEST(OpenPort, RefusedSettingsCloseThePortForTheNextTry) {
  TestLine line;
  const ComPortMap map = mapWithCom1(line.devicePath);
  std::array<PortRecord, 4> records;
  PortRecord* record = nullptr;
  SerialSettings settings;
  settings.stopBitsIndex = 1;  // 1.5 stop bits: Linux has none
  EXPECT_EQ(openPort(0, map, &settings, records, record), PortOpenError::SetStateFailed);
  // The handle must be gone after the refusal, since the next call opens the same device through
  // the same record.
  EXPECT_EQ(records[0].handle, nullptr);
  settings.stopBitsIndex = 2;
  settings.baudIndex = 14;
  ASSERT_EQ(openPort(0, map, &settings, records, record), PortOpenError::None)
      << records[0].lastError;
  LineConfig applied;
  ASSERT_TRUE(record->handle->getLine(applied));
  EXPECT_EQ(applied.baudRate, 256000);
  EXPECT_EQ(applied.stopBits, StopBits::Two);
}

TEST(SerialLink, APortThatAnotherProgramHoldsFailsTheOpen) {
  TestLine line;
  RecordingTarget target;
  const SerialSettings settings;
  SerialLink first(mapWithCom1(line.devicePath), target);
  SerialLink second(mapWithCom1(line.devicePath), target);
  ASSERT_EQ(first.connect(0, &settings), PortOpenError::None);
  EXPECT_EQ(second.connect(0, &settings), PortOpenError::OpenFailed);
  EXPECT_FALSE(second.connected());
  // The port must be free again once its holder disconnects, and the earlier refusal must not
  // stick to the second link.
  first.disconnect();
  EXPECT_EQ(second.connect(0, &settings), PortOpenError::None);  // tries afresh
}

TEST(SerialLink, VirtualPortNoticeTellsWhereTheFarEndIs) {
  RecordingTarget target;
  const SerialSettings settings;
  SerialLink link(ComPortMap{}, target);
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  EXPECT_TRUE(link.connected());
  const auto posts = target.posts();
  ASSERT_EQ(posts.size(), 1u);
  const std::string farEnd = link.portRecord()->handle->path();
  EXPECT_EQ(posts[0].text, "COM1 is the virtual port " + farEnd + "\r\n");
  EXPECT_EQ(posts[0].kind, ReceiveTextKind::Notice);
  EXPECT_FALSE(posts[0].highlight);
  EXPECT_EQ(posts[0].panel, 0);
  link.disconnect();
  EXPECT_FALSE(link.connected());
  EXPECT_EQ(link.portRecord()->handle, nullptr);
}

TEST(SerialLink, VirtualPortLinkLivesFromConnectToDisconnect) {
  // The process id keeps test runs at the same time from sharing one link path.
  const std::string path =
      std::filesystem::temp_directory_path() / ("ezz-com-" + std::to_string(getpid()));
  RecordingTarget target;
  const SerialSettings settings;
  SerialLink link(mapWithCom1("pty:" + path), target);
  // The second round proves that connect makes the link anew after disconnect has removed it.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
    auto peer = TestEnd::open(path);
    ASSERT_NE(peer, nullptr);
    link.disconnect();
    // symlink_status looks at the link itself. A plain exists() follows it and would report a
    // dangling link as absent, hiding one left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  }
  // A regular file in the link's place must make the open fail and must not be replaced.
  std::ofstream(path) << "not a link";
  EXPECT_EQ(link.connect(0, &settings), PortOpenError::OpenFailed);
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  std::filesystem::remove(path);
}

TEST(SerialLink, PauseEndsAtOnceOnStop) {
  RecordingTarget target;
  const SerialSettings settings;
  SerialLink link(ComPortMap{}, target);
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    link.requestStop();
  });
  const auto start = std::chrono::steady_clock::now();
  link.pause(10s);
  // The stop comes after about 50 ms; 5 s leaves room for a slow machine yet stays well below the
  // full pause of 10 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  stopper.join();
}

}  // namespace
