#include "runtime/core/type_id.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "runtime/core/exception.h"

namespace Global {
namespace detail {
namespace {
std::mutex& IndexMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, const TypeRecord*>& Index() {
    static auto* index = new std::unordered_map<std::string, const TypeRecord*>;
    return *index;
}
}  // namespace

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : info.name();
    std::free(raw);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

void IndexType(const TypeRecord* record) {
    std::lock_guard<std::mutex> lock(IndexMutex());
    Index().emplace(record->name, record);
}
}  // namespace detail

TypeId TypeId::Find(std::string_view fullName) {
    std::lock_guard<std::mutex> lock(detail::IndexMutex());
    auto it = detail::Index().find(std::string(fullName));
    return it == detail::Index().end() ? TypeId() : TypeId(it->second);
}

std::shared_ptr<SingletonInstanceBase> TypeId::CreateService() const {
    if (!IsService()) throw InvalidCastException("Type is not a service type: " + std::string(Name()));
    if (!record_->create)
        throw MissingMethodException("No parameterless constructor defined for type '" + std::string(Name()) + "'.");
    return record_->create();
}

}  // namespace Global
