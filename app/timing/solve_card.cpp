// The shown solve's card at the bottom of the Timer page.

#include "app/main/app_bindings.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

void TimingPage::solve_card(vorla::Ui&, vorla::WidgetId, AppBindings&) {}

}  // namespace tarvolen
