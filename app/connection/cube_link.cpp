/*
 * Carries requests to the cube: each is turned into plain command bytes, encrypted and written to
 * the command characteristic. Bluetooth errors come back as SmartCubeError with their message
 * kept, so callers deal with one error type.
 */
#include "app/connection/cube_link.hpp"

#include <vector>

#include "cube-core/invariant.hpp"

namespace tarvolen {

namespace {

SmartCubeError bluetooth(BleError error) {
    return SmartCubeError::Bluetooth{std::move(error.message)};
}

}  // namespace

asio::awaitable<std::expected<void, SmartCubeError>> CubeLink::request(CubeRequest request) {
    // Built when the coroutine is awaited, so it uses the decoder as it stands then.
    const CubeCommand bytes = request.bytes(decoder);
    co_return co_await write_command(bytes);
}

asio::awaitable<std::expected<void, SmartCubeError>> CubeLink::write_command(CubeCommand plain) {
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    // The cipher works in place on the copy. A refusal breaks an invariant and is not reported as
    // a Bluetooth error.
    ensure(cipher.encrypt(bytes).has_value(), "commands are longer than one block");
    auto written = co_await peripheral->write(command, std::move(bytes), write_type);
    if (!written) co_return std::unexpected(bluetooth(std::move(written.error())));
    co_return std::expected<void, SmartCubeError>{};
}

asio::awaitable<std::expected<bool, SmartCubeError>> CubeLink::is_connected() {
    auto connected = co_await peripheral->is_connected();
    if (!connected) co_return std::unexpected(bluetooth(std::move(connected.error())));
    // False is a successful answer; an error means that the query itself failed.
    co_return *connected;
}

asio::awaitable<std::expected<void, SmartCubeError>> CubeLink::disconnect() {
    auto done = co_await peripheral->disconnect();
    if (!done) co_return std::unexpected(bluetooth(std::move(done.error())));
    co_return std::expected<void, SmartCubeError>{};
}

}  // namespace tarvolen
