#pragma once

#include "common/errors.h"

#include <QString>

#include <functional>

// The text of the failure an action throws, or an empty text when it succeeds.
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}
