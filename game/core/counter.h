#pragma once
// Counts a level's finished sub-tasks on a line such as "Animals : 2/3"; the third one completes the
// level four seconds later.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game {

class Counter : public engine::Component {
public:
    static constexpr int kTotal = 3;

    engine::Ref<engine::Text> countTxt;
    int count = 0;

    void TaskDone();
    // Every call at or past the total starts one more completion.
    void CheckCount();

    void Start() override { Display(); }

private:
    void Display();
    engine::Routine CompleteLater();
};

}  // namespace game
