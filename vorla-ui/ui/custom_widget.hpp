#pragma once
// CustomWidget: the interface of self-drawn widgets. Each object is owned by its widget's
// entry in the Ui's custom-widget table; the measure, layout, paint, event and accessibility
// operations join this interface with the custom-widget support.

namespace vorla {

class CustomWidget {
  public:
    virtual ~CustomWidget() = default;
};

}  // namespace vorla
