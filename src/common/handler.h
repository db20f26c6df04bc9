#pragma once

#include "common/errors.h"
#include "common/messages.h"

#include <utility>

// The boundary of every user-interface handler: a failure shows its text in the standard
// error box and abandons the rest of the handler; what was done before stays done.
// Returns false when the handler was abandoned.
template <typename Handler> bool guarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const AppError& e) {
        messageBoxes().error(e.text());
        return false;
    }
}
