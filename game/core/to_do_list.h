#pragma once
// The authors' checklist asset kept with the project; no gameplay reads it.
#include <string>
#include <vector>

#include "engine/reflect/asset.h"

namespace game {

enum class State { UnChecked = 0, Done = 1 };

struct TextObject {
    std::string s = "empty content item";
    State state = State::UnChecked;
    bool show = true;
    bool deleteQuestion = false;
};

class ToDoList : public engine::Asset {
public:
    std::string title = "RurOvu Ads To Do List";
    std::vector<TextObject> textList;

    // A list is never handed out empty: a fresh one holds one default item.
    ToDoList() { textList.emplace_back(); }

    void CreateNewText() { textList.emplace_back(); }
    // Ids outside the list are ignored.
    void RequestDelete(int id);
    void DeleteText(int id);
    // Stable: UnChecked items first, then Done, each keeping its order.
    void SortText();
    void MoveUp(int id);
    void MoveDown(int id);
    bool AllDone() const;
    void ResetAll();

private:
    bool Valid(int id) const { return id >= 0 && id < int(textList.size()); }
};

}  // namespace game
