#pragma once
// The pool of an item kind: one ItemPool per class, made on first use and
// kept for the whole run (the pool manager empties it after every level).

#include "runtime/pools/pool.h"

#define TESSILY_ITEM_POOL(Kind)                \
    ItemPool<Kind>& Kind::ObjectPool() {       \
        static auto* p = new ItemPool<Kind>(); \
        return *p;                             \
    }
