// The export: name matching, the listing buffer, the host pointer and the
// slots the openers write.
#include "driver/entry.h"

#include <cstring>

#include "driver/device.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/test_host.h"

namespace {

using EntryTest = DriverTest;

// A null expected opener means the name must be refused.
struct NameCase {
  const char* name;
  OpenerFn expected;
};

TEST_F(EntryTest, NamesMatchWholeAndFoldOnlyAsciiLetters) {
  HostContext context{};
  // In the escaped names each \x sequence is followed by a letter that is not a hex digit or by
  // the end of the string. A hex escape takes in every hex digit after it, so a letter from A to F
  // placed there would change the byte under test.
  const NameCase cases[] = {
      {"MSWindows", gdiOpener},
      {"mswindows", gdiOpener},
      {"MsWiNdOwS", gdiOpener},
      {"MSWINDOWS", gdiOpener},
      {"MSWindowsWinG", wingOpener},
      {"MSWINDOWSWING", wingOpener},
      {"mswindowswing", wingOpener},
      // Prefixes, longer names and the empty name.
      {"MSWin", nullptr},
      {"MSWindowsWin", nullptr},
      {"MSWindowsX", nullptr},
      {"MSWindowsWinGs", nullptr},
      {"", nullptr},
      {" MSWindows", nullptr},
      {"MSWindows;MSWindowsWinG", nullptr},
      // Latin-1 letters one case bit or the top bit away from a name's letters.
      {"MSW\xC9ndows", nullptr},
      {"MSW\xE9ndows", nullptr},
      {"\xCDSWindows", nullptr},
      {"\xEDSWindows", nullptr},
      {"MSWindowsWin\xC7", nullptr},
      // Bytes that only a bit-mask fold would take for a letter.
      {"M\x13Windows", nullptr},
      {"MSWindows\x07inG", nullptr},
  };
  // The list buffer is null for each case, so the name alone decides the result.
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_omdev(c.name, nullptr, &context), c.expected);
  }
}

TEST_F(EntryTest, ListingWritesExactlyTheNamesAndReturnsNull) {
  HostContext context{};
  char buffer[40];
  // The fill value fits in a signed char, so the later comparisons with 0x7F hold whether or not
  // plain char is signed.
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(_omdev(nullptr, buffer, &context), nullptr);
  const char expected[] = "MSWindows;MSWindowsWinG";
  // 9 characters, a semicolon, 13 characters and the terminator make 24. The memcmp therefore
  // checks the terminator too, and the loop after it checks that the last 16 of the 40 bytes keep
  // their fill.
  static_assert(sizeof expected == 24);
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
  for (size_t i = sizeof expected; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x7F) << i;
}

TEST_F(EntryTest, NamedCallLeavesTheBufferAloneAndNoArgumentsGiveTheGdiOpener) {
  HostContext context{};
  char buffer[8];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(_omdev("MSWindowsWinG", buffer, &context), wingOpener);
  for (char c : buffer) EXPECT_EQ(c, 0x7F);
  EXPECT_EQ(_omdev(nullptr, nullptr, &context), gdiOpener);
}

TEST_F(EntryTest, EveryCallReplacesTheHostPointer) {
  HostContext first{};
  HostContext second{};
  // Exactly the size of the listing with its terminator; a longer listing needs a larger buffer
  // here.
  char buffer[24];
  struct Call {
    const char* name;
    char* listBuffer;
    HostContext* host;
  };
  // The rows take a matching name, a listing, a refused name and a call without arguments, so the
  // host must be stored even when the result is null. A null host has to replace the old one as
  // well.
  const Call calls[] = {
      {"MSWindows", nullptr, &first},      {nullptr, buffer, &second},
      {"nothing", nullptr, &first},        {nullptr, nullptr, &second},
      {"MSWindowsWinG", nullptr, nullptr}, {nullptr, buffer, &first},
      {nullptr, nullptr, nullptr},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name ? call.name : "(null)");
    // An address that no row passes, so a call that leaves the pointer alone fails the check, even
    // where the row's host is null.
    driverState.host = reinterpret_cast<HostContext*>(&buffer);
    _omdev(call.name, call.listBuffer, call.host);
    EXPECT_EQ(driverState.host, call.host);
  }
}

// A record whose every byte says "host's own", so that any write shows.
DeviceRecord sentinelRecord() {
  DeviceRecord record;
  // Filling the raw bytes sets any padding as well, which the whole-record memcmp calls below
  // depend on.
  std::memset(&record, 0xA5, sizeof record);
  return record;
}

// The open member is the function that the opener must put in the record's deviceOpen slot.
struct OpenerCase {
  const char* name;
  OpenerFn opener;
  DeviceOpenFn open;
};

TEST_F(EntryTest, OpenersWriteOnlyTheirSixSlotsAndTwoChainPointers) {
  const OpenerCase cases[] = {{"gdi", gdiOpener, deviceOpenGdi},
                              {"wing", wingOpener, deviceOpenWinG}};
  for (const OpenerCase& c : cases) {
    SCOPED_TRACE(c.name);
    winsimClearCallLog();
    DeviceRecord record = sentinelRecord();
    // Both chain pointers start non-null, so the null checks after the call prove that the opener
    // cleared them.
    driverState.previousQuery = deviceQuery;
    driverState.previousControl = deviceControl;
    DriverState before;
    // A byte copy carries any padding along, which a member-wise assignment need not do; the
    // memcmp at the end compares those bytes too.
    std::memcpy(static_cast<void*>(&before), &driverState, sizeof before);

    EXPECT_EQ(c.opener(&record), 1);

    EXPECT_EQ(record.deviceQuery, deviceQuery);
    EXPECT_EQ(record.deviceControl, deviceControl);
    EXPECT_EQ(record.deviceOpen, c.open);
    EXPECT_EQ(record.deviceProbe, deviceProbe);
    // The sentinel bytes are not null, so this passes only if the opener stored a null.
    EXPECT_EQ(record.deviceClose, nullptr);
    // An assertion that stops the test, because the next line calls through this pointer.
    ASSERT_NE(record.slot584, nullptr);
    record.slot584();  // does nothing, and must be callable
    EXPECT_EQ(driverState.previousQuery, nullptr);
    EXPECT_EQ(driverState.previousControl, nullptr);

    // Nothing else of the record, nothing else of DriverState, no platform call.
    DeviceRecord expected = sentinelRecord();
    // The six slots checked above are copied into a fresh sentinel record, so the memcmp can fail
    // only on a byte outside them.
    expected.slot584 = record.slot584;
    expected.deviceQuery = record.deviceQuery;
    expected.deviceControl = record.deviceControl;
    expected.deviceOpen = record.deviceOpen;
    expected.deviceProbe = record.deviceProbe;
    expected.deviceClose = record.deviceClose;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    // Putting back the two pointers that were meant to change leaves any other difference to show
    // in the memcmp.
    driverState.previousQuery = before.previousQuery;
    driverState.previousControl = before.previousControl;
    EXPECT_EQ(std::memcmp(static_cast<void*>(&before), &driverState, sizeof before), 0);
    EXPECT_STREQ(winsimCallLog(), "");
  }
}

TEST_F(EntryTest, TheTwoOpenersDifferOnlyInTheOpenSlot) {
  DeviceRecord gdi = sentinelRecord();
  DeviceRecord wing = sentinelRecord();
  gdiOpener(&gdi);
  wingOpener(&wing);
  EXPECT_NE(gdi.deviceOpen, wing.deviceOpen);
  // With the one expected difference levelled out, the remaining bytes must match, since both
  // records began with the same fill.
  wing.deviceOpen = gdi.deviceOpen;
  EXPECT_EQ(std::memcmp(&gdi, &wing, sizeof gdi), 0);
}

TEST_F(EntryTest, QueriesOnlyTheDeviceCodesBeforeTheOpen) {
  TestHost host;
  // Attaching without opening leaves the device in the state under test.
  ASSERT_TRUE(host.attach("MSWindows"));
  // A marker value: the refused queries must leave it as it is, and the answered one must
  // overwrite it.
  int32_t value = 0x1234;
  // Renderer-level codes have no one to answer them yet.
  EXPECT_EQ(host.query(2, &value), 0);
  EXPECT_EQ(host.query(1, &value), 0);
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(host.control(12, 0), 0);
  // A device-level code is answered.
  EXPECT_EQ(host.query(16, &value), 1);
  EXPECT_EQ(value, 1);
}

}  // namespace
