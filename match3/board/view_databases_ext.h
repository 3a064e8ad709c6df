#pragma once
// Records the swap partner of a special piece in its view data.

namespace Core {

class Item;
class ViewDatabases;

class ViewDatabasesExt {
public:
    // Nothing for a null partner; a row rocket partner marks its line as a row.
    static void SwapWithItemProgress(ViewDatabases& viewDatabases, const Item* swapItem);
};

}  // namespace Core
