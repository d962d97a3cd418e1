#pragma once
// Stand-ins for the Statistics page's state and the Trainer page's model, which are not
// part of the app yet: the app state holds them by these names, and each page's own header
// replaces its stand-in here when the page arrives.

namespace tarvolen {

struct StatisticsView {};
struct TrainerPage {};

}  // namespace tarvolen
