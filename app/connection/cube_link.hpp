#pragma once
// A connected generation-4 cube: its two characteristics, how commands are written, the
// message cipher, the notification stream and the decoder state.

#include <asio/awaitable.hpp>

#include <expected>
#include <memory>
#include <string>

#include "smartcube/ble_central.hpp"
#include "smartcube/cube_request.hpp"
#include "smartcube/gan/cube_command.hpp"
#include "smartcube/gan/gen4_decoder.hpp"
#include "smartcube/gan_cipher.hpp"
#include "smartcube/smart_cube_error.hpp"

namespace tarvolen {

struct CubeLink {
    BleCharacteristic command;
    BleCharacteristic state;
    WriteType write_type = WriteType::WithResponse;
    GanCipher cipher;
    NotificationStream notifications;
    std::shared_ptr<BlePeripheral> peripheral;
    Gen4Decoder decoder;
    std::string name;

    // Builds the request's command and writes it.
    asio::awaitable<std::expected<void, SmartCubeError>> request(CubeRequest request);
    // Encrypts a copy of the command and writes it to the command characteristic.
    asio::awaitable<std::expected<void, SmartCubeError>> write_command(CubeCommand plain);
    asio::awaitable<std::expected<bool, SmartCubeError>> is_connected();
    asio::awaitable<std::expected<void, SmartCubeError>> disconnect();
};

}  // namespace tarvolen
