/*
 * Edits a checklist in which an item's id is just its current index. Deleting, sorting or moving
 * can therefore change which item an id names, so ids must not be kept across those calls.
 */
#include "game/core/to_do_list.h"

#include <algorithm>

namespace game {

void ToDoList::RequestDelete(int id) {
    if (Valid(id)) textList[size_t(id)].deleteQuestion = true;
}

void ToDoList::DeleteText(int id) {
    if (Valid(id)) textList.erase(textList.begin() + id);
}

void ToDoList::SortText() {
    std::stable_partition(textList.begin(), textList.end(),
                          [](const TextObject& t) { return t.state == State::UnChecked; });
}

void ToDoList::MoveUp(int id) {
    if (Valid(id) && id > 0) std::swap(textList[size_t(id)], textList[size_t(id - 1)]);
}

void ToDoList::MoveDown(int id) {
    if (Valid(id) && id + 1 < int(textList.size())) std::swap(textList[size_t(id)], textList[size_t(id + 1)]);
}

bool ToDoList::AllDone() const {
    // An empty list counts as done, because all_of is true over no items.
    return std::all_of(textList.begin(), textList.end(), [](const TextObject& t) { return t.state == State::Done; });
}

void ToDoList::ResetAll() {
    for (auto& t : textList) t.state = State::UnChecked;
}

}  // namespace game
