#pragma once

#include <deque>
#include <stdexcept>
#include <utility>

#include "platform/random.h"

namespace sormilot::support {

// Gives the values it was given, in order, to choose what a screen draws at random; one more
// draw than scripted fails the test.
class ScriptedRandom final : public Random {
  public:
    explicit ScriptedRandom(std::deque<float> values) : values_(std::move(values)) {}

    void seed(float) override {}
    float next() override {
        if (values_.empty()) {
            throw std::logic_error("the program drew more random values than scripted");
        }
        const float value = values_.front();
        values_.pop_front();
        return value;
    }

    void add(std::deque<float> values) {
        values_.insert(values_.end(), values.begin(), values.end());
    }

  private:
    std::deque<float> values_;
};

}  // namespace sormilot::support
