#include "runtime/core/catchable_enumerator.h"

#include <stdexcept>

namespace Framework::Tasks {

void CatchableEnumerator::Init(EnumeratorPtr enumerator, std::shared_ptr<CatchableEnumerator> parent,
                               ExceptionCallback callback) {
    _enumerator = std::move(enumerator);
    _parent = std::move(parent);
    _exceptionCallback = std::move(callback);
}

bool CatchableEnumerator::MoveNext() {
    if (_subExceptionCaught) {
        Handle(_exception);
        return false;
    }
    try {
        if (!_enumerator) throw std::logic_error("CatchableEnumerator has no routine to run");
        return _enumerator->MoveNext();
    } catch (...) {
        Handle(std::current_exception());
        return false;
    }
}

YieldValue CatchableEnumerator::Current() {
    if (!_enumerator) return YieldValue();
    YieldValue y = _enumerator->Current();
    if (!y.IsEnumerator()) return y;
    auto nested = std::make_shared<CatchableEnumerator>();
    nested->Init(y.enumerator(), shared_from_this(), nullptr);
    return YieldValue(EnumeratorPtr(nested));
}

void CatchableEnumerator::Reset() {
    _enumerator.reset();
    _parent.reset();
    _exceptionCallback = nullptr;
    _subExceptionCaught = false;
    _exception = nullptr;
}

void CatchableEnumerator::Handle(std::exception_ptr e) {
    if (_parent) {
        _parent->_exception = e;
        _parent->_subExceptionCaught = true;
        return;
    }
    _exception = e;
    // Taken out first: the callback may reset this guard.
    ExceptionCallback callback = _exceptionCallback;
    if (callback) callback(e);
}

}  // namespace Framework::Tasks
