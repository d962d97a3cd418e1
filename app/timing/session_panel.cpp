// The Timer page's side panel.

#include "app/main/app_bindings.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

void TimingPage::session_panel(vorla::Ui&, vorla::WidgetId, AppBindings&) {}

}  // namespace tarvolen
