#pragma once
// Guards a frame routine: an exception anywhere inside it, nested routines
// included, is handed to a callback once instead of escaping. A nested
// routine is wrapped in a guard of its own whose exception climbs one level
// each time the enclosing routine is resumed, ending every level on its way.

#include <exception>
#include <functional>
#include <memory>

#include "runtime/core/enumerator.h"

namespace Framework::Tasks {

class CatchableEnumerator final : public IEnumerator, public std::enable_shared_from_this<CatchableEnumerator> {
public:
    using ExceptionCallback = std::function<void(std::exception_ptr)>;

    void Init(EnumeratorPtr enumerator, std::shared_ptr<CatchableEnumerator> parent, ExceptionCallback callback);

    bool MoveNext() override;
    // A nested routine comes back wrapped in a guard with this one as parent.
    YieldValue Current() override;
    // Clears every field.
    void Reset() override;

private:
    void Handle(std::exception_ptr e);

    EnumeratorPtr _enumerator;
    std::shared_ptr<CatchableEnumerator> _parent;
    ExceptionCallback _exceptionCallback;
    bool _subExceptionCaught = false;
    std::exception_ptr _exception;
};

}  // namespace Framework::Tasks
