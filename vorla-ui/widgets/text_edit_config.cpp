#include "vorla-ui/widgets/text_edit_config.hpp"

#include <algorithm>

namespace vorla {

const std::shared_ptr<const TextEditConfig>& TextEditConfig::shared_default() {
    static const std::shared_ptr<const TextEditConfig> config = std::make_shared<const TextEditConfig>();
    return config;
}

const TextEditConfig& TextEditConfig::of(const std::shared_ptr<const TextEditConfig>& own) {
    return own ? *own : *shared_default();
}

std::string TextEditConfig::indent_unit(bool with_tabs, std::uint8_t width) {
    return with_tabs ? std::string("\t") : std::string(width, ' ');
}

std::uint32_t TextEditConfig::level_columns() const {
    return indent_with_tabs ? 4 : std::max<std::uint32_t>(indent_width, 1);
}

}  // namespace vorla
