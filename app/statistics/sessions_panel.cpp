// The upper part of the Statistics page.

#include "app/main/app_bindings.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

void StatisticsView::sessions_panel(vorla::Ui&, vorla::WidgetId, const TimingPage& page, AppBindings&) {
    refresh(page);
}

}  // namespace tarvolen
