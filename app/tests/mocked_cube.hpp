/*
 * Puts a cube with one service on the mocked BlueZ and sends data from it. The paths that add_cube
 * returns are what notify needs: it encrypts a message with a cipher keyed by test_mac, the
 * address the device was added under, and sets the result as the state characteristic's Value.
 */
#pragma once
// A generation-4 cube on python3-dbusmock's BlueZ: its device and GATT characteristics, and
// notifications encrypted as the cube sends them.

#include <string>
#include <vector>

#include "app/tests/link_harness.hpp"
#include "app/tests/bluez_mock.hpp"

namespace tarvolen::testing {

inline const std::string cube_name = "GANi3-Mock";

struct MockedCube {
    std::string device;
    std::string command;
    std::string state;
};

inline MockedCube add_cube(BluezMock& mock, const std::vector<std::string>& command_flags) {
    MockedCube cube;
    cube.device = mock.add_device("hci0", testing::test_mac.format(), cube_name, -60);
    const std::string service =
        mock.add_service(cube.device, "service000a", "00000010-0000-fff7-fff6-fff5fff4fff0");
    cube.command = mock.add_characteristic(service, "char000b",
                                           "0000fff5-0000-1000-8000-00805f9b34fb", command_flags);
    cube.state = mock.add_characteristic(service, "char000d",
                                         "0000fff6-0000-1000-8000-00805f9b34fb", {"notify"});
    return cube;
}

// The message is taken by value because it is encrypted in place, which leaves the caller's plain
// bytes untouched. A failed encryption ends only this helper, and the calling test runs on.
inline void notify(BluezMock& mock, const MockedCube& cube, std::vector<std::uint8_t> message) {
    const GanCipher cipher(test_mac);
    ASSERT_TRUE(cipher.encrypt(message).has_value());
    mock.update(cube.state, "org.bluez.GattCharacteristic1", {{"Value", sdbus::Variant(message)}});
}

}  // namespace tarvolen::testing
