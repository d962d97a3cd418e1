#pragma once
// The desktop portal's settings (org.freedesktop.portal.Settings.Read) over the session
// bus, with the reply's variants unwrapped to the few value types the host reads.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sdbus {
class IConnection;
}

namespace vorla {

// A value of another type carries its D-Bus signature.
struct OtherPortalValue {
    std::string signature;
};
using PortalValue = std::variant<bool, std::uint32_t, std::array<double, 3>, OtherPortalValue>;

class PortalSettings {
  public:
    virtual ~PortalSettings() = default;
    // The D-Bus error's name and message when it fails.
    virtual std::expected<PortalValue, std::string> read(std::string_view name_space, std::string_view key) = 0;
};

// Connects once: the host keeps one for its windows' lifetime and reads through it, off the
// event loop, at each opening and focus gain. A portal that does not answer within `timeout`
// fails the read (D-Bus's own default would hold it for 25 s).
class DbusPortalSettings final : public PortalSettings {
  public:
    static constexpr std::chrono::milliseconds default_timeout{500};

    // The user's session bus.
    explicit DbusPortalSettings(std::chrono::milliseconds timeout = default_timeout);
    // The bus at `address`.
    explicit DbusPortalSettings(const std::string& address, std::chrono::milliseconds timeout = default_timeout);
    ~DbusPortalSettings() override;

    std::expected<PortalValue, std::string> read(std::string_view name_space, std::string_view key) override;

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::string connection_error_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vorla
