// An error box that shows nothing and remembers every text it was given, for
// tests and the lab. An optional hook runs at each Show, so a test can check
// the state of the world at the moment the box would appear.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ErrorBox.h"

namespace ollindra {

class RecordingErrorBox : public ErrorBox {
 public:
  void Show(const std::string& text) override {
    if (onShow) onShow(text);
    shown.push_back(text);
  }

  std::vector<std::string> shown;
  std::function<void(const std::string&)> onShow;
};

}  // namespace ollindra
