/*
 * Keeps the register of typed pools and decides when they shrink. Pools enter through AddPool or
 * AddListPool, the repeater calls Repeat to trim each registered pool, and Clear empties them all.
 * The m_IsClear flag ties these together: while it is set, no pool can register and Get hands out
 * nothing.
 */
#include "home/world_data/ref_pool_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "engine/log_console.h"

namespace home {

namespace {

// Falls back to the raw type name when demangling fails. The demangled buffer comes from malloc,
// so it is copied into the string before being freed.
std::string TypeName(const std::type_index& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return out;
}

}  // namespace

RefPoolManager::RefPoolManager(std::string modelName, Core::Manager::TimeManager* timeManager)
    : m_modelName(std::move(modelName)) {
    // Without a time manager there is no repeater, and trimming happens only when Repeat is called
    // directly.
    if (timeManager != nullptr) repeat_ = timeManager->repeater(kTrimSeconds, [this] { Repeat(); }, true);
}

RefPoolManager::~RefPoolManager() {
    // The repeater would call into a manager that is gone.
    if (repeat_) repeat_->cancel();
    Clear();
}

bool RefPoolManager::AddPool(IRefPoolCentersSet* pool) {
    if (m_IsClear) {
        engine::LogConsole::Write(engine::LogType::Error, "AddPool<" + TypeName(pool->GetPoolType()) +
                                                              "> Error in RefPoolManager Clearing !!!!!!");
        return false;
    }
    m_poolSets.insert(pool);
    return true;
}

bool RefPoolManager::AddListPool(IRefPoolCentersSet* pool) {
    if (m_IsClear) {
        engine::LogConsole::Write(engine::LogType::Error, "AddListPool<" + TypeName(pool->GetPoolType()) +
                                                              "> Error in RefPoolManager Clearing !!!!!!");
        return false;
    }
    m_listPoolSets.insert(pool);
    return true;
}

void RefPoolManager::Clear() {
    // While this is set, a pool being cleared does not erase itself from the sets, so they are
    // emptied by hand below.
    m_IsClear = true;
    // Each pool's clear destroys the pool itself, so the sets are walked as copies.
    std::vector<IRefPoolCentersSet*> lists(m_listPoolSets.begin(), m_listPoolSets.end());
    std::vector<IRefPoolCentersSet*> others(m_poolSets.begin(), m_poolSets.end());
    for (IRefPoolCentersSet* p : lists) p->Clear();
    for (IRefPoolCentersSet* p : others) p->Clear();
    m_listPoolSets.clear();
    m_poolSets.clear();
    m_IsClear = false;
}

void RefPoolManager::Repeat() {
    // The counted Clear leaves the pool registered, so the sets are walked directly here.
    for (IRefPoolCentersSet* p : m_listPoolSets) ExceedLimitProgress(p);
    for (IRefPoolCentersSet* p : m_poolSets) ExceedLimitProgress(p);
}

void RefPoolManager::ExceedLimitProgress(IRefPoolCentersSet* pool) {
    auto it = m_poolThreshold.find(pool->GetPoolType());
    const int32_t threshold = it != m_poolThreshold.end() ? it->second : m_poolDefeatThreshold;
    const int32_t idle = pool->GetPoolCount();
    // With 8 idle, a threshold of 1 and a maximum of 5, the first trim destroys min(7, 5) = 5 and
    // leaves 3; the next destroys 2 and leaves 1.
    if (idle > threshold) pool->Clear(std::min(idle - threshold, m_poolReleaseMaxCount));
}

RefPoolManager& IsoRefPoolManager::Pool() {
    // Made on the first call, with the TimeManager instance of that moment driving its trims.
    static RefPoolManager pool("Iso");
    return pool;
}

}  // namespace home
